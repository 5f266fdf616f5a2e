#!/bin/sh
# The runner's libraries below the display layer call no SDL: the game
# window, its events and its pictures are the display layer's. Fails when an
# archive given has an undefined SDL or SDL_image function.
# Usage: no-sdl-calls.sh <nm> <archive>...
nm_tool=$1
shift
status=0
for archive in "$@"; do
    if ! symbols=$("$nm_tool" -u "$archive"); then
        echo "FAIL: $nm_tool -u $archive"
        status=1
        continue
    fi
    found=$(printf '%s\n' "$symbols" | awk '{ print $NF }' | grep -E '^(SDL_|IMG_)' | sort -u)
    if [ -n "$found" ]; then
        echo "FAIL: $archive calls SDL:"
        printf '%s\n' "$found"
        status=1
    fi
done
exit $status
