#!/bin/sh
# check-loader-names.sh ROW...: each ROW is "TOOL ARG..." with one ARG
# "@IN@", a package the runner's loader is given. The tool is run on a
# package name holding a line break and an escape byte that names no file:
# it must fail, and the loader's "Unable to load Game File : NAME" must show
# the name escaped on one line, with no raw escape byte on standard error.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
odd=$(printf '%s/odd\n\033name.qrb' "$work")
shown=$(printf '%s/odd\\n\\x1bname.qrb' "$work")
esc=$(printf '\033')
failed=0
for row in "$@"; do
  # shellcheck disable=SC2086
  set -- $row
  n=$#
  while [ "$n" -gt 0 ]; do
    a=$1
    shift
    [ "$a" = "@IN@" ] && a=$odd
    set -- "$@" "$a"
    n=$((n - 1))
  done
  "$@" > "$work/out" 2> "$work/err" < /dev/null
  status=$?
  if [ "$status" -eq 0 ] || ! grep -qF "Unable to load Game File : $shown" "$work/err" || grep -q "$esc" "$work/err"; then
    printf 'FAIL %s: status %s, standard error:\n' "$row" "$status"
    head -c 400 "$work/err"
    failed=1
  else
    printf 'ok %s\n' "$row"
  fi
done
exit $failed
