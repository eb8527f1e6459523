#pragma once

#include "controls/networkpage/CodePageReferences.h"
#include "controls/networkpage/PageAllowList.h"
#include "controls/networkpage/PageTextCharacters.h"
#include "controls/networkpage/StartTagBounds.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QList>
#include <QString>

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace krax::test {

// The text a reader is to see of a page from the network, read on a path of
// its own: libxml2's events for the page as the parser is given it (start
// tags bounded, document type declarations gone, references read as HTML
// reads them), with no parse cut and nothing written, without what the
// rebuilder's allow-list drops, with the text of pictures. For the fuzz target to check that the
// rebuilt page keeps the page's text, in order. (Past the depth at which the
// rebuilder cuts the parse, it is begun again holding only some of the
// elements open, where an element of a page of many names may close
// otherwise: there, only order can be held to, AllOf().)
class PageTextExtractor
{
public:
    struct Reading;

    // The page's text as a reader sees it, and the most elements the parser
    // held open at once.
    struct Text
    {
        QString shown;
        int deepest = 0;
    };

    // `page`: UTF-8 without zero bytes.
    static Text PlainText(const QByteArray& page)
    {
        Reading reading;
        xmlSAXHandler handler = {};
        handler.startElement = &Reading::Start;
        handler.endElement = &Reading::End;
        handler.characters = &Reading::Characters;
        handler.cdataBlock = &Reading::Characters;
        handler.ignorableWhitespace = &Reading::Characters;
        handler.initialized = XML_SAX2_MAGIC;
        handler.serror = [](void*, xmlErrorPtr) {};
        const QByteArray given = Given(page);
        htmlParserCtxtPtr parser = htmlCreateMemoryParserCtxt(given.constData(), int(given.size()));
        if (!parser)
            return {};
        *parser->sax = handler;
        parser->userData = &reading;
        htmlCtxtUseOptions(parser, kOptions);
        parser->userData = &reading;
        xmlSwitchEncoding(parser, XML_CHAR_ENCODING_UTF8);
        htmlParseDocument(parser);
        if (parser->myDoc)
            xmlFreeDoc(parser->myDoc);
        htmlFreeParserCtxt(parser);
        return {QString::fromUtf8(reading.text), reading.deepest};
    }

    // All that a rebuilt page may show of the page, in order, however its
    // parse goes: the page as the parser is given it, each reference
    // followed by what it stands for. (Read anew past the parse depth, the
    // text of a script can end where the whole page's reading has it go on,
    // and what follows be read as the page's, its references resolved.)
    static QString AllOf(const QByteArray& page)
    {
        const QByteArray given = Given(page);
        QByteArray all;
        qsizetype copied = 0;
        for (qsizetype at = given.indexOf('&'); at >= 0; at = given.indexOf('&', at + 1)) {
            qsizetype end = at + 1;
            while (end < given.size() && end - at <= kLongestReference &&
                   (controls::PageTextCharacters::IsAsciiLetter(given[end]) ||
                    (given[end] >= '0' && given[end] <= '9') || given[end] == '#'))
                ++end;
            if (end < given.size() && given[end] == ';')
                ++end;
            all += given.mid(copied, end - copied);
            copied = end;
            all += TextOf("<p>" + given.mid(at, end - at) + "</p>");
        }
        all += given.mid(copied);
        return QString::fromUtf8(all);
    }

    // Whether `part` is `whole` with characters left out, if any.
    static bool IsInOrderWithin(const QString& part, const QString& whole)
    {
        qsizetype at = 0;
        for (const QChar c : part) {
            at = whole.indexOf(c, at);
            if (at < 0)
                return false;
            ++at;
        }
        return true;
    }

    // Which characters that may join a cluster Comparable() leaves out.
    enum class Joined
    {
        // Those that join by what they are and those that follow a joiner
        // with no white space between: all that the rebuilder may leave out.
        All,
        // Only those that join by what they are: what follows a joiner stays,
        // as one reading may have a joiner where the other has none.
        ByThemselves,
    };

    // The text as two readings of it can be held to one another: without
    // white space, control characters as the rebuilt page shows them, and
    // without what may join a cluster (marks, joiners and what follows them
    // but white space, format characters, conjoining Hangul, skin tones),
    // which two readings may cluster apart, and of which a page that ends
    // within a cluster too long keeps a part.
    static QString Comparable(const QString& text, Joined joined = Joined::All)
    {
        QString comparable;
        comparable.reserve(text.size());
        char32_t previous = 0;
        for (char32_t character : text.toUcs4()) {
            character = controls::PageTextCharacters::Shown(character);
            // What a joiner joins: up to white space or a block's edge, as
            // the rebuilder reads it.
            const char32_t before = std::exchange(previous, character);
            const QChar::Category category = QChar::category(character);
            const bool joining =
                (before == 0x200D && joined == Joined::All) || category == QChar::Mark_NonSpacing ||
                category == QChar::Mark_SpacingCombining || category == QChar::Mark_Enclosing ||
                category == QChar::Other_Format || (character >= 0x1100 && character <= 0x11FF) ||
                (character >= 0xA960 && character <= 0xA97F) ||
                (character >= 0xD7B0 && character <= 0xD7FF) ||
                (character >= 0xFF9E && character <= 0xFF9F) ||
                (character >= 0x1F3FB && character <= 0x1F3FF);
            if (joining || QChar::isSpace(character) || character == '\r')
                continue;
            // Appended in place: a string for each character costs the
            // fuzz target most of its time under the address sanitizer.
            if (QChar::requiresSurrogates(character)) {
                comparable += QChar(QChar::highSurrogate(character));
                comparable += QChar(QChar::lowSurrogate(character));
            } else {
                comparable += QChar(char16_t(character));
            }
        }
        return comparable;
    }

private:
    static constexpr int kOptions = HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                    HTML_PARSE_RECOVER | HTML_PARSE_IGNORE_ENC;
    static constexpr qsizetype kLongestReference = 40;

    // The page as the parser is given it: references to Windows-1252 read
    // as browsers do, start tags bounded, document type declarations gone.
    static QByteArray Given(const QByteArray& page)
    {
        // A form feed is given as the space it is to HTML (libxml2 would
        // drop it, and read a tag it parts otherwise).
        QByteArray spaced = page;
        spaced.replace('\f', ' ');
        return controls::StartTagBounds::Bounded(controls::CodePageReferences::Resolved(spaced));
    }

    // The text of a piece of HTML, as the parser reads it.
    static QByteArray TextOf(const QByteArray& html)
    {
        const htmlDocPtr document =
            htmlReadMemory(html.constData(), int(html.size()), nullptr, "UTF-8", kOptions);
        if (!document)
            return {};
        QByteArray text;
        if (xmlChar* content = xmlNodeGetContent(xmlDocGetRootElement(document))) {
            text = reinterpret_cast<const char*>(content);
            xmlFree(content);
        }
        xmlFreeDoc(document);
        return text;
    }

public:
    struct Reading
    {
        QByteArray text;
        int dropped = 0; // elements open that go with all they hold
        int open = 0;
        int deepest = 0;

        static Reading& Of(void* context) { return *static_cast<Reading*>(context); }

        static void Start(void* context, const xmlChar* name, const xmlChar** attributes)
        {
            Reading& reading = Of(context);
            reading.deepest = std::max(reading.deepest, ++reading.open);
            const controls::PageAllowList::Element* element =
                controls::PageAllowList::find(reinterpret_cast<const char*>(name));
            const bool dropped =
                reading.dropped > 0 ||
                (element && element->treatment == controls::PageAllowList::Treatment::Dropped);
            if (dropped) {
                ++reading.dropped;
                return;
            }
            reading.Edge(element);
            if (!element || element->family != controls::PageAllowList::Family::Picture)
                return;
            for (int index = 0; attributes && attributes[index]; index += 2) {
                if (std::string_view(reinterpret_cast<const char*>(attributes[index])) == "alt" &&
                    attributes[index + 1])
                    reading.text += reinterpret_cast<const char*>(attributes[index + 1]);
            }
        }

        static void End(void* context, const xmlChar* name)
        {
            Reading& reading = Of(context);
            --reading.open;
            if (reading.dropped > 0)
                --reading.dropped;
            else
                reading.Edge(controls::PageAllowList::find(reinterpret_cast<const char*>(name)));
        }

        // A block's edge parts the words on either side of it, and ends a
        // cluster; an inline element's edges are nothing to the text.
        void Edge(const controls::PageAllowList::Element* element)
        {
            if (controls::PageAllowList::isBlock(element))
                text += ' ';
        }

        static void Characters(void* context, const xmlChar* text, int length)
        {
            Reading& reading = Of(context);
            if (length <= 0)
                return;
            if (reading.dropped == 0)
                reading.text.append(reinterpret_cast<const char*>(text), length);
        }
    };
};

} // namespace krax::test
