#!/bin/sh
# atlaspack on damaged pictures: a picture declaring more than 4096 a side is
# refused from its declared size, before any pixel is made (the run is held
# to 1 GiB of address space, where a 65535 x 65535 picture needs 16 GiB), a
# picture cut short is refused by its rows, each with status 1 and one line
# naming the file escaped; nothing is written. A whole picture still packs.
# A QuickTime image (which tells its size only once the picture inside it is
# decoded) is refused by its kind, alone or inside an icon family, and the
# tool bounds its own address space (read by LIMIT-PROBE, a library
# preloaded into it; "-" skips that, as in the sanitizers' builds).
# Arguments: ATLASPACK [LIMIT-PROBE].
set -u
atlaspack=$1 probe=${2:--}
dir=$(mktemp -d)
probes=
trap 'rm -rf "$dir" $probes' EXIT
# The loader splits LD_PRELOAD at spaces and colons: a probe whose path holds
# one (a checkout in "~/my games") is preloaded from a copy in a folder of
# /tmp.
case $probe in
  *[' :']*)
    probes=$(mktemp -d /tmp/kx-probe.XXXXXX)
    cp "$probe" "$probes/probe.so"
    probe=$probes/probe.so ;;
esac
failed=0

# Rows: FILE STATUS TEXT (the refusal is "atlaspack: FILE: TEXT").
printf 'P6\n65535 65535\n255\n' > "$dir/wide.ppm"
head -c 45 /dev/zero >> "$dir/wide.ppm"                            # 64 bytes in all
printf 'P6\n20000 20000\n255\n' > "$dir/mid.ppm"
printf 'P5\n4 40000\n255\n' > "$dir/tall.pgm"
printf '\211PNG\r\n\032\n\000\000\000\015IHDR\000\000\377\377\000\000\377\377\010\002\000\000\000\071\147\116\007\000\000\000\010IDAT' > "$dir/wide.png"
printf 'BMF\000\000\000\000\000\000\0006\000\000\000(\000\000\000\377\377\000\000\377\377\000\000\001\000\030\000\000\000\000\000\020' > "$dir/wide.bmp"
head -c 19 /dev/zero >> "$dir/wide.bmp"
printf 'GIF89a\377\377\377\377\200\000\000\000\000\000\377\377\377,\000\000\000\000\377\377\377\377\000\002\002D\001\000;' > "$dir/wide.gif"
printf '/* XPM */\nstatic char *x[] = {\n"65535 65535 1 1",\n"a c #000000",\n"a"\n};\n' > "$dir/wide.xpm"
# An X pixmap whose header follows a comment holding a string; an icon family
# holding a GIF of 20000 x 20000 (its loader decodes it whole before it tells
# any size); a 16 x 16 scalable picture holding that GIF as a data address.
printf '/* XPM */\nstatic char *x[] = {\n/* "1 1 1 1" */\n"65535 65535 1 1",\n"a c #000000",\n"a"\n};\n' > "$dir/comment.xpm"
# QuickTime images: one holding a PNG of 20000 x 20000 (its loader decoded
# it whole, 1.2 GB, before it told the size), one holding an icon family
# holding a PNG of 32768 x 32768 (3.2 GB), and an icon family holding the
# first (asking that member its size decoded it).
png20k='\211PNG\015\012\032\012\000\000\000\015IHDR\000\000N \000\000N \010\002\000\000\000l\022\321n\000\000\000\013IDATx\234c\140\200\000\000\000\010\000\001\267Xs\225\000\000\000\000IEND\256B\140\202'
png32k='\211PNG\015\012\032\012\000\000\000\015IHDR\000\000\200\000\000\000\200\000\010\002\000\000\000K\036\064\050\000\000\000\013IDATx\234c\140\200\000\000\000\010\000\001\267Xs\225\000\000\000\000IEND\256B\140\202'
printf "\000\000\000Lidat$png20k" > "$dir/png.qtif"
printf "\000\000\000\134idaticns\000\000\000\124ic08\000\000\000\114$png32k" > "$dir/family.qtif"
printf "icns\000\000\000\134ic08\000\000\000\124\000\000\000\114idat$png20k" > "$dir/quicktime.icns"
printf 'neither a picture nor anything else\n' > "$dir/text.png"
gif20k='GIF89a\040N\040N\200\000\000\000\000\000\377\377\377,\000\000\000\000\040N\040N\000\002\002D\001\000;'
printf "icns\000\000\000\063ic08\000\000\000\053$gif20k" > "$dir/family.icns"
{ printf '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="16" height="16">'
  printf '<image width="16" height="16" xlink:href="data:image/gif;base64,%s"/></svg>\n' "$(printf "$gif20k" | base64 | tr -d '\n')"
} > "$dir/holds.svg"
printf 'P6\n4 4\n255\n0123456789' > "$dir/cut.ppm"                   # 10 of its 48 data bytes
printf 'P3\n2 2\n255\n1 2 3 4 5 6\n' > "$dir/cut-text.ppm"           # one of its two rows
printf 'BMf\000\000\000\000\000\000\0006\000\000\000(\000\000\000\004\000\000\000\004\000\000\000\001\000\030\000\000\000\000\0000' > "$dir/cut.bmp"
head -c 29 /dev/zero >> "$dir/cut.bmp"                              # 10 of its 48 pixel bytes
odd=$(printf '%s/odd\n\033name.ppm' "$dir")
cp "$dir/cut.ppm" "$odd"
oddShown=$(printf '%s/odd\\n\\x1bname.ppm' "$dir")
printf 'P6\n4 4\n255\n' > "$dir/whole.ppm"
head -c 48 /dev/zero >> "$dir/whole.ppm"
# A 2 x 1 PNG and an 8 x 8 JPEG, whole and without their last chunk or
# marker: their loaders fill what is missing (a JPEG's grey rest, an
# interlaced PNG's later passes) and say nothing.
printf '\211PNG\015\012\032\012\000\000\000\015IHDR\000\000\000\002\000\000\000\001\010\002\000\000\000{@\350\335\000\000\000\017IDATx\234c\370\317\300\300\360\237\001\000\007\377\001\377\001\177\211\247\000\000\000\000IEND\256B`\202' > "$dir/whole.png"
head -c 60 "$dir/whole.png" > "$dir/no-end.png"
printf '\377\330\377\340\000\020JFIF\000\001\001\000\000\001\000\001\000\000\377\333\000C\000\003\002\002\002\002\002\003\002\002\002\003\003\003\003\004\006\004\004\004\004\004\010\006\006\005\006\011\010\012\012\011\010\011\011\012\014\017\014\012\013\016\013\011\011\015\021\015\016\017\020\020\021\020\012\014\022\023\022\020\023\017\020\020\020\377\300\000\013\010\000\010\000\010\001\001\021\000\377\304\000\024\000\001\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\003\377\304\000\024\020\001\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\377\332\000\010\001\001\000\000?\000\047\377\331' > "$dir/whole.jpg"
head -c 157 "$dir/whole.jpg" > "$dir/no-end.jpg"
# A 1 x 1 icon and an animated cursor of it, whole and without the icon's
# mask (its loader takes the colours alone as the whole picture).
printf '\000\000\001\000\001\000\001\001\000\000\001\000 \0000\000\000\000\026\000\000\000(\000\000\000\001\000\000\000\002\000\000\000\001\000 \000\000\000\000\000\010\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\020 0\377\000\000\000\000' > "$dir/whole.ico"
head -c 66 "$dir/whole.ico" > "$dir/no-mask.ico"
{ printf 'RIFF\212\000\000\000ACONanih$\000\000\000$\000\000\000\001\000\000\000\001\000\000\000\000\000\000\000\000\000\000\000'
  printf '\000\000\000\000\000\000\000\000\012\000\000\000\001\000\000\000LISTR\000\000\000framiconF\000\000\000'; cat "$dir/whole.ico"; } > "$dir/whole.ani"
