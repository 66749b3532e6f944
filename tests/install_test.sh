#!/usr/bin/env bash
# The install and the package: cmake --install puts the three programs in bin/, their pages
# (compressed) in share/man/man1, their bash, zsh and fish completions and documentation in share/; every page
# is clean under mandoc's and groff's checks and renders with man; the completion offers every
# option --help shows; cpack builds a .deb that holds the same files, depends on nothing and
# that lintian passes with no error or warning but the one overridden (static programs); dpkg
# installs it into a throw-away root and removes it again, leaving no file behind.
# usage: install_test.sh BUILD_DIR SOURCE_DIR released|built [EMULATOR...]
# (released: the programs are static, built as the package ships them, so lintian and dpkg judge
# the package; built: another build, whose package is checked for its contents only)
set -u
build=$1
source=$2
kind=$3
pages=$source/man
shift 3
emulator=("$@")  # what runs the built programs where they are not the machine's own
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

for tool in mandoc groff man dpkg-deb dpkg cpack gzip; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed here"; exit 77; }
done

cmake --install "$build" --prefix "$work/prefix" >/dev/null || fail "cmake --install"
version=$(sed -n 's/^project(vorn VERSION \([0-9.]*\) .*/\1/p' "$source/CMakeLists.txt")
for page in man1/sarnet.1 man1/pellom.1 man1/dravik.1 man5/USER.BBS.5; do
  name=$(basename "$page")
  installed="$work/prefix/share/man/$page.gz"
  [ -f "$installed" ] || fail "share/man/$page.gz not installed"
  gzip -cd "$installed" | cmp -s - <(sed "s/^\.Os$/.Os vorn-tools $version/" "$pages/$name") \
    || fail "$name.gz is not the page with its package's name"
  # From the pages' own directory, so that mandoc finds the pages they refer to.
  lint=$(cd "$pages" && mandoc -T lint "$name" 2>&1 | grep -v "outdated mandoc.db")
  [ -z "$lint" ] || fail "mandoc -T lint $name: $lint"
  warnings=$(groff -ww -z -mandoc "$pages/$name" 2>&1)
  [ -z "$warnings" ] || fail "groff -ww $name: $warnings"
  rendered=$(MANWIDTH=80 man -l "$installed" 2>/dev/null)
  echo "$rendered" | grep -q "^NAME" || fail "man -l $name.gz renders no NAME section"
  echo "$rendered" | head -1 | grep -q "BSD" && fail "man -l $name.gz is headed a BSD manual: $(echo "$rendered" | head -1)"
  echo "$rendered" | tail -1 | grep -q "^vorn-tools $version .* vorn-tools $version$" \
    || fail "the footer of $name names no package: $(echo "$rendered" | tail -1)"
done
for program in sarnet pellom dravik; do
  [ -x "$work/prefix/bin/$program" ] || [ -f "$work/prefix/bin/$program.exe" ] || fail "bin/$program not installed"
  binary="$work/prefix/bin/$program"
  [ -x "$binary" ] || binary="$binary.exe"
  version=$("${emulator[@]}" "$binary" --version 2>/dev/null | tr -d '\r') || fail "$program --version"
  echo "$version" | head -1 | grep -q "^$program (vorn) " || fail "$program --version said: $version"
  echo "$version" | grep -q "MIT" || fail "$program --version names no licence: $version"
  # The completion offers every option --help shows, and the values of -F and the keys.
  completion="$work/prefix/share/bash-completion/completions/$program"
  [ -f "$completion" ] || fail "share/bash-completion/completions/$program not installed"
  helped=$("${emulator[@]}" "$binary" --help 2>/dev/null | tr -d '\r' | grep -oE '^  (-[A-Za-z], )?\s*--[a-z0-9-]+(=)?' \
           | grep -oE -- '(-[A-Za-z]|--[a-z0-9-]+=?)' | sort -u)
  offered=$(bash -c "source '$completion'; COMP_WORDS=($program -); COMP_CWORD=1; _vorn_$program; printf '%s\n' \"\${COMPREPLY[@]}\"" | sort -u)
  missing=$(comm -23 <(echo "$helped") <(echo "$offered"))
  [ -z "$missing" ] || fail "the bash completion of $program lacks: $missing"
