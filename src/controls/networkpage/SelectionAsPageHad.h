#pragma once

#include <QChar>
#include <QString>
#include <QTextDocumentFragment>

#include <vector>

namespace krax::controls {

// A selection of a document that holds other characters in place of some
// of its page's (FontlessText), as the page had it: its text and its
// markup, each taken from the selection as the document holds it, then
// gone through once, every joiner that holds a character of the page in
// place given back that character's unit. Neither the document nor the
// selection is copied for it beyond the selection's own fragment, nor
// edited: a page of many thousands held in place is copied for little more
// than a page of letters costs, where a copy of the document with the
// page's characters put back in it, one edit each, held the view's thread
// for many times that.
//
// Joiners stand in the fragment's text and markup in the order they stand
// in the document, and each holds one UTF-16 unit of the page's character,
// so the units put back are told by their count among the joiners: the
// copy may add line breaks (a selection that starts in a list item is
// copied with a paragraph before it) and the markup its tags and entities,
// but never a joiner, and it drops none.
class SelectionAsPageHad
{
public:
    // A run of one character of the page to put back, so many times over:
    // in place of as many joiners as its UTF-16 units, one after the other,
    // from the one so many joiners into the selection (the first being 0).
    // A page held in place is mostly the same few characters over and over
    // (a page of fillers is a run of one), and its runs take next to no
    // memory, where a record of each character took more than the
    // selection's text.
    struct Held
    {
        qsizetype joiner;
        char32_t character;
        qsizetype count;
    };

    // The selection as the document holds it, with the runs to put back in
    // the order of their joiners.
    explicit SelectionAsPageHad(QTextDocumentFragment fragment, std::vector<Held> held = {});

    QString toPlainText() const;
    QString toHtml() const;

    // The joiner the document holds in place of the page's character, for
    // each of its UTF-16 units: one the text engine hides and that keeps the
    // clusters around it as they are; a mark stays with the letter before
    // it.
    static QChar JoinerFor(char32_t character);
    // Whether the unit is such a joiner (or the page's own).
    static bool IsJoiner(QChar unit)
    {
        return unit.unicode() == kGraphemeJoiner || unit.unicode() == kWordJoiner;
    }

private:
    static constexpr char16_t kGraphemeJoiner = 0x034F;
    static constexpr char16_t kWordJoiner = 0x2060;

    // Puts the characters back in the fragment's text, or its markup,
    // whose tags (from < to >) hold none of the text: the values of their
    // attributes, which may hold joiners of their own (an address, a
    // title), are escaped, and hold no >.
    void PutBack(QString& taken, bool markup) const;

    QTextDocumentFragment m_fragment;
    std::vector<Held> m_held;
};

} // namespace krax::controls
