#!/usr/bin/env bash
# Unpacks a font set into FOLDER, and writes FOLDER/fonts.conf, a font
# configuration that names those fonts alone, with the rules of
# tools/font-rules.conf: nothing of the machine's fonts or configuration.
#
# The base set (--base), which every test runs with: DejaVu whole, the 35
# PostScript fonts of URW and Droid Sans Fallback, about the fonts a Debian
# 12 machine set up by `make deps` has (16 MB to download). Its default
# family is DejaVu Sans, and its sans-serif, serif and monospace families
# are DejaVu's. It has no font for the scripts of India and of South-East
# Asia, nor for the private use planes, which the tests of text no font has
# count on (they assert it).
#
# A font collector's desktop (no option): the base set, with Debian's Noto
# packages whole and some forty more (about 480 families in 3,000 font files,
# 320 MB to download); its default family is Noto Sans. With --noto, the base
# set with only the Noto packages a typical desktop has (some 230 families).
#
# A collector of many fonts (--many): the desktop set, with every other font
# package of the release (Debian 12 has some 330 more, among them the rest of
# Noto's CJK, the Han of BabelStone and of CNS 11643, and all of SIL's,
# Lohit's and GFS's), and TeX Live's extra fonts, whose OpenType and TrueType
# folders the configuration names as a TeX user links them: about 2,700
# families in 7,400 faces, 1.8 GB to download and 5.5 GB unpacked. It is too
# large for the tests or the bench to make; unpack it by hand, outside the
# repository, to check the program with it.
#
# Nothing is installed: the packages are only downloaded and unpacked, and
# the configuration keeps its cache in FOLDER, written here once, so that
# programs that start side by side read it. Programs see the set through
# FONTCONFIG_FILE=FOLDER/fonts.conf, which Qt follows.
#
# The rules the packages install (the links of their etc/fonts/conf.d) are
# the set's too, as a Debian machine with those packages has them: they
# choose a script's family where the generic ones name none for it (Khmer
# OS for Khmer, Loma for Thai, Lohit for the scripts of India, Noto Sans
# CJK for Chinese, WenQuanYi Zen Hei for Japanese and Korean where it is
# there). FOLDER/rules.conf names them, each where its link leads within
# the set, never the machine's own; fonts.conf takes it after the project's
# rules, which stand in for fontconfig's own and so come first, as Debian's
# generic families come before the packages'.
set -euo pipefail

