#include "platform/PlistBounds.h"

#include <QByteArrayView>

#include <limits>
#include <unordered_map>
#include <vector>

namespace krax::platform::PlistBounds {
namespace {

constexpr QByteArrayView kBinaryHeader("bplist00");
constexpr qsizetype kTrailerSize = 32;

// The binary form: a header, the objects, a table of their offsets and a
// trailer that gives the sizes of offsets and references, the number of
// objects, the top object and where the table starts. Only arrays (marker
// 0xA_) and dictionaries (0xD_) refer to other objects, by index.
class BinaryPlist
{
public:
    explicit BinaryPlist(QByteArrayView bytes)
        : m_bytes(bytes)
    {}

    bool withinBounds()
    {
        if (m_bytes.size() < kBinaryHeader.size() + kTrailerSize)
            return true; // too short to be one; the parser says so
        const qsizetype trailer = m_bytes.size() - kTrailerSize;
        const int offsetSize = byteAt(trailer + 6);
        m_referenceSize = byteAt(trailer + 7);
        const quint64 objects = number(trailer + 8, 8);
        const quint64 top = number(trailer + 16, 8);
        const quint64 table = number(trailer + 24, 8);
        if (offsetSize < 1 || offsetSize > 8 || m_referenceSize < 1 || m_referenceSize > 8)
            return false;
        // Every object has its entry in the table, which lies before the trailer.
        if (table > quint64(trailer) || objects == 0 ||
            objects > (quint64(trailer) - table) / quint64(offsetSize) || top >= objects)
            return false;
        m_offsetSize = offsetSize;
        m_objects = objects;
        m_table = qsizetype(table);
        m_limit = trailer;
        return walkFrom(top);
    }

private:
    struct Children
    {
        bool container = false; // an array or a dictionary
        qsizetype first = 0;    // where the references start
        quint64 count = 0;      // how many references
    };

    // What is known of each object reached: on the path being walked, or
    // done with the values it unfolds into.
    static constexpr qint64 kOnPath = -1;

    int byteAt(qsizetype at) const { return static_cast<unsigned char>(m_bytes[at]); }

    quint64 number(qsizetype at, int size) const
    {
        quint64 value = 0;
        for (int index = 0; index < size; ++index)
            value = (value << 8) | quint64(byteAt(at + index));
        return value;
    }

    // The references of a container object; none for any other kind. False
    // when the object does not fit the file.
    bool childrenOf(quint64 object, Children& children) const
    {
        children = {};
        const quint64 offset = number(m_table + qsizetype(object * quint64(m_offsetSize)), m_offsetSize);
        if (offset >= quint64(m_limit))
            return false;
        qsizetype at = qsizetype(offset);
        const int marker = byteAt(at);
        const int kind = marker >> 4;
        // Arrays, sets (which the parser reads as arrays) and dictionaries.
        if (kind != 0xA && kind != 0xB && kind != 0xC && kind != 0xD)
            return true;
        quint64 count = quint64(marker & 0x0F);
        ++at;
        if (count == 0x0F) {
            // The count follows as an integer object: marker 0x1n and 2^n bytes.
            if (at >= m_limit || byteAt(at) >> 4 != 0x1)
                return false;
            const int size = 1 << (byteAt(at) & 0x0F);
            ++at;
            if (size > 8 || at + size > m_limit)
                return false;
            count = number(at, size);
            at += size;
        }
        // A dictionary lists its keys' references, then its values'.
        if (kind == 0xD) {
            if (count > std::numeric_limits<quint64>::max() / 2)
                return false;
            count *= 2;
        }
        if (count > quint64(m_limit - at) / quint64(m_referenceSize))
            return false;
        children = {true, at, count};
        return true;
    }

