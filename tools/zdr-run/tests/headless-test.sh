#!/bin/sh
# The headless tools load no window toolkit: the web view is a library of its
# own, loaded only by programs that make one. With --no-video they load no
# video library either: pictures are decoded by a library loaded with the
# first picture, the window belongs to the display layer.
# Usage: headless-test.sh [--no-video] [--no-sound] [--no-fonts] [--no-cxx-runtime] <program>...
pattern='libgtk|libgdk|libwebkit|libjavascriptcore'
what='a window toolkit'
if [ "$1" = "--no-video" ]; then
    pattern="$pattern|libSDL"
    what='a window toolkit or a video library'
    shift
fi
# With --no-sound (after --no-video) no sound library either: the sound calls
# load it with the first sound made.
if [ "$1" = "--no-sound" ]; then
    pattern="$pattern|libTarvoSound|libopenal"
    what="$what, or a sound library"
    shift
fi
# With --no-fonts (after those) no font library either: system fonts load
# fontconfig and FreeType with the first one made.
if [ "$1" = "--no-fonts" ]; then
    pattern="$pattern|libfontconfig|libfreetype"
    what="$what, or a font library"
    shift
fi
# With --no-cxx-runtime (last) no shared C++ runtime either: the program and
# the libraries it loads at start have theirs linked in.
if [ "$1" = "--no-cxx-runtime" ]; then
    pattern="$pattern|libstdc\+\+|libgcc_s"
    what="$what, or a shared C++ runtime"
    shift
fi
status=0
for program in "$@"; do
    if ! libraries=$(ldd "$program"); then
        echo "FAIL: ldd $program"
        status=1
        continue
    fi
    found=$(printf '%s\n' "$libraries" | grep -E "$pattern")
    if [ -n "$found" ]; then
        echo "FAIL: $program loads $what:"
        printf '%s\n' "$found"
        status=1
    fi
done
exit $status