usage() {
	echo "usage: $0 FOLDER [--base|--noto|--many]" >&2
	exit 2
}
[ $# -ge 1 ] && [ $# -le 2 ] || usage
folder=$(realpath -m "$1")
rules=$(realpath "$(dirname "$0")/font-rules.conf")
base=(fonts-dejavu-core fonts-dejavu-extra fonts-urw-base35 fonts-droid-fallback)
noto=(fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji)
# The many-fonts set: the packages a user gathers...
named=(
	fonts-noto-core fonts-noto-extra fonts-noto-ui-core fonts-noto-ui-extra
	fonts-noto-mono fonts-noto-cjk fonts-noto-color-emoji fonts-dejavu-extra
	fonts-freefont-ttf fonts-unifont fonts-indic fonts-thai-tlwg fonts-khmeros fonts-kacst
	fonts-liberation2 fonts-sil-scheherazade fonts-wqy-zenhei fonts-wqy-microhei
	fonts-ipafont-gothic fonts-ipafont-mincho fonts-arphic-ukai fonts-arphic-uming
	fonts-smc fonts-tibetan-machine fonts-sil-padauk fonts-sil-abyssinica fonts-symbola
	fonts-ancient-scripts fonts-unfonts-core fonts-nanum fonts-takao fonts-linuxlibertine
	fonts-urw-base35 fonts-cantarell fonts-roboto fonts-hosny-amiri fonts-farsiweb
	fonts-sil-charis fonts-sil-gentium fonts-sil-andika fonts-stix fonts-lmodern
	fonts-opensymbol fonts-mathjax
)
# ...and, on Debian 12, the font packages they depend on (the first of each
# choice), which hold the fonts of the metapackages among them.
dependencies=(
	fonts-beng fonts-deva fonts-gujr fonts-guru fonts-knda fonts-mlym fonts-orya fonts-pagul
	fonts-taml fonts-telu fonts-tlwg-garuda fonts-tlwg-kinnari fonts-tlwg-laksaman
	fonts-tlwg-loma fonts-tlwg-mono fonts-tlwg-norasi fonts-tlwg-purisa fonts-tlwg-sawasdee
	fonts-tlwg-typewriter fonts-tlwg-typist fonts-tlwg-typo fonts-tlwg-umpush
	fonts-tlwg-waree fonts-smc-anjalioldlipi fonts-smc-chilanka fonts-smc-dyuthi
	fonts-smc-gayathri fonts-smc-karumbi fonts-smc-keraleeyam fonts-smc-manjari
	fonts-smc-meera fonts-smc-rachana fonts-smc-raghumalayalamsans fonts-smc-suruma
	fonts-smc-uroob fonts-takao-gothic fonts-takao-mincho fonts-roboto-unhinted
	fonts-beng-extra fonts-lohit-beng-assamese fonts-lohit-beng-bengali fonts-deva-extra
	fonts-gargi fonts-lohit-deva fonts-nakula fonts-sahadeva fonts-samyak-deva
	fonts-sil-annapurna fonts-gujr-extra fonts-kalapi fonts-lohit-gujr fonts-samyak-gujr
	fonts-yrsa-rasa fonts-guru-extra fonts-lohit-guru fonts-gubbi fonts-lohit-knda
	fonts-navilu fonts-lohit-mlym fonts-samyak-mlym fonts-lohit-orya fonts-orya-extra
	fonts-lohit-taml fonts-lohit-taml-classical fonts-samyak-taml fonts-lohit-telu
	fonts-telu-extra fonts-teluguvijayam fonts-tlwg-garuda-ttf fonts-tlwg-kinnari-ttf
	fonts-tlwg-laksaman-ttf fonts-tlwg-loma-ttf fonts-tlwg-mono-ttf fonts-tlwg-norasi-ttf
	fonts-tlwg-purisa-ttf fonts-tlwg-sawasdee-ttf fonts-tlwg-typewriter-ttf
	fonts-tlwg-typist-ttf fonts-tlwg-typo-ttf fonts-tlwg-umpush-ttf fonts-tlwg-waree-ttf
)
# The many-fonts set leaves out the packages that only repeat others' fonts in
# another format (OpenType beside TrueType, web fonts, the hinted and unhinted
# builds of Noto and Roboto, Inter's variable font, Terminus's bitmaps), those
# of pictures or documents, and the metapackages, which hold no fonts: the
# packages they depend on are there on their own.
repeats='-(otf|web|doc|docs|pixmaps|webfont|fontface|hinted|unhinted|variable|otb)$'
# TeX Live's fonts are not in the fonts folder: the configuration names their
# folders beside it.
tex=(texlive-fonts-extra)
tex_dirs=(opentype truetype)
fonts_packages() {
	apt-cache search --names-only '^fonts-' | cut -d' ' -f1 | grep -Ev -e "$repeats" |
		grep -Fvx -e fonts-noto -e fonts-recommended -e fonts-dejavu -e fonts-hack -e fonts-ipafont \
			-e fonts-ipaexfont -e fonts-samyak -e fonts-smc -e fonts-indic -e fonts-thai-tlwg || true
}
sudo=""
[ "$(id -u)" = 0 ] || sudo=sudo
many=""
case "${2:-}" in
--base) packages=("${base[@]}") ;;
"") packages=("${base[@]}" "${named[@]}" "${dependencies[@]}") ;;
--noto) packages=("${base[@]}" "${noto[@]}") ;;
--many)
	many=yes
	# apt-cache finds nothing before the package lists are read.
	mapfile -t packages < <(fonts_packages)
	if [ ${#packages[@]} -eq 0 ]; then
		$sudo apt-get update
		mapfile -t packages < <(fonts_packages)
	fi
	packages+=("${base[@]}" "${named[@]}" "${dependencies[@]}" "${tex[@]}")
	;;
*) usage ;;
esac
# Each once, as some of the desktop's are the base set's too.
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | sort -u)
rm -rf "$folder/debs" "$folder/root" "$folder/cache" "$folder/fonts.conf" "$folder/rules.conf"
mkdir -p "$folder/debs" "$folder/root" "$folder/cache"
# apt-get download needs the package lists, which a fresh machine may not
# have read yet: read them once, and only then.
if ! (cd "$folder/debs" && apt-get download "${packages[@]}"); then
	echo "Reading the package lists, then downloading again"
	$sudo apt-get update
	(cd "$folder/debs" && apt-get download "${packages[@]}")
