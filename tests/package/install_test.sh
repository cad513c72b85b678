#!/bin/sh
# Installs the Debian package into the system as a user would (apt-get install ./FILE.deb),
# runs both programs from the installed paths only, checks that the desktop learned the file
# type, and removes the package again: afterwards every file the package listed (dpkg -L) that
# was not there before is gone, the desktop's caches forget it and the system holds the same
# packages as before. Needs root; skips without it, without dpkg or apt-get, and when the
# package is already installed (the test would remove the user's copy).
# install_test.sh PACKAGE_FILE VERSION SOURCE_DIR
set -eu
deb=$1
version=$2
source_dir=$3
name=orvendale-waves

skip() {
  echo "SKIPPED: $*"
  exit 77
}
fail() {
  echo "FAILED: $*"
  exit 1
}

[ "$(id -u)" -eq 0 ] || skip "the package test installs into the system and needs root"
command -v dpkg >/dev/null && command -v apt-get >/dev/null ||
  skip "no dpkg and apt-get: not a Debian system"
[ -f "$deb" ] || fail "there is no package $deb (make deb makes it)"

# One package test at a time on this machine, whichever build folder it comes from.
lock_dir=/run/lock
[ -d "$lock_dir" ] || lock_dir=/tmp
exec 9>"$lock_dir/orvendale-waves-package-test.lock"
flock -w 900 9 || fail "another package test held the lock for 15 minutes"
if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q " installed$"; then
  skip "$name is installed on this system; the test would replace and remove it"
fi

work=$(mktemp -d)
installed=no
packages_before=$work/packages-before
installed_packages() {
  dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" { print $2 }' | sort
}
# Purges the package and whatever apt-get installed with it (libraries it depends on that
# tools/install-deps had not installed).
remove() {
  apt-get purge -y -qq -o DPkg::Lock::Timeout=600 "$name" >"$work/apt.log" 2>&1 || return 1
  installed=no
  installed_packages | comm -13 "$packages_before" - >"$work/brought"
  if [ -s "$work/brought" ]; then
    echo "removing what the installation brought: $(tr '\n' ' ' <"$work/brought")"
    xargs apt-get purge -y -qq -o DPkg::Lock::Timeout=600 <"$work/brought" >>"$work/apt.log" 2>&1
  fi
}
cleanup() {
  # A failed test removes the package too.
  if [ "$installed" = yes ]; then remove || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
installed_packages >"$packages_before"

# The package's own listing, and which of its paths the system had already (directories).
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|; s|/$||' | grep -v '^$' | sort \
  >"$work/listed"
while read -r path; do
  if [ -e "$path" ]; then echo "$path"; fi
done <"$work/listed" >"$work/there-before"

# Installed as a user installs a downloaded package; apt-get reads it as its own user.
chmod 755 "$work"
cp "$deb" "$work/package.deb"
chmod 644 "$work/package.deb"
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=600 "$work/package.deb" \
  >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get could not install the package"; }
installed=yes
dpkg -L "$name" | grep -v '^/\.$' | sort >"$work/dpkg-listed"
cmp -s "$work/listed" "$work/dpkg-listed" || {
  diff "$work/listed" "$work/dpkg-listed"
  fail "dpkg -L lists other files than the package holds"
}

# Both programs from the installed paths only: a bare environment, an empty folder, and the
# programs must not name the folders they were built from.
mkdir -m 700 "$work/run" "$work/home"
cd "$work/run"
run() {
  env -i PATH=/usr/bin:/bin HOME="$work/home" LANG=C.UTF-8 "$@"
}
shown=$(run /usr/bin/orvendale-waves --version) || fail "orvendale-waves --version failed"
[ "$shown" = "orvendale-waves (Kestro Orvendale Waves) $version" ] ||
  fail "orvendale-waves --version said: $shown"
run /usr/bin/owave render /usr/share/$name/examples/double-slit.wve --time 1 --accuracy 1 \
  -o picture.png 2>render.err || { cat render.err; fail "owave render failed"; }
[ ! -s render.err ] || { cat render.err; fail "owave render wrote on standard error"; }
[ "$(head -c 8 picture.png | od -An -c | tr -d ' \n')" = '211PNG\r\n032\n' ] ||
  fail "owave render wrote no PNG picture"
for program in /usr/bin/orvendale-waves /usr/bin/owave; do
  if grep -q -a -F "$source_dir" "$program"; then
    fail "$program names the source folder $source_dir"
  fi
done
cd /

# The desktop learned the file type, the manual pages and the completion are found.
if command -v update-mime-database >/dev/null; then
  [ -f /usr/share/mime/application/x-kestro-orvendale-wave.xml ] ||
    fail "the file type application/x-kestro-orvendale-wave was not registered"
fi
if command -v update-desktop-database >/dev/null; then
  grep -q "^application/x-kestro-orvendale-wave=.*$name.desktop" \
    /usr/share/applications/mimeinfo.cache ||
    fail "the desktop entry does not open experiment files"
fi
if command -v man >/dev/null; then
  for page in orvendale-waves owave; do
    [ "$(man -w $page)" = "/usr/share/man/man1/$page.1.gz" ] || fail "man -w $page: $(man -w $page)"
  done
fi
bash -c '. /usr/share/bash-completion/completions/owave && complete -p owave' >/dev/null ||
  fail "the bash completion of owave does not load"
# The desktop program's German catalogue, where the program looks for it.
[ -s /usr/share/$name/translations/orvendale-waves_de.qm ] ||
  fail "the German catalogue is not installed"

remove || { cat "$work/apt.log"; fail "apt-get could not remove the package"; }

# Nothing left behind.
left=$(while read -r path; do
  if [ -e "$path" ] || [ -L "$path" ]; then echo "$path"; fi
done <"$work/dpkg-listed" | sort | comm -23 - "$work/there-before")
[ -z "$left" ] || fail "left behind: $left"
! dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q " installed$" ||
  fail "dpkg still knows $name as installed"
[ ! -e /usr/share/mime/application/x-kestro-orvendale-wave.xml ] ||
  fail "the file type stayed registered"
if [ -f /usr/share/applications/mimeinfo.cache ] &&
  grep -q "$name.desktop" /usr/share/applications/mimeinfo.cache; then
  fail "the desktop's file type cache still names $name.desktop"
fi
installed_packages | cmp -s "$packages_before" - || fail "the installation left packages behind"
echo "installed, ran and removed $(basename "$deb"); nothing left behind"
