#!/usr/bin/env bash
# Checks scripts/include-check on a small repository of its own, with a compile database of
# its own: a landing whose commit dropped an include under a later commit fails, a landing
# that only made a header use a type it does not include fails, a landing that includes what
# it uses passes, and a passed check is what the next one counts from.
# Usage: tests/scripts/include-check-test.sh SCRIPT (the include check to try)
set -euo pipefail
script=$(realpath "${1:?the include check}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
repo=$work/repo
mkdir -p "$repo/scripts" "$repo/app" "$repo/build"
cp "$script" "$repo/scripts/include-check"
cd "$repo"
git init -q
git config user.name check
git config user.email check@localhost
export ANLAN_INCLUDE_CHECK_RECORD=$work/record
failures=0

cat >app/Count.cpp <<'CPP'
#include <map>
#include <string>
int distinct(const std::string &s)
{
    std::map<char, int> seen;
    for (char c : s)
        ++seen[c];
    return int(seen.size());
}
CPP
cat >app/Shelf.h <<'CPP'
#pragma once
#include <string>
struct Shelf {
    std::string name;
};
CPP
# Includes <vector> before the header: it still compiles once the header uses a vector.
cat >app/Shelf.cpp <<'CPP'
#include <vector>
#include "app/Shelf.h"
std::vector<Shelf> twoShelves() { return {Shelf{"a"}, Shelf{"b"}}; }
CPP
echo 'int other() { return 1; }' >app/Other.cpp
for f in Count Shelf Other; do
  printf '{"directory": "%s", "command": "c++ -std=c++20 -I%s -c app/%s.cpp -o build/%s.o", "file": "app/%s.cpp"},\n' \
    "$repo" "$repo" "$f" "$f" "$f"
done | sed '$ s/,$//' | { echo '['; cat; echo ']'; } >build/compile_commands.json
echo build/ >.gitignore
git add -A && git commit -qm start

# Runs the check with the given arguments; `expect` is pass or fail, the rest patterns its
# output must show.
run() {
  local case=$1 expect=$2 args=$3
  shift 3
  local out rc=0
  out=$(python3 scripts/include-check build $args -j 2 2>&1) || rc=$?
  local wrong=""
  if [ "$expect" = pass ] && [ "$rc" -ne 0 ]; then wrong="failed (exit $rc), expected to pass"; fi
  if [ "$expect" = fail ] && [ "$rc" -eq 0 ]; then wrong="passed, expected to fail"; fi
  for pattern in "$@"; do
    if ! grep -qE -- "$pattern" <<<"$out"; then wrong="$wrong${wrong:+; }does not show: $pattern"; fi
  done
  if [ -n "$wrong" ]; then
    failures=$((failures + 1))
    printf '== %s: %s\n--- its output:\n%s\n---\n' "$case" "$wrong" "$out"
  else
    echo "ok: $case"
  fi
}

run "the first run, with nothing recorded and a short history, checks everything" pass --record \
  "3 sources and 1 headers, every source and header"
start=$(git rev-parse HEAD)
[ "$(cat "$ANLAN_INCLUDE_CHECK_RECORD")" = "$start" ] || { echo "== the passed check was not recorded"; failures=$((failures + 1)); }

echo 'int other() { return 2; }' >app/Other.cpp
git commit -qam "a change that includes what it uses"
run "a landing that includes what it uses" pass --record "1 sources and 0 headers, since ${start:0:12}"
good=$(git rev-parse HEAD)

sed -i '/#include <map>/d' app/Count.cpp
git commit -qam "drops an include"
echo 'int other() { return 3; }' >app/Other.cpp
git commit -qam "another commit on top"
run "a dropped include under a later commit" fail --record \
  "2 sources and 0 headers, since ${good:0:12}" "== does not compile on its own: app/Count.cpp"
[ "$(cat "$ANLAN_INCLUDE_CHECK_RECORD")" = "$good" ] || { echo "== a failed check moved the record"; failures=$((failures + 1)); }
ANLAN_INCLUDE_CHECK_RECORD=$work/none ANLAN_INCLUDE_CHECK_DEPTH=2 \
  run "the same without a record: the last commits" fail "" "since HEAD~2" "== does not compile on its own: app/Count.cpp"

git reset -q --hard "$good"
sed -i 's/    std::string name;/    std::string name;\n    std::vector<std::string> books;/' app/Shelf.h
git commit -qam "a header uses a vector it does not include"
run "a header that uses a type it does not include, no source changed" fail "" \
  "0 sources and 1 headers" "== does not compile on its own: app/Shelf.h"

if [ "$failures" -ne 0 ]; then
  echo "include-check: $failures case(s) wrong"
  exit 1
fi
