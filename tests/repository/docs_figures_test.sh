#!/bin/sh
# The README's figures of the test suite against the suite itself: its list
# of CTest labels is `ctest --print-labels`'s, and the number of tests a full
# run runs ("runs its N tests") is `ctest -N`'s total in the plain build (a
# sanitizer build has a few tests of its own and lacks others: its count is
# not checked).
# Arguments: SOURCE-DIR CTEST BUILD-DIR [sanitizer=NAME]
set -u
source=$1 ctest=$2 build=$3 sanitizer=${4:-}
sanitizer=${sanitizer#sanitizer=}
fail() { echo "FAIL: $*"; exit 1; }
readme=$source/README.md
[ -f "$readme" ] || fail "no README.md in $source"
listed=$(tr '\n' ' ' < "$readme" | sed -n 's/.*CTest labels: \([a-z0-9, -]*\)\..*/\1/p' | tr ',' '\n' | tr -d ' ' | grep -v '^$' | sort)
[ -n "$listed" ] || fail "the README lists no CTest labels (\"CTest labels: a, b, c.\")"
labels=$("$ctest" --test-dir "$build" --print-labels | sed -n 's/^  *//p' | grep -v '^$' | sort)
[ -n "$labels" ] || fail "ctest prints no labels for $build"
[ "$listed" = "$labels" ] || fail "the README's labels differ from ctest's: $(printf '%s\n' "$listed" > "${TMPDIR:-/tmp}/readme-labels.$$"; printf '%s\n' "$labels" | diff "${TMPDIR:-/tmp}/readme-labels.$$" - | grep '^[<>]' | tr '\n' ' '; rm -f "${TMPDIR:-/tmp}/readme-labels.$$")"
count=$(tr '\n' ' ' < "$readme" | sed -n 's/.*then runs its \([0-9][0-9,]*\) tests.*/\1/p' | tr -d ,)
[ -n "$count" ] || fail "the README gives no number of tests (\"then runs its N tests\")"
total=$("$ctest" --test-dir "$build" -N | sed -n 's/^Total Tests: //p')
if [ -n "$sanitizer" ]; then
  echo "docs figures: $(printf '%s\n' "$labels" | wc -l) labels as the README says; the count of tests is the plain build's ($sanitizer build: $total)"
  exit 0
fi
[ "$count" = "$total" ] || fail "the README says $count tests, ctest counts $total"
echo "docs figures: $(printf '%s\n' "$labels" | wc -l) labels and $total tests, as the README says"
