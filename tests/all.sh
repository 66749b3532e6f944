#!/usr/bin/env bash
# Every test of the project, from the top of a checkout on a Debian machine: installs the Debian
# packages the tests need that are missing (with apt-get, through sudo when not root), then
# builds and runs every preset's tests (g++ with valgrind, clang with the sanitizers, s390x,
# 64-bit ARM, 32-bit x86 and Windows), each build and its tests on as many processors as there
# are, then checks the package as released, and ends with one summary line a step. The exit
# status is 0 when every step passed. tests/quick.sh is the quick tier for everyday work.
# usage: tests/all.sh
set -uo pipefail
cd "$(dirname "$0")/.."

packages=(
  g++ clang cmake make gzip libgtest-dev googletest libclang-rt-14-dev valgrind strace clang-format clang-tidy
  mandoc groff-base man-db lintian zsh fish systemd
  g++-s390x-linux-gnu g++-aarch64-linux-gnu g++-i686-linux-gnu qemu-user-static
  g++-mingw-w64-x86-64-posix wine wine64
  python3 python3-pandas python3-openpyxl python3-xlsxwriter python3-pyte python3-pdfminer libreoffice-calc-nogui sqlite3 jq postgresql chromium
)
# The browser test drives Chromium with puppeteer-core under Node.js: Debian's, where the machine
# has none of its own.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing what the tests need: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then
    as=()
  elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    as=(sudo)
  else
    echo "These Debian packages are missing, and this user can neither install them (not root) nor" >&2
    echo "use sudo without a password. Install them, then run tests/all.sh again:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
  "${as[@]}" apt-get update || exit 1
  DEBIAN_FRONTEND=noninteractive "${as[@]}" apt-get install -y --no-install-recommends "${missing[@]}" || exit 1
fi

mkdir -p build/logs
# puppeteer-core, which drives Chromium for the browser test, and axe-core, which checks the page
# for what keeps people from reading and using it, from npm's registry into build/npm.
if [ ! -d build/npm/node_modules/puppeteer-core ] || [ ! -d build/npm/node_modules/axe-core ]; then
  npm install --prefix build/npm --no-audit --no-fund --silent puppeteer-core@26.2.0 axe-core@4.10.2 \
    || echo "puppeteer-core or axe-core could not be installed from npm: the browser test will say it skipped"
fi
summary=()
failed=0
# Runs one step, its output shown and kept in build/logs/NAME.log, and notes its summary line.
step() {
  local name=$1
  shift
  local log=build/logs/$name.log start=$SECONDS
  echo "=== $name: $*"
  "$@" 2>&1 | tee "$log"
  local status=${PIPESTATUS[0]}
  local took=$((SECONDS - start))
  local tests skipped
  tests=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1)
  skipped=$(sed -n '/The following tests did not run:/,/^$/p' "$log" | grep -cE '^\s+[0-9]+ - ')
  if [ "$status" -eq 0 ]; then
    summary+=("$(printf '%-15s passed  %s%s (%d s)' "$name" "${tests:-}" "${tests:+, $skipped skipped, each saying why}" "$took")")
  else
    summary+=("$(printf '%-15s FAILED  %s (%d s; build/logs/%s.log)' "$name" "${tests:-before its tests ran}" "$took" "$name")")
    failed=1
  fi
}

# Each build and its tests take as many jobs as there are processors to run them on.
jobs=$(nproc)
for preset in check check-sanitize check-s390x check-arm64 check-i686 check-windows; do
  step "$preset" bash -c "cmake --preset $preset && cmake --build --preset $preset -j $jobs && ctest --preset $preset -j $jobs"
done
# The package as released: the static programs of the main build, checked by lintian and
# installed into a throw-away root and removed again.
step package bash -c "cmake --preset main && cmake --build --preset main -j $jobs && cpack --preset package && bash tests/install_test.sh build/main . released"

echo
echo "Summary:"
printf '  %s\n' "${summary[@]}"
exit $failed