    // Walks the objects below `top` depth first with a stack of its own, each
    // object once: what an object unfolds into is kept once it is done. Each
    // object reached lies at least once in the unfolded tree, so the work and
    // the memory stay within the bound on values, whatever the file claims.
    bool walkFrom(quint64 top)
    {
        struct Step
        {
            quint64 object;
            Children children;
            quint64 next = 0;  // the next reference to follow
            qint64 values = 1; // the object itself and what it has unfolded so far
        };
        std::unordered_map<quint64, qint64> unfolded;
        std::vector<Step> path;
        const auto enter = [&](quint64 object) {
            Step step{object, {}};
            if (!childrenOf(object, step.children))
                return false;
            unfolded[object] = kOnPath;
            path.push_back(step);
            // Only containers nest; a value inside the deepest one adds no level.
            return path.size() <= std::size_t(kDeepestNesting) || !step.children.container;
        };
        if (!enter(top))
            return false;
        while (!path.empty()) {
            Step& step = path.back();
            if (step.next == step.children.count) {
                const qint64 values = step.values;
                unfolded[step.object] = values;
                path.pop_back();
                if (!path.empty())
                    path.back().values += values;
                if (!path.empty() && path.back().values > kMostValues)
                    return false;
                continue;
            }
            const quint64 child = number(
                step.children.first + qsizetype(step.next * quint64(m_referenceSize)), m_referenceSize);
            ++step.next;
            if (child >= m_objects)
                return false; // a reference to nothing
            if (const auto known = unfolded.find(child); known != unfolded.end()) {
                if (known->second == kOnPath)
                    return false; // a container inside itself
                step.values += known->second;
                if (step.values > kMostValues)
                    return false;
                continue;
            }
            if (!enter(child))
                return false;
        }
        return true;
    }

    QByteArrayView m_bytes;
    qsizetype m_limit = 0;
    int m_referenceSize = 1;
    int m_offsetSize = 1;
    quint64 m_objects = 0;
    qsizetype m_table = 0;
};

// The XML form: counts the array and dict elements open at each point, and
// the elements (each value is one, or a pair with its key), passing over
// comments, CDATA sections, processing instructions and the document type
// declaration, whose text may hold anything.
bool xmlWithinBounds(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    const auto skipPast = [&](qsizetype from, QByteArrayView end) {
        const qsizetype found = bytes.indexOf(end, from);
        return found < 0 ? size : found + end.size();
    };
    const auto isNameEnd = [](char c) {
        return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
    };
    const auto names = [&](qsizetype at, QByteArrayView name) {
        return bytes.sliced(at).startsWith(name) && at + name.size() < size &&
               isNameEnd(bytes[at + name.size()]);
    };
    // The end of the tag that starts at `at`, quoted attribute values passed over.
    const auto tagEnd = [&](qsizetype at) {
        char quote = 0;
        for (; at < size; ++at) {
            const char c = bytes[at];
            if (quote != 0) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                return at;
            }
        }
        return size;
    };

    int depth = 0;
    qint64 elements = 0;
    for (qsizetype at = bytes.indexOf('<'); at >= 0 && at < size; at = bytes.indexOf('<', at)) {
        const QByteArrayView rest = bytes.sliced(at);
        if (rest.startsWith("<!--")) {
            at = skipPast(at + 4, "-->");
        } else if (rest.startsWith("<![CDATA[")) {
            at = skipPast(at + 9, "]]>");
        } else if (rest.startsWith("<?")) {
            at = skipPast(at + 2, "?>");
        } else if (rest.startsWith("<!")) {
            // A declaration; its internal subset in brackets may hold '>'.
            const qsizetype open = bytes.indexOf('[', at);
            const qsizetype end = tagEnd(at);
            at = open >= 0 && open < end ? skipPast(skipPast(open, "]"), ">") : end + 1;
        } else if (rest.startsWith("</")) {
            if (depth > 0 && (names(at + 2, "array") || names(at + 2, "dict")))
                --depth;
            at = tagEnd(at) + 1;
        } else {
            const qsizetype end = tagEnd(at);
            const bool container = names(at + 1, "array") || names(at + 1, "dict");
            const bool empty = end < size && bytes[end - 1] == '/';
            if (container && !empty && ++depth > kDeepestNesting)
                return false;
            // Keys are elements of their own.
            if (++elements > 2 * kMostValues)
                return false;
            at = end + 1;
        }
    }
    return true;
}

} // namespace

bool withinBounds(const QByteArray& bytes)
{
    if (bytes.startsWith(kBinaryHeader.toByteArray()))
        return BinaryPlist(bytes).withinBounds();
    return xmlWithinBounds(bytes);
}

} // namespace krax::platform::PlistBounds
