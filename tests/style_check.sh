#!/usr/bin/env bash
# The code's layout and its lint: every C++ file of the project as clang-format lays it out
# (.clang-format), and clang-tidy's checks (.clang-tidy) passed by every file the build compiles.
# usage: style_check.sh SOURCE_DIR BUILD_DIR (a build with compile_commands.json)
set -u
source=$1
build=$2
for tool in clang-format clang-tidy run-clang-tidy python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed here"; exit 77; }
done
cd "$source" || exit 1
failed=0
files=$(git ls-files --cached --others --exclude-standard '*.cpp' '*.h' ':!third_party' 2>/dev/null || find lib tools tests fuzz bench invent cmake -name '*.cpp' -o -name '*.h')
if ! clang-format --dry-run --Werror $files; then
  echo "FAIL: clang-format would lay these files out otherwise; clang-format -i FILE does it"
  failed=1
fi
# The page's script, a file of its own, parses as JavaScript (Node.js, which the browser test
# installs too).
if command -v node >/dev/null; then
  node --check tools/dravik/formats/html.js || { echo "FAIL: tools/dravik/formats/html.js does not parse"; failed=1; }
else
  echo "node is not installed here: the page's script is not parsed"
fi
[ -f "$build/compile_commands.json" ] || { echo "FAIL: $build has no compile_commands.json"; exit 1; }
# Each file once, though the build compiles some for several targets (the fuzz replays), on as
# many processors as there are.
lint=$(mktemp -d)
trap 'rm -rf "$lint"' EXIT
python3 -c 'import json, sys
seen, once = set(), []
for entry in json.load(open(sys.argv[1])):
    if entry["file"] not in seen:
        seen.add(entry["file"])
        once.append(entry)
json.dump(once, open(sys.argv[2], "w"))' "$build/compile_commands.json" "$lint/compile_commands.json" || exit 1
if ! run-clang-tidy -p "$lint" -quiet -j "$(nproc)" "^$(pwd)/(lib|tools|tests|fuzz|invent|bench)/" >"$build/clang-tidy.log" 2>&1; then
  grep -E "(warning|error):" "$build/clang-tidy.log" | sed 's/\x1b\[[0-9;]*m//g' | sort -u
  echo "FAIL: clang-tidy (the whole report is in $build/clang-tidy.log)"
  failed=1
fi
[ $failed = 0 ] && echo "clang-format and clang-tidy: $(echo $files | wc -w) files clean"
exit $failed
