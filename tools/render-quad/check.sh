#!/bin/sh
# render-quad's check: the five probes and the image size.
set -e
tool="$1"
out="$TMPDIR/quad.ppm"
# Log lines of the engine share stdout with the probes.
"$tool" "$out" > "$TMPDIR/output.txt"
grep -E '^[0-9]+ [0-9]+ [0-9]+ [0-9]+ [0-9]+$' "$TMPDIR/output.txt" > "$TMPDIR/probes.txt"
printf '24 24 255 0 0\n40 24 0 128 0\n24 40 0 0 255\n40 40 255 128 255\n4 4 32 32 32\n' > "$TMPDIR/expected.txt"
cmp "$TMPDIR/expected.txt" "$TMPDIR/probes.txt" || { cat "$TMPDIR/probes.txt"; exit 1; }
test "$(wc -c < "$out")" -eq 12301