head -c 142 "$dir/whole.ani" > "$dir/no-mask.ani"

check() {
  file=$1 shown=$2 want=$3 text=$4
  for mode in image atlas; do
    if [ "$mode" = image ]; then set -- image "$dir/out.kavex" "$file"; else set -- atlas "$dir/out.kavex" "sprA=$file"; fi
    # (A sanitizer's shadow memory needs more address space than the bound.)
    ( [ -n "${KX_TEST_SANITIZER:-}" ] || ulimit -v 1048576; "$atlaspack" "$@" ) > /dev/null 2> "$dir/err"
    status=$?
    lines=$(wc -l < "$dir/err")
    if [ "$status" -ne "$want" ] || { [ "$want" -ne 0 ] && { [ "$lines" -ne 1 ] || ! grep -qxF "atlaspack: $shown: $text" "$dir/err"; }; }; then
      printf 'FAIL %s %s: status %s (want %s), standard error:\n' "$mode" "$shown" "$status" "$want"
      head -c 400 "$dir/err"
      failed=1
    elif [ "$want" -ne 0 ] && [ -e "$dir/out.kavex" ]; then
      printf 'FAIL %s %s: wrote a cluster\n' "$mode" "$shown"
      failed=1
    else
      printf 'ok %s %s\n' "$mode" "$shown"
    fi
    rm -f "$dir/out.kavex"
  done
}

