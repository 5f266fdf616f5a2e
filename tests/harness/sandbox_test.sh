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
echo "every user folder lies in the test's own folder"
