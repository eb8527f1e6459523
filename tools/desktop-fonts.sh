#!/usr/bin/env bash
# Unpacks the fonts a typical desktop has beyond a bare machine's (Debian's
# Noto packages: some 230 families across every script) into FOLDER, and
# writes FOLDER/fonts.conf, a font configuration that names them beside the
# machine's own fonts. Nothing is installed: the packages are only
# downloaded and unpacked, and the configuration keeps its cache in FOLDER.
#
# Programs see the set through FONTCONFIG_FILE=FOLDER/fonts.conf, which Qt
# follows; the tests and the bench use it so, to check that what a page costs
# does not grow with the fonts a user has installed.
set -euo pipefail

if [ $# -ne 1 ]; then
	echo "usage: $0 FOLDER" >&2
	exit 2
fi
folder=$(realpath -m "$1")
packages=(fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji)
sudo=""
[ "$(id -u)" = 0 ] || sudo=sudo

rm -rf "$folder/debs" "$folder/root" "$folder/cache" "$folder/fonts.conf"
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
# written; the machine's configuration, included after it, brings the
# machine's fonts.
xml_folder=$(printf '%s' "$folder" | sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g')
cat >"$folder/fonts.conf.new" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <cachedir>$xml_folder/cache</cachedir>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <dir>$xml_folder/root/usr/share/fonts</dir>
</fontconfig>
CONF
# Scanned once here, so that the tests that start side by side read the cache.
FONTCONFIG_FILE="$folder/fonts.conf.new" fc-cache "$folder/root/usr/share/fonts"
mv "$folder/fonts.conf.new" "$folder/fonts.conf"
echo "Desktop font set: FONTCONFIG_FILE=$folder/fonts.conf ($(FONTCONFIG_FILE="$folder/fonts.conf" fc-list : family | sort -u | wc -l) families)"