for row in "wide.ppm 65535 x 65535" "mid.ppm 20000 x 20000" "tall.pgm 4 x 40000" "wide.png 65535 x 65535" \
           "wide.bmp 65535 x 65535" "wide.gif 65535 x 65535" "wide.xpm 65535 x 65535" "comment.xpm 65535 x 65535" \
           "family.icns 20000 x 20000"; do
  set -- $row
  check "$dir/$1" "$dir/$1" 1 "$2 x $4, larger than 4096 a side"
done
check "$dir/cut.ppm" "$dir/cut.ppm" 1 "cut short: 0 of its 4 rows"
check "$dir/cut-text.ppm" "$dir/cut-text.ppm" 1 "cut short: 1 of its 2 rows"
check "$dir/cut.bmp" "$dir/cut.bmp" 1 "cut short: 0 of its 4 rows"
check "$odd" "$oddShown" 1 "cut short: 0 of its 4 rows"
check "$dir/no-end.png" "$dir/no-end.png" 1 "cut short: no end of the picture"
check "$dir/no-end.jpg" "$dir/no-end.jpg" 1 "cut short: no end of the picture"
check "$dir/no-mask.ico" "$dir/no-mask.ico" 1 "cut short: no end of the picture"
check "$dir/no-mask.ani" "$dir/no-mask.ani" 1 "cut short: no end of the picture"
check "$dir/holds.svg" "$dir/holds.svg" 1 \
  'a scalable picture holding pictures of its own (a "data:" address, or a reference or escape that may spell one) is not taken'
qtRefusal='a QuickTime image is not taken (its loader decodes the picture inside it before it tells its size)'
check "$dir/png.qtif" "$dir/png.qtif" 1 "$qtRefusal"
check "$dir/family.qtif" "$dir/family.qtif" 1 "$qtRefusal"
check "$dir/quicktime.icns" "$dir/quicktime.icns" 1 \
  'an icon family holding a QuickTime image is not taken (its loader decodes the picture inside it before it tells its size)'
check "$dir/text.png" "$dir/text.png" 1 \
  'not a picture of a kind the packer takes (PNG, JPEG, GIF, BMP, TGA, TIFF, PNM, ICO, ANI, XPM, ICNS, SVG)'
for whole in whole.ppm whole.png whole.jpg whole.ico whole.ani; do
  check "$dir/$whole" "$dir/$whole" 0 ""
done
# The tool's own bound: 1 GiB of address space, whatever the caller's limit
# above it; a lower limit of the caller's stays.
if [ "$probe" != - ]; then
  for row in "unlimited 1073741824" "4194304 1073741824" "524288 536870912"; do
    set -- $row
    rm -f "$dir/limit"
    ( ulimit -v "$1"; KX_LIMIT_PROBE="$dir/limit" LD_PRELOAD="$probe" "$atlaspack" image "$dir/out.kavex" "$dir/whole.png" ) \
      > /dev/null 2>&1
    if [ "$(cat "$dir/limit" 2>/dev/null)" = "$2" ]; then
      printf 'ok address space under a limit of %s KiB\n' "$1"
    else
      printf 'FAIL address space under a limit of %s KiB: %s (want %s)\n' "$1" "$(cat "$dir/limit" 2>/dev/null)" "$2"
      failed=1
    fi
    rm -f "$dir/out.kavex"
  done
fi
exit $failed
