#!/bin/sh
# The desktop entry and the software centre's entry (AppStream metainfo) pass their
# validators without a remark, and agree with the rest of the project: the release is the
# project's version (and the package's change log's), the file type is the one the MIME file
# defines, the launchable is the desktop entry, the screenshots are the README's pictures.
# desktop_entry_test.sh SOURCE_DIR VERSION
set -eu
src=$1
version=$2
desktop=$src/res/desktop/orvendale-waves.desktop
metainfo=$src/res/desktop/com.kestro.orvendale_waves.metainfo.xml
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
out=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) || fail "appstreamcli: $out"
! echo "$out" | grep -q '^[EWIP]:' || fail "appstreamcli: $out"

release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
[ "$release" = "$version" ] || fail "the newest release is $release, the project's version $version"
changelog=$(sed -n '1s/^orvendale-waves (\([^)]*\)).*/\1/p' "$src/res/debian/changelog")
[ "$changelog" = "$version" ] || fail "the change log's version is $changelog, not $version"

type=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$src/res/desktop/orvendale-waves.xml")
grep -q "<mediatype>$type</mediatype>" "$metainfo" || fail "the metainfo does not provide $type"
grep -q "^MimeType=$type;" "$desktop" || fail "the desktop entry does not open $type"
grep -q '<launchable type="desktop-id">orvendale-waves.desktop</launchable>' "$metainfo" ||
  fail "the launchable is not orvendale-waves.desktop"

screenshots=$(sed -n 's|.*<image>.*/docs/\([^<]*\)</image>.*|\1|p' "$metainfo" | sort)
pictures=$(sed -n 's|.*](docs/\([^)]*\.png\)).*|\1|p' "$src/README.md" | sort)
[ "$screenshots" = "$pictures" ] ||
  fail "the screenshots ($screenshots) are not the README's pictures ($pictures)"
for picture in $pictures; do
  [ -f "$src/docs/$picture" ] || fail "docs/$picture is missing"
done
[ $failed -eq 0 ] && echo "the desktop entry and the metainfo are valid and agree"
exit $failed