done
formats=$(bash -c "source '$work/prefix/share/bash-completion/completions/dravik'; COMP_WORDS=(dravik -F ''); COMP_CWORD=2; _vorn_dravik; echo \${COMPREPLY[*]}")
# The formats dravik's table has, as -F's usage error names them.
have=$("${emulator[@]}" "$work/prefix/bin/dravik" -F '?' 2>&1 | sed -n "s/.*give \(.*\)/\1/p" | tr -d '\r' | sed 's/,//g; s/ or / /')
[ "$formats" = "$have" ] || fail "the completion of -F offers: $formats; dravik has: $have"
# And as a user meets it: Tab in an interactive bash, which parts --format=j at the "=".
if command -v python3 >/dev/null; then
  python3 "$source/tests/completion_test.py" "$work/prefix/share/bash-completion/completions/dravik" \
    || fail "the completion in an interactive bash"
else
  echo "SKIPPED the completion in an interactive bash: python3 is not installed here"
fi
# zsh's and fish's completions, made from the same table as bash's, as the shells load them:
# zsh registers its function for the three programs; fish completes -F's formats, the options
# and a list's values.
zshdir="$work/prefix/share/zsh/vendor-completions"
[ -f "$zshdir/_vorn" ] || fail "share/zsh/vendor-completions/_vorn not installed"
if command -v zsh >/dev/null; then
  registered=$(zsh -f -c "fpath=('$zshdir' \$fpath); autoload -Uz compinit; compinit -u -D; print -r -- \$_comps[sarnet] \$_comps[pellom] \$_comps[dravik]" 2>&1)
  [ "$registered" = "_vorn _vorn _vorn" ] || fail "zsh does not load the completion: $registered"
else
  echo "SKIPPED the zsh completion in zsh: zsh is not installed here"
fi
fishdir="$work/prefix/share/fish/vendor_completions.d"
for program in sarnet pellom dravik; do
  [ -f "$fishdir/$program.fish" ] || fail "share/fish/vendor_completions.d/$program.fish not installed"
done
if command -v fish >/dev/null; then
  completed=$(fish --no-config -c "source '$fishdir/dravik.fish'; complete -C 'dravik --format='; complete -C 'dravik --li'; complete -C 'dravik --list=n'" 2>&1 | tr '\n' ' ')
  [ "$completed" = "--format=bulletin --format=csv --format=html --format=jsonl --format=sql --format=xlsx --lines --list --list=newest " ] \
    || fail "fish completes dravik with: $completed"
  completed=$(fish --no-config -c "source '$fishdir/sarnet.fish'; complete -C 'sarnet --f'" 2>&1 | tr '\n' ' ')
  [ "$completed" = "--file --find " ] || fail "fish completes sarnet with: $completed"
else
  echo "SKIPPED the fish completion in fish: fish is not installed here"
fi
for doc in README.md copyright changelog.gz examples/vorn-export.service examples/vorn-export.timer; do
  [ -f "$work/prefix/share/doc/vorn-tools/$doc" ] || fail "share/doc/vorn-tools/$doc not installed"
done
# The systemd examples as installed, as systemd reads them: the service names the program this
# install put in bin/ (the page found where it put the pages), and runs as an unprivileged user
# of systemd's making that writes only its own folder.
unit="$work/prefix/share/doc/vorn-tools/examples/vorn-export.service"
grep -q "^ExecStart=$work/prefix/bin/dravik " "$unit" || fail "the service runs no dravik of this install: $(grep ExecStart "$unit")"
grep -q "^DynamicUser=yes$" "$unit" || fail "the service does not run as an unprivileged user"
grep -q "^StateDirectory=vorn-export$" "$unit" || fail "the service writes no folder of its own"
if command -v systemd-analyze >/dev/null; then
  verified=$(MANPATH="$work/prefix/share/man" systemd-analyze verify "$unit" \
             "$work/prefix/share/doc/vorn-tools/examples/vorn-export.timer" 2>&1) || fail "systemd-analyze verify: $verified"
