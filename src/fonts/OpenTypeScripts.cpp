#include "fonts/OpenTypeScripts.h"

#include "fonts/FontFaceFile.h"
#include "fonts/LayoutTableScripts.h"
#include "fonts/LetterOutlines.h"

#include <hb-ot.h>
#include <hb.h>

#include <array>
#include <memory>

namespace krax::fonts {
namespace {

struct Script
{
    QChar::Script qt;
    hb_script_t harfBuzz;
    std::array<OpenTypeScripts::Block, 2> blocks;
    std::size_t blockCount;
};

using Block = OpenTypeScripts::Block;

const std::array<Script, OpenTypeScripts::kCount> kScripts = {{
    {QChar::Script_Syriac, HB_SCRIPT_SYRIAC, {{{0x0700, 0x074F}, {0x0860, 0x086F}}}, 2},
    {QChar::Script_Thaana, HB_SCRIPT_THAANA, {{{0x0780, 0x07BF}, {}}}, 1},
    {QChar::Script_Devanagari, HB_SCRIPT_DEVANAGARI, {{{0x0900, 0x097F}, {0xA8E0, 0xA8FF}}}, 2},
    {QChar::Script_Bengali, HB_SCRIPT_BENGALI, {{{0x0980, 0x09FF}, {}}}, 1},
    {QChar::Script_Gurmukhi, HB_SCRIPT_GURMUKHI, {{{0x0A00, 0x0A7F}, {}}}, 1},
    {QChar::Script_Gujarati, HB_SCRIPT_GUJARATI, {{{0x0A80, 0x0AFF}, {}}}, 1},
    {QChar::Script_Oriya, HB_SCRIPT_ORIYA, {{{0x0B00, 0x0B7F}, {}}}, 1},
    {QChar::Script_Tamil, HB_SCRIPT_TAMIL, {{{0x0B80, 0x0BFF}, {}}}, 1},
    {QChar::Script_Telugu, HB_SCRIPT_TELUGU, {{{0x0C00, 0x0C7F}, {}}}, 1},
    {QChar::Script_Kannada, HB_SCRIPT_KANNADA, {{{0x0C80, 0x0CFF}, {}}}, 1},
    {QChar::Script_Malayalam, HB_SCRIPT_MALAYALAM, {{{0x0D00, 0x0D7F}, {}}}, 1},
    {QChar::Script_Sinhala, HB_SCRIPT_SINHALA, {{{0x0D80, 0x0DFF}, {}}}, 1},
    {QChar::Script_Khmer, HB_SCRIPT_KHMER, {{{0x1780, 0x17FF}, {0x19E0, 0x19FF}}}, 2},
    {QChar::Script_Nko, HB_SCRIPT_NKO, {{{0x07C0, 0x07FF}, {}}}, 1},
}};

} // namespace

int OpenTypeScripts::IndexOf(QChar::Script script)
{
    for (std::size_t index = 0; index < kScripts.size(); ++index) {
        if (kScripts[index].qt == script)
            return int(index);
    }
    return -1;
}

QChar::Script OpenTypeScripts::At(int index)
{
    return kScripts[std::size_t(index)].qt;
}

std::vector<std::uint32_t> OpenTypeScripts::TagsOf(int index)
{
    std::array<hb_tag_t, HB_OT_MAX_TAGS_PER_SCRIPT> tags{};
    unsigned int count = tags.size();
    hb_ot_tags_from_script_and_language(kScripts[std::size_t(index)].harfBuzz, HB_LANGUAGE_INVALID, &count,
                                        tags.data(), nullptr, nullptr);
    return {tags.begin(), tags.begin() + count};
}

std::span<const OpenTypeScripts::Block> OpenTypeScripts::BlocksOf(int index)
{
    const Script& script = kScripts[std::size_t(index)];
    return {script.blocks.data(), script.blockCount};
}

std::uint32_t OpenTypeScripts::TakenBy(const char* file, int face)
{
    return TablesOf(file, face).taken;
}

OpenTypeScripts::Tables OpenTypeScripts::TablesOf(const char* file, int face)
{
    const FontFaceFile opened(file, face);
    if (!opened.Face())
        return {};
    return TablesOf(opened.Face());
}

OpenTypeScripts::Tables OpenTypeScripts::TablesOf(hb_face_t* face)
{
    Tables tables{0, LayoutTableScripts::CarriedBy(face), LetterOutlines::BlankIn(face)};
    // Apple's tables shape every script they hold.
    if (LayoutTableScripts::HasAppleTables(face)) {
        tables.taken = (1u << kCount) - 1;
        return tables;
    }
    for (int index = 0; index < kCount; ++index) {
        const std::vector<std::uint32_t> tags = TagsOf(index);
        if (hb_ot_layout_table_select_script(face, HB_OT_TAG_GSUB, unsigned(tags.size()), tags.data(),
                                             nullptr, nullptr))
            tables.taken |= 1u << index;
    }
    return tables;
}

} // namespace krax::fonts
