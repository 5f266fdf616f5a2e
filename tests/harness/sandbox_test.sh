#!/bin/sh
# sandbox_test.sh RUN-TEST: a command run by the harness finds every user
# folder (home, data, configuration, cache, state, temporary files) inside
# its own fresh folder, even when the caller's environment names others
# (Mesa's shader cache folder included), and the folder is gone afterwards.
set -u
run=$1
out=$(mktemp)
trap 'rm -f "$out"' EXIT
XDG_CACHE_HOME=/nonexistent/cache XDG_STATE_HOME=/nonexistent/state MESA_SHADER_CACHE_DIR=/nonexistent/mesa \
MESA_GLSL_CACHE_DIR=/nonexistent/glsl "$run" -- sh -c '
  failed=0
  for v in HOME XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_STATE_HOME TMPDIR; do
    eval "d=\${$v-}"
    case "$d" in
      "$KX_TEST_SANDBOX"/*) [ -d "$d" ] || { echo "FAIL $v=$d is no folder"; failed=1; } ;;
      *) echo "FAIL $v=$d lies outside $KX_TEST_SANDBOX"; failed=1 ;;
    esac
  done
  for v in MESA_SHADER_CACHE_DIR MESA_GLSL_CACHE_DIR; do
    eval "set=\${$v+yes}"
    [ -z "$set" ] || { echo "FAIL $v is still set"; failed=1; }
  done
  echo "$KX_TEST_SANDBOX"
  exit $failed' > "$out"
status=$?
cat "$out"
sandbox=$(tail -n 1 "$out")
[ $status -eq 0 ] || exit 1
[ -n "$sandbox" ] && [ ! -e "$sandbox" ] || { echo "FAIL $sandbox is left behind"; exit 1; }

# A harness killed as CTest kills a test past its time limit (SIGKILL, no
# trap runs) leaves no folder either.
: > "$out"
# The sleeper's id, then the folder (a line of its own: its path may hold
# spaces).
"$run" -- sh -c 'printf "%s\n%s\n" "$$" "$KX_TEST_SANDBOX" > "$1"; exec sleep 60' sh "$out" > /dev/null 2>&1 &
harness=$!
for _ in $(seq 1 100); do [ "$(wc -l < "$out")" -ge 2 ] && break; sleep 0.1; done
{ read -r sleeper; read -r killed; } < "$out"
[ -n "$killed" ] && [ -d "$killed" ] || { echo "FAIL the killed run's folder was not made"; exit 1; }
kill -KILL "$harness"
kill -KILL "$sleeper" 2>/dev/null
for _ in $(seq 1 100); do [ -e "$killed" ] || break; sleep 0.1; done
[ ! -e "$killed" ] || { echo "FAIL $killed is left behind by a killed run"; exit 1; }
echo "every user folder lies in the test's own folder, removed on a kill too"
