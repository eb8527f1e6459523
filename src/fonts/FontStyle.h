#pragma once

namespace krax::fonts {

// A style the text engine is asked to draw text in, as far as it picks a
// face of a family by it: bold (the headings but the least, table headers,
// bold and strong text) or of normal weight, and italic or upright. The
// engine may load another face of a family for each (the size it picks none
// by, and the width it is never asked).
struct FontStyle
{
    bool bold = false;
    bool italic = false;

    bool operator==(const FontStyle&) const = default;
    static constexpr int kCount = 4;
    // Its place among the kCount styles.
    int Index() const { return (bold ? 2 : 0) + (italic ? 1 : 0); }
    static FontStyle At(int index) { return {(index & 2) != 0, (index & 1) != 0}; }
    // The style of text of the weight (QFont's scale) and slant: the nearer
    // of normal and bold.
    static FontStyle Of(int weight, bool italic) { return {weight > (kNormal + kBold) / 2, italic}; }
    // The weights of the two, on QFont's scale.
    static constexpr int kNormal = 400;
    static constexpr int kBold = 700;
};

} // namespace krax::fonts
