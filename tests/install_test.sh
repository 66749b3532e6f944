#!/usr/bin/env bash
# The install and the package: cmake --install puts the three programs in bin/ and their pages
# in share/man/man1; every page is clean under mandoc's and groff's checks and renders with
# man; cpack builds a .deb that holds the same files and depends on nothing.
# usage: install_test.sh BUILD_DIR MAN_SOURCE_DIR [EMULATOR...]
set -u
build=$1
pages=$2
shift 2
emulator=("$@")  # what runs the built programs where they are not the machine's own
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

for tool in mandoc groff man dpkg-deb cpack; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed here"; exit 77; }
done

cmake --install "$build" --prefix "$work/prefix" >/dev/null || fail "cmake --install"
for program in sarnet pellom dravik; do
  [ -x "$work/prefix/bin/$program" ] || [ -f "$work/prefix/bin/$program.exe" ] || fail "bin/$program not installed"
  page="$work/prefix/share/man/man1/$program.1"
  [ -f "$page" ] || fail "share/man/man1/$program.1 not installed"
  # From the pages' own directory, so that mandoc finds the pages they refer to.
  lint=$(cd "$pages" && mandoc -T lint "$program.1" 2>&1)
  [ -z "$lint" ] || fail "mandoc -T lint $program.1: $lint"
  warnings=$(groff -ww -z -mandoc "$pages/$program.1" 2>&1)
  [ -z "$warnings" ] || fail "groff -ww $program.1: $warnings"
  rendered=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
  echo "$rendered" | grep -q "^NAME" || fail "man -l $program.1 renders no NAME section"
  echo "$rendered" | grep -q "$program" || fail "man -l $program.1 does not name $program"
  binary="$work/prefix/bin/$program"
  [ -x "$binary" ] || binary="$binary.exe"
  version=$("${emulator[@]}" "$binary" --version 2>/dev/null | tr -d '\r') || fail "$program --version"
  echo "$version" | grep -q "^$program (vorn) " || fail "$program --version said: $version"
done

(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null) || fail "cpack -G DEB"
deb=$(ls "$work"/package/*.deb 2>/dev/null | head -n 1)
if [ -z "$deb" ]; then
  fail "no .deb built"
else
  contents=$(dpkg-deb -c "$deb")
  echo "$contents"
  for path in usr/bin/sarnet usr/bin/pellom usr/bin/dravik usr/share/man/man1/sarnet.1 \
              usr/share/man/man1/pellom.1 usr/share/man/man1/dravik.1; do
    echo "$contents" | grep -q "\./$path\$" || fail "the package lacks $path"
  done
  [ "$(dpkg-deb -f "$deb" Package)" = vorn-tools ] || fail "package name"
  [ -z "$(dpkg-deb -f "$deb" Depends)" ] || fail "the package depends on: $(dpkg-deb -f "$deb" Depends)"
  dpkg-deb -f "$deb" Version Maintainer Description
fi
exit $failed
