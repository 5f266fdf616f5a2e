#!/bin/sh
# spaced_folder_test.sh CTEST BUILD-DIR TEST...: the tests named pass when
# every folder they make lies under a folder whose path holds spaces and a
# quote ("my games/velmora's tmp"), as a user's checkout may: CTest runs them
# again with TMPDIR there, so the harness makes their sandbox (HOME, TMPDIR,
# the files they write and hand to programs and the shell) inside it. The
# tests chosen hand paths to the shell, split rows of words or preload a
# library; tests/repository/shell_paths_test.py checks the sources besides.
set -u
ctest=$1 build=$2
shift 2
spaced="${TMPDIR:-/tmp}/my games/velmora's tmp"
mkdir -p "$spaced" || exit 1
regex=$(printf '%s|' "$@")
regex="^(${regex%|})\$"
log="${TMPDIR:-/tmp}/spaced-folder.log"
TMPDIR=$spaced "$ctest" --test-dir "$build" -R "$regex" --output-on-failure > "$log" 2>&1
status=$?
ran=$(grep -c 'Test *#' "$log")
if [ "$status" -ne 0 ] || [ "$ran" -ne $# ]; then
  echo "FAIL under \"$spaced\" ($ran of the $# tests ran):"
  cat "$log"
  exit 1
fi
echo "$ran tests pass with their folders under \"$spaced\""
