# The families desktops make their default. The tests of how windows lay out
# their texts at the desktop's font run once more with each of them
# (krax_add_family_tests), each run with a font configuration of its own that
# names only the desktop font set under the build tree (`make desktop-fonts`,
# which `make test` runs first) and makes the family the default: none reads
# the machine's configuration or its fonts, so the verdict is the same on any
# machine.
set(KRAX_DEFAULT_FAMILIES "DejaVu Sans" "Noto Sans" "Liberation Sans" "Cantarell")

get_filename_component(krax_desktop_fonts "${KRAX_DESKTOP_FONTS_CONFIG}" DIRECTORY)
set(KRAX_FAMILY_FONTS_DIR "${PROJECT_BINARY_DIR}/family-fonts")

# Written into XML as text.
function(krax_xml_text out text)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

krax_xml_text(KRAX_FAMILY_FONT_FOLDER "${krax_desktop_fonts}/root/usr/share/fonts")
# The configurations share one cache: they name the same folder.
krax_xml_text(KRAX_FAMILY_FONT_CACHE "${KRAX_FAMILY_FONTS_DIR}/cache")
set(KRAX_FAMILY_CONFIGS "")
foreach(family IN LISTS KRAX_DEFAULT_FAMILIES)
    string(REPLACE " " "" name "${family}")
    krax_xml_text(KRAX_FAMILY "${family}")
    # A request that names no generic family falls back on sans-serif, as the
    # machine's configuration has it, and sans-serif is this family first.
    # Glyphs are hinted lightly, as desktops have them: that keeps the advances
    # the faces give, which the layouts are measured by. The rules the set's
    # packages install (its rules.conf) are left out on purpose: the windows'
    # texts are the program's own, drawn in the family alone, and without
    # Debian's order of the generic families those rules would make URW's
    # faces serif and monospace, which no desktop has.
    file(CONFIGURE OUTPUT "${KRAX_FAMILY_FONTS_DIR}/${name}.conf" @ONLY CONTENT [[
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>@KRAX_FAMILY_FONT_FOLDER@</dir>
  <cachedir>@KRAX_FAMILY_FONT_CACHE@</cachedir>
  <match target="pattern">
    <test qual="all" name="family" compare="not_eq"><string>sans-serif</string></test>
    <test qual="all" name="family" compare="not_eq"><string>serif</string></test>
    <test qual="all" name="family" compare="not_eq"><string>monospace</string></test>
    <edit name="family" mode="append_last"><string>sans-serif</string></edit>
  </match>
  <alias>
    <family>sans-serif</family>
    <prefer><family>@KRAX_FAMILY@</family></prefer>
  </alias>
  <match target="pattern">
    <edit name="hintstyle" mode="append"><const>hintslight</const></edit>
  </match>
</fontconfig>
]])
    list(APPEND KRAX_FAMILY_CONFIGS "${KRAX_FAMILY_FONTS_DIR}/${name}.conf")
endforeach()

# The set's three thousand faces are scanned once, before the runs that need
# them, rather than by each run side by side.
find_program(KRAX_FC_CACHE fc-cache)
if(KRAX_FC_CACHE)
    list(GET KRAX_FAMILY_CONFIGS 0 krax_first_config)
    add_test(NAME family-fonts.cache COMMAND "${KRAX_FC_CACHE}")
    set_tests_properties(family-fonts.cache PROPERTIES
        ENVIRONMENT "FONTCONFIG_FILE=${krax_first_config}" FIXTURES_SETUP krax_family_fonts)
endif()

# krax_add_family_tests(<program> <filter>)
# Runs the tests of the program that the Google Test filter names once with
# each default family, as family.<family>.<program>; the tests learn the
# family they are to have from KRAX_FONT_FAMILY (AskedFontFamily.h).
function(krax_add_family_tests program filter)
    foreach(family IN LISTS KRAX_DEFAULT_FAMILIES)
        string(REPLACE " " "" name "${family}")
        add_test(NAME family.${name}.${program} COMMAND ${program} --gtest_filter=${filter})
        set_tests_properties(family.${name}.${program} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;FONTCONFIG_FILE=${KRAX_FAMILY_FONTS_DIR}/${name}.conf;KRAX_FONT_FAMILY=${family}"
            FIXTURES_REQUIRED krax_family_fonts LABELS family-fonts)
    endforeach()
endfunction()
