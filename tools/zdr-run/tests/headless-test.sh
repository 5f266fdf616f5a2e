#!/bin/sh
# The headless tools load no window toolkit: the web view is a library of its
# own, loaded only by programs that make one. With --no-video they load no
# video library either: pictures are decoded by a library loaded with the
# first picture, the window belongs to the display layer.
# Usage: headless-test.sh [--no-video] [--no-sound] [--no-fonts] [--no-cxx-runtime] <program>...
pattern='libgtk|libgdk|libwebkit|libjavascriptcore'
what='a window toolkit'
# Each option forbids one more kind of library at start: --no-video a video
# library (the window belongs to the display layer), --no-sound a sound
# library (the sound calls load it with the first sound made), --no-fonts a
# font library (system fonts load fontconfig and FreeType with the first one
# made), --no-cxx-runtime a shared C++ runtime (the program and the libraries
# it loads at start have theirs linked in).
while :; do
    case "$1" in
    --no-video) more='libSDL' kind='a video library' ;;
    --no-sound) more='libTarvoSound|libopenal' kind='a sound library' ;;
    --no-fonts) more='libfontconfig|libfreetype' kind='a font library' ;;
    --no-cxx-runtime) more='libstdc\+\+|libgcc_s' kind='a shared C++ runtime' ;;
    *) break ;;
    esac
    pattern="$pattern|$more"
    what="$what, or $kind"
    shift
done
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
