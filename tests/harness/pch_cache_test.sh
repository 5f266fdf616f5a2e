#!/bin/sh
# Two checkouts sharing one compiler cache, each with a precompiled header
# that includes h.h, and a source that includes h.h again: after h.h changes
# in one and then in the other, the other's precompiled header must be made
# from its own h.h (else its source sees h.h twice, "redefinition of struct
# S"). Built with the project's launcher and its cache settings, on a
# private cache, in ccache's depend mode (the configuration's) and in its
# direct mode (what it falls back to for a compile without -MD).
# Arguments: LAUNCHER CMAKE. Skipped (77) without ccache.
set -u
launcher=$1
cmake=$2
ccache=$(command -v ccache) || { echo "no ccache: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export CCACHE_DIR="$work/cache"
header() { printf '#pragma once\nstruct S { int a; %s };\n' "$2" > "$work/$1/h.h"; }
build() {
  "$cmake" -S "$work/$1" -B "$work/$1/build" -DCMAKE_CXX_COMPILER_LAUNCHER="env;CCACHE_BASEDIR=$work/$1;CCACHE_NOHASHDIR=true;CCACHE_INODECACHE=true;${depend}CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;sh;$launcher;$ccache" > /dev/null &&
  "$cmake" --build "$work/$1/build" > "$work/$1.log" 2>&1 ||
    { echo "FAIL: checkout $1 does not build (${depend:-direct mode}):"; grep -m 3 error "$work/$1.log"; exit 1; }
}
for depend in "CCACHE_DEPEND=true;" ""; do
  rm -rf "$work/src" "$work/a" "$work/b" "$CCACHE_DIR"
  mkdir "$work/src"
  cat > "$work/src/CMakeLists.txt" <<'CM'
cmake_minimum_required(VERSION 3.16)
project(p CXX)
add_executable(m main.cpp)
target_include_directories(m PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_precompile_headers(m PRIVATE <h.h>)
CM
  printf '#include "h.h"\nint main() { S s{}; return s.a; }\n' > "$work/src/main.cpp"
  header src ""
  cp -r "$work/src" "$work/a"
  cp -r "$work/src" "$work/b"
  build a; build b
  header a "int b;"; build a
  header b "int c;"; build b
  header a "int longer_name;"; build a
  printf '#include "h.h"\nint main() { S s{}; return s.c; }\n' > "$work/b/main.cpp"; build b
done
echo "precompiled headers through the shared cache: ok"
