#!/bin/sh
# The source tree holds no leftovers of a merge or a patch ("*.orig",
# "*.rej"): a stale copy of a document was once tracked beside the real one.
# Build folders at the top ("build*", as .gitignore has it) and .git are not
# looked at. Argument: SOURCE_DIR.
set -u
root=$1
found=$(find "$root" -path "$root/.git" -prune -o -path "$root/build*" -prune -o -path "$root/out" -prune \
  -o -type f \( -name '*.orig' -o -name '*.rej' \) -print)
if [ -n "$found" ]; then
  echo "FAIL: leftovers of a merge or a patch in the source tree:"
  echo "$found"
  exit 1
fi
echo "stray files: none"