fi
for package in "$folder"/debs/*.deb; do
	dpkg -x "$package" "$folder/root"
done
# Unpacked, the packages serve no more: the next run downloads them anew.
rm -rf "$folder/debs"

# The folder as XML text; the cache folder comes first, so that it is the one
# written.
xml() { printf '%s' "$1" | sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g'; }
dirs=("$folder/root/usr/share/fonts")
if [ -n "$many" ]; then
	for dir in "${tex_dirs[@]}"; do
		dirs+=("$folder/root/usr/share/texlive/texmf-dist/fonts/$dir")
	done
fi
# The packages' rules, in the order fontconfig reads a conf.d folder (the
# files named with a number first, by name, byte by byte). A link leads where
# the package installs its target: an absolute one
# (/usr/share/fontconfig/conf.avail/...) into the set's root, a relative one
# from the set's conf.d. One that leads to no file of the set (its target in a
# package the set leaves out) is read by no one, as fontconfig skips it on a
# machine: it is said, and left aside.
conf_d=$folder/root/etc/fonts/conf.d
package_rules=()
if [ -d "$conf_d" ]; then
	while IFS= read -r name; do
		rule=$conf_d/$name
		if [ -L "$rule" ]; then
			target=$(readlink "$rule")
			case $target in
			/*) rule=$folder/root$target ;;
			*) rule=$conf_d/$target ;;
			esac
		fi
		rule=$(realpath -m "$rule")
		if [[ $rule != "$folder/root/"* ]] || [ ! -f "$rule" ]; then
			echo "The rule $name leads to no file of the set: left aside"
			continue
		fi
		package_rules+=("$rule")
	done < <(cd "$conf_d" && find . -mindepth 1 -maxdepth 1 -name '[0-9]*.conf' -printf '%f\n' | LC_ALL=C sort)
fi
cat >"$folder/rules.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <description>The rules the set's packages install</description>
$(for rule in "${package_rules[@]}"; do printf '  <include>%s</include>\n' "$(xml "$rule")"; done)
</fontconfig>
CONF
cat >"$folder/fonts.conf.new" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <cachedir>$(xml "$folder/cache")</cachedir>
$(for dir in "${dirs[@]}"; do printf '  <dir>%s</dir>\n' "$(xml "$dir")"; done)
  <include>$(xml "$rules")</include>
  <include>$(xml "$folder/rules.conf")</include>
</fontconfig>
CONF
# Scanned once here, so that the tests that start side by side read the cache.
FONTCONFIG_FILE="$folder/fonts.conf.new" fc-cache "${dirs[@]}"
mv "$folder/fonts.conf.new" "$folder/fonts.conf"
export FONTCONFIG_FILE="$folder/fonts.conf"
echo "Font set: FONTCONFIG_FILE=$FONTCONFIG_FILE ($(fc-list : family | cut -d, -f1 | sort -u | wc -l)" \
	"families, default $(fc-match --format '%{family[0]}' ''), ${#package_rules[@]} rules of its packages)"
