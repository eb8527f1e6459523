/*
 * Streams a property list into one growing buffer, tracking the open containers on a stack. A
 * container's opening tag is held back until its first entry arrives, when startLine writes it;
 * endContainer writes the one-tag form if none came. Begin and end calls must pair up in order,
 * and finish comes last, once.
 */
#include "platform/PlistXmlWriter.h"

#include <charconv>
#include <cstring>

namespace krax::platform {
namespace {

constexpr QByteArrayView kHeader("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                 "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                 "<plist version=\"1.0\">\n");
constexpr QByteArrayView kFooter("</plist>\n");

} // namespace

PlistXmlWriter::PlistXmlWriter(qsizetype expectedSize)
{
    m_text.reserve(kHeader.size() + expectedSize + kFooter.size());
    m_text.append(kHeader);
}

void PlistXmlWriter::beginDictionary()
{
    beginContainer("dict");
}

void PlistXmlWriter::endDictionary()
{
    endContainer("dict");
}

void PlistXmlWriter::beginArray()
{
    beginContainer("array");
}

void PlistXmlWriter::endArray()
{
    endContainer("array");
}

void PlistXmlWriter::key(QByteArrayView name)
{
    element("key", name, true);
}

void PlistXmlWriter::integer(qint64 value)
{
    // The longest qint64, minus sign included, takes 20 characters, so the conversion cannot run
    // out of room.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    element("integer", QByteArrayView(digits, end - digits), false);
}

void PlistXmlWriter::string(const QString& text)
{
    // The view below points into these bytes, so they need a name that outlives the call.
    const QByteArray utf8 = text.toUtf8();
    element("string", QByteArrayView(utf8.constData(), qsizetype(std::strlen(utf8.constData()))), true);
}

QByteArray PlistXmlWriter::finish()
{
    m_text.append(kFooter);
    // The buffer is moved out, so the writer is spent afterwards.
    return std::move(m_text);
}

void PlistXmlWriter::beginContainer(const char* name)
{
    // Runs before the push, so that it opens and indents for the parent and not for the new
    // container.
    startLine();
    // The opening tag waits for the first entry: an empty container is one tag.
    m_open.push_back({name, false});
}

void PlistXmlWriter::endContainer(const char* name)
{
    const bool written = m_open.back().written;
    m_open.pop_back();
    if (!written) {
        // No indent here: the tabs were already written when the container began.
        m_text.append('<').append(name).append("/>\n");
        return;
    }
    // With the container popped, the depth is again that of its opening tag.
    indent();
    m_text.append("</").append(name).append(">\n");
}

void PlistXmlWriter::startLine()
{
    if (!m_open.empty() && !m_open.back().written) {
        m_open.back().written = true;
        m_text.append('<').append(m_open.back().name).append(">\n");
    }
    indent();
}

void PlistXmlWriter::indent()
{
    for (std::size_t depth = 0; depth < m_open.size(); ++depth)
        m_text.append('\t');
}

void PlistXmlWriter::element(const char* tag, QByteArrayView content, bool escaped)
{
    startLine();
    m_text.append('<').append(tag).append('>');
    if (!escaped) {
        m_text.append(content);
    } else {
        // `from` marks the start of the run not yet copied: "a<b" appends "a" and "&lt;" at index
        // 1, then "b" as the tail. Working bytewise is fine, as UTF-8 multibyte characters contain
        // no ASCII bytes.
        qsizetype from = 0;
        for (qsizetype at = 0; at < content.size(); ++at) {
            const char c = content[at];
            const char* entity = c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : nullptr;
            if (!entity)
                continue;
            m_text.append(content.sliced(from, at - from)).append(entity);
            from = at + 1;
        }
        m_text.append(content.sliced(from));
    }
    m_text.append("</").append(tag).append(">\n");
}

} // namespace krax::platform
