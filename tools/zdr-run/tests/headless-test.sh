#!/bin/sh
# The headless tools load no window toolkit: the web view is a library of its
# own, loaded only by programs that make one.
# Usage: headless-test.sh <program>...
status=0
for program in "$@"; do
    if ! libraries=$(ldd "$program"); then
        echo "FAIL: ldd $program"
        status=1
        continue
    fi
    found=$(printf '%s\n' "$libraries" | grep -E 'libgtk|libgdk|libwebkit|libjavascriptcore')
    if [ -n "$found" ]; then
        echo "FAIL: $program loads a window toolkit:"
        printf '%s\n' "$found"
        status=1
    fi
done
exit $status
