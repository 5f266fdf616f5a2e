#!/bin/sh
# check-failed-outputs.sh [--tables TABLEWRITER] CASE...: a run that fails
# leaves every output as it was and no temporary behind, and says why.
# Each CASE is "WORD... -- TOOL ARG...". In the arguments "@W@" is a scratch
# folder that holds the outputs and "@IN@" a folder of inputs (with --tables,
# the tables `tablewriter sample` writes there). The words prepare @W@ and
# say what the run must say:
#   old=PATH          an output there before the run
#   copy=PATH         @IN@/PATH copied to @W@/PATH before the run, with the
#                     modes it has there (whatever the umask)
#   folder=PATH       a folder where an output goes, so that writing it fails
#   readonly=PATH     a folder the tool's user may not write (when the tests
#                     run as root, the tool runs as "nobody" through setpriv)
#   limit=BLOCKS      the largest file the run may write (a full disk)
#   says=PATH:REASON  standard error names @W@/PATH and the system's REASON
#                     ("_" for a space)
# The run must end with status 1 and leave @W@ holding what it held before,
# every file with its bytes.
set -u
. "$(dirname "$0")/row-words.sh"
# Not below the tests' own temporary folder, which only its owner may enter.
work=$(mktemp -d /tmp/kx-failed-outputs.XXXXXX)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir "$work/in"
if [ "${1:-}" = --tables ]; then
  "$2" sample "$work/in" > /dev/null || { echo "FAIL: tablewriter sample"; exit 1; }
  shift 2
fi
chmod -R a+rX "$work/in"
failed=0
# As root a folder's permissions stop nobody: the tool runs as "nobody".
as=
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv > /dev/null && as="setpriv --reuid=65534 --regid=65534 --clear-groups"
fi

# The names in @W@ and the sums of its files.
listing() { (cd "$out" && find . | sort && find . -type f -exec cksum {} + | sort); }

for case_ in "$@"; do
  out=$work/w
  rm -rf "$out"
  mkdir "$out"
  chmod 777 "$out"
  # shellcheck disable=SC2086
  set -- $(row_words "$case_")
  says= limit= readonly=
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    case $1 in
      old=*) p=${1#old=}; mkdir -p "$out/$(dirname "$p")"; printf 'old\n' > "$out/$p" ;;
      copy=*) p=${1#copy=}; mkdir -p "$out/$(dirname "$p")"; cp -pR "$work/in/$p" "$out/$p" ;;
      folder=*) mkdir -p "$out/${1#folder=}" ;;
      readonly=*) readonly=${1#readonly=}; mkdir -p "$out/$readonly"; chmod 555 "$out/$readonly" ;;
      limit=*) limit=${1#limit=} ;;
      says=*) says=${1#says=} ;;
    esac
    shift
  done
  shift
  name="$(basename "$1") $(echo "$*" | sed -e 's/^[^ ]* //' -e "s|@W@|W|g" -e "s|@IN@|IN|g")"
  if [ -n "$readonly" ] && [ "$(id -u)" -eq 0 ] && [ -z "$as" ]; then
    echo "skip $name: running as root without setpriv"
    continue
  fi
  n=$#
  while [ "$n" -gt 0 ]; do
    a=$1
    shift
    n=$((n - 1))
    a=$(row_word "$a" | sed -e "s|@W@|$out|g" -e "s|@IN@|$work/in|g")
    set -- "$@" "$a"
  done
  before=$(listing)
  runner=
  [ -n "$readonly" ] && runner=$as
  (
    if [ -n "$limit" ]; then
      trap '' XFSZ
      ulimit -f "$limit"
    fi
    # shellcheck disable=SC2086
    exec timeout $((120 * ${KX_TEST_TIME_FACTOR:-1})) $runner "$@" > "$work/stdout" 2> "$work/err" < /dev/null
  )
  status=$?
  after=$(listing)
  why=
  [ "$status" -eq 1 ] || why="status $status"
  [ "$before" = "$after" ] || why="$why; changed: $(printf '%s\n' "$after" | grep -vxF "$before" | tr '\n' ' ')"
  if [ -n "$says" ]; then
    text="$out/${says%%:*}: $(printf '%s' "${says#*:}" | tr _ ' ')"
    grep -qF "$text" "$work/err" || why="$why; no \"$text\""
  fi
  if [ -n "$why" ]; then
    printf 'FAIL %s: %s; standard error:\n' "$name" "$why"
    head -c 400 "$work/err"
    echo
    failed=1
  else
    printf 'ok %s: %s\n' "$name" "$(head -n 1 "$work/err")"
  fi
done
exit $failed
