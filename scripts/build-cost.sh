#!/usr/bin/env bash
# What the build costs, by folder, by target and by unit: configures a folder
# of its own with Ninja and the compiler cache off (the flags of
# scripts/configure.sh), builds it from scratch with N jobs through a timing
# launcher (scripts/build-cost/time-step.sh) and prints the report
# (docs/benchmarks.md, "Build cost").
#   scripts/build-cost.sh [-j N] [-B DIR] [--target T]... [-- CMAKE_ARGS...]
#   scripts/build-cost.sh --report DIR     the report of a folder built before
# Defaults: 4 jobs, folder build-cost/. Needs ninja and python3.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs=4 dir="$root/build-cost" targets=() report_only=
while [ $# -gt 0 ]; do
  case "$1" in
    -j) jobs="$2"; shift 2 ;;
    -B) dir="$2"; shift 2 ;;
    --target) targets+=(--target "$2"); shift 2 ;;
    --report) report_only=1; dir="$2"; shift 2 ;;
    --) shift; break ;;
    *) echo "build-cost.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
mkdir -p "$dir"; dir="$(cd "$dir" && pwd)"
if [ -z "$report_only" ]; then
  command -v ninja >/dev/null || { echo "build-cost.sh: needs ninja" >&2; exit 1; }
  rm -rf "$dir"; mkdir -p "$dir"
  launcher="$root/scripts/build-cost/time-step.sh;$dir/steps.log"
  "$root/scripts/configure.sh" "$dir" "" -G Ninja -DKX_CCACHE=OFF \
    "-DCMAKE_C_COMPILER_LAUNCHER=$launcher" "-DCMAKE_CXX_COMPILER_LAUNCHER=$launcher" \
    "-DCMAKE_C_LINKER_LAUNCHER=$launcher" "-DCMAKE_CXX_LINKER_LAUNCHER=$launcher" "$@" >"$dir/configure.log"
  : >"$dir/steps.log"
  start=$(date +%s.%N)
  cmake --build "$dir" -j "$jobs" "${targets[@]}" >"$dir/build.log"
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" -v j="$jobs" 'BEGIN{printf "%.1f %s\n", e-s, j}' >"$dir/wall.txt"
fi
exec python3 "$root/scripts/build-cost/report.py" "$root" "$dir"
