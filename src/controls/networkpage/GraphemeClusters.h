#pragma once

namespace krax::controls {

// Where the clusters of a text begin, one code point at a time: Unicode's
// extended grapheme clusters, which the layout shapes and a reader sees each
// as one character (a letter with its marks, a Hangul syllable, an emoji with
// its skin tone, the people it joins and the tags of a flag, a pair of
// regional indicators, an Indic conjunct).
//
// Every property the rules read comes from Unicode's own data, of the version
// GraphemeClusterTables names, not from Qt's (which may know an older Unicode
// and split a mark it does not know from its base). The rules are that
// version's, and the rule that keeps a conjunct of linked consonants whole
// (GB9c, from Unicode 15.1), which the shaping engine draws as one.
class GraphemeClusters
{
public:
    // Whether the character begins a new cluster; the first after Reset always does.
    bool Starts(char32_t character);
    // A block starts or ends: what follows begins afresh.
    void Reset();
    // The code points of the current cluster so far, the last one given included.
    int Length() const { return m_length; }
    // Whether the last character given is a conjoining jamo (a leading or
    // trailing consonant, a vowel) that joined the cluster: the cluster is a
    // syllable the font composes into a glyph of its own.
    bool JamoJoined() const { return m_jamoJoined; }
    // Whether the current cluster, as far as it goes, is shown as emoji
    // rather than as text: led by a character Unicode presents as emoji by
    // default (Emoji_Presentation: a pictograph such as a face, a regional
    // indicator, a skin tone alone), or asking for it: the emoji presentation
    // selector after a pictograph or a keycap's base, a skin tone or a
    // keycap after its base, pictographs joined by joiners. The text
    // presentation selector asks for text, as ©, a digit or # alone are.
    bool ShownAsEmoji() const { return m_shownAsEmoji; }
    // Whether the character may have its cluster shown as emoji, wherever
    // it stands in it.
    static bool MayShowAsEmoji(char32_t character);

private:
    // What a cluster holds so far that a rule further on depends on.
    enum class Emoji : unsigned char
    {
        None,
        Pictographic, // a pictograph, and any marks after it
        Joined,       // and a joiner after those
    };
    enum class ConjunctSoFar : unsigned char
    {
        None,
        Consonant, // a consonant, and any marks after it
        Linked,    // and a linker (a virama) among those
    };

    unsigned char m_previous = 0; // the break property of the last character given
    bool m_started = false;
    Emoji m_emoji = Emoji::None;
    ConjunctSoFar m_conjunct = ConjunctSoFar::None;
    bool m_oddIndicators = false; // regional indicators in a row: an odd number
    bool m_jamoJoined = false;
    bool m_shownAsEmoji = false;
    bool m_emojiBase = false; // the cluster is led by a character with an emoji form
    int m_length = 0;
};

} // namespace krax::controls
