#!/bin/sh
# The compiler launcher: CCACHE COMPILER ARGS... runs the compile through the
# compiler cache, except the compile that writes a precompiled header
# (`-x c++-header`), which runs the compiler itself. The cache takes a compile
# given `-include H` while an H.gch lies beside H for one that uses that
# header, and keys it on the old .gch instead of on the headers H includes:
# after a change of one of them the rebuilt .gch could be an old one (made in
# another checkout sharing the cache), and every file compiled with it would
# see the changed header twice.
ccache=$1
shift
for a in "$@"; do
  case "$a" in
    c++-header|c-header) exec "$@" ;;
  esac
done
exec "$ccache" "$@"
