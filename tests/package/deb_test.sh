#!/bin/sh
# Makes the Debian package of the build with CPack, as make deb does, and checks it with
# lintian: errors and warnings fail the test (the findings that stay are overridden in the
# package with their reasons, res/debian/lintian-overrides); the rest is shown.
# deb_test.sh BUILD_DIR PACKAGE_FILE
set -eu
build=$1
deb=$2

if ! command -v dpkg-deb >/dev/null || ! command -v dpkg-shlibdeps >/dev/null; then
  echo "SKIPPED: no dpkg-deb and dpkg-shlibdeps: not a Debian system, no package to make"
  exit 77
fi
if ! (cd "$build" && cpack -G DEB >cpack.log 2>&1); then
  cat "$build/cpack.log"
  echo "FAILED: cpack could not make the package"
  exit 1
fi
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes, installed $(dpkg-deb -f "$deb" Installed-Size) KiB"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"

if ! command -v lintian >/dev/null; then
  echo "FAILED: lintian is missing (tools/install-deps installs it)"
  exit 1
fi
# Lintian warns that it runs as root; that is all it says on standard error then.
lintian --fail-on error,warning --display-info --pedantic --show-overrides "$deb" 2>/dev/null
echo "lintian: no errors or warnings"