else
  echo "SKIPPED systemd-analyze verify: systemd is not installed here"
fi

# The README's way to remove an install: every file it put there goes.
(cd "$build" && xargs rm -f < install_manifest.txt) || fail "xargs rm < install_manifest.txt"
left=$(find "$work/prefix" -type f)
[ -z "$left" ] || fail "removing the install by its manifest leaves: $left"

(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null) || fail "cpack -G DEB"
deb=$(ls "$work"/package/*.deb 2>/dev/null | head -n 1)
if [ -z "$deb" ]; then
  fail "no .deb built"
else
  contents=$(dpkg-deb -c "$deb")
  for path in usr/bin/sarnet usr/bin/pellom usr/bin/dravik usr/share/man/man1/sarnet.1.gz \
              usr/share/man/man1/pellom.1.gz usr/share/man/man1/dravik.1.gz usr/share/doc/vorn-tools/copyright \
              usr/share/doc/vorn-tools/changelog.gz usr/share/doc/vorn-tools/README.md \
              usr/share/doc/vorn-tools/examples/vorn-export.timer usr/share/doc/vorn-tools/examples/vorn-export.service \
              usr/share/bash-completion/completions/dravik usr/share/zsh/vendor-completions/_vorn \
              usr/share/fish/vendor_completions.d/dravik.fish usr/share/lintian/overrides/vorn-tools; do
    echo "$contents" | grep -q "\./$path\$" || fail "the package lacks $path"
  done
  [ "$(dpkg-deb -f "$deb" Package)" = vorn-tools ] || fail "package name"
  [ -z "$(dpkg-deb -f "$deb" Depends)" ] || fail "the package depends on: $(dpkg-deb -f "$deb" Depends)"
  dpkg-deb -f "$deb" Version Maintainer Description
  if [ "$kind" != released ]; then
    echo "SKIPPED lintian and dpkg: this build's programs are not the released ones (tests/all.sh checks those)"
  else
    # Debian's own checker: no error and no warning, but the static programs it is told of.
    if command -v lintian >/dev/null; then
      report=$(lintian --no-tag-display-limit "$deb" 2>&1 | grep -E '^[EW]: ')
      [ -z "$report" ] || fail "lintian: $report"
      lintian --show-overrides "$deb" 2>&1 | grep -qE '^O: ' || fail "lintian shows no override: it read none"
    else
      fail "lintian is not installed here"
    fi
    # Installed into a throw-away root and removed again: no file stays behind.
    root="$work/root"
    mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
    touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
    before=$(cd "$root" && find . -not -path './var/lib/dpkg*' | sort)
    force=(--force-script-chrootless --log=/dev/null)
    [ "$(id -u)" -ne 0 ] && force+=(--force-not-root)
    if dpkg --root="$root" "${force[@]}" -i "$deb" >"$work/dpkg.log" 2>&1; then
      [ -x "$root/usr/bin/dravik" ] || fail "dpkg -i put no dravik in the root"
      dpkg --root="$root" "${force[@]}" -r vorn-tools >>"$work/dpkg.log" 2>&1 || fail "dpkg -r vorn-tools"
      after=$(cd "$root" && find . -not -path './var/lib/dpkg*' | sort)
      [ "$before" = "$after" ] || fail "dpkg -r left: $(comm -13 <(echo "$before") <(echo "$after"))"
    else
      fail "dpkg -i into a throw-away root: $(tail -3 "$work/dpkg.log")"
    fi
  fi
fi
[ $failed = 0 ] && echo "install and package: as promised"
exit $failed
