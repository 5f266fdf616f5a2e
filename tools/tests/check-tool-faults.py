#!/usr/bin/env python3
"""The tools' refusals of what they read, each beside a call that succeeds.

    check-tool-faults.py [--display] NAME=PROGRAM... [source=REPO_ROOT]

Every case runs a tool in a folder of its own and checks its exit status,
a piece of its standard error and what it left on disk: a name read from
an input that would leave the output folder, a NUL byte in a text input, a
file of zeros given as an archive, a count line of the content source after
the records it bounds, a line ended by CR LF, and the statuses and messages
of wrong values. With --display only the drawing tools' cases run (they need
a window).
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

failures = []


def fail(case, why):
    failures.append(f"{case}: {why}")


def run(tools, work, argv, stdin=None):
    argv = [tools.get(a[1:], a) if a.startswith("@") else a for a in argv]
    done = subprocess.run(argv, cwd=work, capture_output=True, timeout=120, stdin=subprocess.DEVNULL)
    return done.returncode, done.stdout.decode("latin-1"), done.stderr.decode("latin-1")


def expect(case, tools, work, argv, status, says=None, absent=(), present=()):
    """Runs argv (an "@NAME" word is the tool NAME) in `work`; checks the status,
    that stderr holds `says`, and which paths are (not) there afterwards."""
    code, out, err = run(tools, work, argv)
    if code != status:
        fail(case, f"status {code}, not {status}; stderr: {err.strip()[:400]}")
    if says is not None and says not in err:
        fail(case, f"stderr lacks {says!r}: {err.strip()[:400]}")
    for path in absent:
        if os.path.lexists(os.path.join(work, path)):
            fail(case, f"{path} was written")
    for path in present:
        if not os.path.exists(os.path.join(work, path)):
            fail(case, f"{path} is missing")
    return out, err


def write(work, name, data):
    path = os.path.join(work, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())
    return path


def sound_table(names):
    """A sound table as the managers read it: the index table (record i at
    position i), the record count, 60-byte records {index, 0, name[40],
    volume, 0, 0}."""
    out = struct.pack("<I", len(names)) + b"".join(struct.pack("<I", i) for i in range(len(names)))
    out += struct.pack("<I", len(names))
    for i, name in enumerate(names):
        out += struct.pack("<ii40siii", i, 0, name.encode(), 100, 0, 0)
    return out


def names_of_sounds(tools, work):
    # A record's name is a file name in OUTDIR: a path out of it, or no name,
    # is refused by the record and nothing is written anywhere.
    for case, names, says in [
        ("escaping name", ["snd_ok", "../../escaped"], 'sound 1: the name "../../escaped" is no plain file name'),
        ("empty name", ["", "snd_ok"], 'sound 0: the name "" is no plain file name'),
        ("hidden name", [".wav"], 'sound 0: the name ".wav" is no plain file name'),
    ]:
        folder = tempfile.mkdtemp(dir=work)
        write(folder, "table.bin", sound_table(names))
        expect(f"soundwriter: {case}", tools, folder, ["@soundwriter", "wavs", "table.bin", "a/b/out"], 1, says,
               absent=["a", "escaped.wav", "a/escaped.wav"])
    folder = tempfile.mkdtemp(dir=work)
    write(folder, "table.bin", sound_table(["snd_a", "snd-b"]))
    expect("soundwriter: plain names", tools, folder, ["@soundwriter", "wavs", "table.bin", "out"], 0,
           present=["out/snd_a.wav", "out/snd-b.wav"])


def text_inputs(tools, work):
    # A NUL byte in a text is refused by its line (a C-string reader took
    # "1\0\0\01 12" for "1 12"); an object on a second line of the events
    # text is refused by both lines.
    for case, tool, text, says in [
        ("events NUL", ["@collisiondata", "events"], b"3: 4\n10: 1\0\0\x001 12\n", "in.txt:2: a NUL byte"),
        ("masks NUL", ["@collisiondata", "masks"], b"sprite 1\n#.\0\n", "in.txt:2: a NUL byte"),
        ("object twice", ["@collisiondata", "events"], b"3: 4\n5: 6\n3: 7\n",
         "line 3: object 3 again (first on line 1)"),
        ("wadpack list NUL", ["@wadpack", "out.bin", "@in.txt"], b"a=in.txt\nb\0=in.txt\n", "in.txt:2: a NUL byte"),
        ("content source NUL", ["@vgame-content"], b"language English -\nrooms 2 64\x0064 64\n", "in.txt:2: a NUL byte"),
    ]:
        folder = tempfile.mkdtemp(dir=work)
        write(folder, "in.txt", text)
        argv = tool + (["in.txt", "out.bin"] if tool[0] != "@wadpack" else [])
        expect(f"{case}", tools, folder, argv, 1, says, absent=["out.bin"])
    folder = tempfile.mkdtemp(dir=work)
    shutil.copytree(os.path.join(tools["source"], "tools/qrbpack/example"), os.path.join(folder, "src"))
    lines = open(os.path.join(folder, "src/manifest.xml"), "rb").read().split(b"\n")
    lines[1] += b"\0"
    write(folder, "src/manifest.xml", b"\n".join(lines))
    expect("manifest NUL", tools, folder, ["@qrbpack", "src", "out.qrb"], 1, "manifest.xml:2: a NUL byte",
           absent=["out.qrb"])
    folder = tempfile.mkdtemp(dir=work)
    write(folder, "in.txt", "3: 4, 5\n7:\n")
    expect("events without a fault", tools, folder, ["@collisiondata", "events", "in.txt", "out.bin"], 0,
           present=["out.bin"])


def archives(tools, work):
    # A file of zeros is no archive, for every reader of archives; a real
    # archive without tables is one.
    folder = tempfile.mkdtemp(dir=work)
    write(folder, "zeros.wad", bytes(64))
    scenario = os.path.join(tools["source"], "tools/gamesim/scenarios/kill-products.sim")
    header = "no valid archive header"
    for case, argv, status in [
        ("wadpack --list", ["@wadpack", "--list", "zeros.wad"], 1),
        ("tablewriter --list", ["@tablewriter", "--list", "zeros.wad"], 1),
        ("gamesim --pack", ["@gamesim", "--pack", "zeros.wad", scenario], 2),
    ]:
        out, err = expect(f"zeros: {case}", tools, folder, argv, status, "zeros.wad")
        if header not in err:
            fail(f"zeros: {case}", f"not refused as no archive: {err.strip()[:300]}")
        if "refused (" in out:
            fail(f"zeros: {case}", "listed as an empty archive")
    write(folder, "one.txt", "x")
    expect("an archive of one entry", tools, folder, ["@wadpack", "one.wad", "one.txt"], 0, present=["one.wad"])
    _, _, err = run(tools, folder, ["@tablewriter", "--list", "one.wad"])
    if header in err:
        fail("an archive of one entry", "refused as no archive")


SMALL_SOURCE = "rooms 3 320 240\nsprites 4 16 16\nfonts 2\nsounds 1\ntexts 0 3\nlanguage English -\n"


def content_counts(tools, work):
    # A count line after the records it bounds, or a value a division uses,
    # is refused by its line, and nothing is written.
    view = "0 0 640 360 0 0 1365 768"
    for case, lines, says in [
        ("narrow rooms", ["language English -", "rooms 176 16 720"], "src.txt:2: malformed or out of range"),
        ("sprites after a sprite", ["language English -", "sprite 1400 16 16 2", "sprites 10 16 16"],
         "src.txt:3: the sprites line comes after line 2"),
        ("rooms after a view", ["language English -", f"view 150 {view}", "rooms 10 1280 720"],
         "src.txt:3: the rooms line comes after line 2"),
        ("rooms after an instance", ["language English -", "instance 150 190001 6 10 10", "rooms 10 1280 720"],
         "src.txt:3: the rooms line comes after line 2"),
        ("rooms after the order", ["language English -", "order 150", "rooms 10 1280 720"],
         "src.txt:3: the rooms line comes after line 2"),
        ("sprites after an object's sprite", ["language English -", "object 4 sprite 30", "sprites 10 16 16"],
         "src.txt:3: the sprites line comes after line 2"),
        ("fonts after a placeholder screen",
         ["language English -", "texts 0 9", 'text 3 "A"', "placeholder 125 3 30 3 30", "fonts 3"],
         "src.txt:5: the fonts line comes after line 4"),
    ]:
        folder = tempfile.mkdtemp(dir=work)
        write(folder, "src.txt", "\n".join(lines) + "\n")
        expect(f"content: {case}", tools, folder, ["@vgame-content", "src.txt", "out"], 1, says, absent=["out"])
    folder = tempfile.mkdtemp(dir=work)
    write(folder, "src.txt", SMALL_SOURCE + f"sprite 1 8 8 2\nview 0 {view}\norder 2\nrooms 3 320 240\n")
    expect("content: counts before the records", tools, folder, ["@vgame-content", "src.txt", "out"], 1,
           "src.txt:10: the rooms line comes after line 8")
    write(folder, "good.txt", SMALL_SOURCE + f"sprite 1 8 8 2\nview 0 {view}\norder 2\n")
    expect("content: the records after their counts", tools, folder, ["@vgame-content", "good.txt", "good"], 0,
           present=["good/GL/velmora_rooms.bin"])


def same_files(case, a, b):
    """The files a and b, or every file of the folder a and its peer under b, hold the same bytes."""
    if os.path.isfile(a):
        if not os.path.isfile(b) or open(a, "rb").read() != open(b, "rb").read():
            fail(case, f"{os.path.basename(b)} differs from {os.path.basename(a)}")
        return
    for root, _, files in os.walk(a):
        for name in files:
            left = os.path.join(root, name)
            right = os.path.join(b, os.path.relpath(left, a))
            if not os.path.exists(right) or open(left, "rb").read() != open(right, "rb").read():
                fail(case, f"{os.path.relpath(left, a)} differs")


def crlf(tools, work):
    # A text with CR LF line ends is read as the same text with LF ends.
    source = tools["source"]
    folder = tempfile.mkdtemp(dir=work)
    text = SMALL_SOURCE + 'text 1 "One"\nsprite 1 8 8 2\n'
    write(folder, "lf.txt", text)
    write(folder, "crlf.txt", text.replace("\n", "\r\n"))
    expect("crlf: content", tools, folder, ["@vgame-content", "lf.txt", "lf"], 0)
    expect("crlf: content", tools, folder, ["@vgame-content", "crlf.txt", "crlf"], 0)
    same_files("crlf: content", os.path.join(folder, "lf"), os.path.join(folder, "crlf"))
    scenario = open(os.path.join(source, "tools/gamesim/scenarios/kill-products.sim"), "rb").read()
    write(folder, "lf.sim", scenario)
    write(folder, "crlf.sim", scenario.replace(b"\n", b"\r\n"))
    lf, crlf_out = (run(tools, folder, ["@gamesim", name]) for name in ("lf.sim", "crlf.sim"))
    if lf[0] != 0 or crlf_out[:2] != lf[:2]:
        fail("crlf: gamesim", f"status {crlf_out[0]}, {lf[0]}; {crlf_out[2].strip()[:300]}")
    code = open(os.path.join(source, "Software/Code/generated/data/creation-code.txt"), "rb").read()
    write(folder, "lf-code.txt", code)
    write(folder, "crlf-code.txt", code.replace(b"\n", b"\r\n"))
    for name in ("lf", "crlf"):
        expect(f"crlf: vgame-tablegen {name}", tools, folder,
               ["@vgame-tablegen", "--creation", f"{name}-code.txt", f"{name}.cpp"], 0)
    same_files("crlf: vgame-tablegen", os.path.join(folder, "lf.cpp"), os.path.join(folder, "crlf.cpp"))


def statuses(tools, work):
    source = tools["source"]
    picture = os.path.join(source, "tools/qrbpack/example/images/ball.bmp")
    folder = tempfile.mkdtemp(dir=work)
    write(folder, "content.txt", SMALL_SOURCE)
    expect("content folder", tools, folder, ["@vgame-content", "content.txt", "dir"], 0)
    write(folder, "entry.txt", "x")
    for case, argv, status, says, absent in [
        # A wrong value is a wrong call (status 2), written nowhere.
        ("atlaspack --side 100", ["@atlaspack", "content", "dir", "p.txt", "--side", "100"], 2, "usage:",
         ["dir/pictures.list"]),
        ("atlaspack font size 0", ["@atlaspack", "font", "o.kavex", "o.fnt", "Sans", "0"], 2, "usage:", ["o.fnt"]),
        # A face fontconfig has no family of is no matching font.
        ("atlaspack no such face", ["@atlaspack", "font", "o.kavex", "o.fnt", "NoSuchFontFace", "12"], 1,
         'no font matches "NoSuchFontFace"', ["o.fnt", "o.kavex"]),
        ("atlaspack one name twice", ["@atlaspack", "atlas", "o.kavex", f"a={picture}", f"a={picture}:2"], 1,
         "the sprite a is given twice", ["o.kavex"]),
        ("wadpack entry without a name", ["@wadpack", "o.wad", "entry.txt", "=entry.txt"], 1,
         "an entry needs a name", ["o.wad"]),
        ("engine-bindings missing root", ["@engine-bindings", "no-such-root", "o.inc", "entry.txt"], 2,
         "no-such-root: not a folder", ["o.inc"]),
    ]:
        write(folder, "p.txt", "size 12\n")
        expect(case, tools, folder, argv, status, says, absent=absent)
    for line in ["font 0 1x2", "font 0 12zz"]:
        write(folder, "p.txt", line + "\n")
        expect(f"atlaspack {line!r}", tools, folder, ["@atlaspack", "content", "dir", "p.txt"], 1,
               "p.txt:1: malformed or out of range", absent=["dir/pictures.list"])
    for case, argv in [
        ("atlaspack a face by its family", ["@atlaspack", "font", "o.kavex", "o.fnt", "DejaVu Sans", "12"]),
        ("atlaspack a generic face", ["@atlaspack", "font", "o.kavex", "o.fnt", "monospace:bold", "12"]),
        ("atlaspack --side 512 and a font line", ["@atlaspack", "content", "dir", "p.txt", "--side", "512"]),
    ]:
        write(folder, "p.txt", "face DejaVu Sans\nsize 12\nfont 0 12 DejaVu Sans:bold\n")
        expect(case, tools, folder, argv, 0)
    # A damaged package is named before the loader's own lines.
    expect("qrbpack build", tools, folder,
           ["@qrbpack", os.path.join(source, "tools/qrbpack/example"), "game.qrb"], 0)
    data = open(os.path.join(folder, "game.qrb"), "rb").read()
    write(folder, "cut.qrb", data[: len(data) // 2])
    _, err = expect("qrbpack --list cut", tools, folder, ["@qrbpack", "--list", "cut.qrb"], 1,
                    "qrbpack: the package cut.qrb could not be loaded")
    # A file name becomes a C++ literal that holds it.
    write(folder, "root/we\"ird\x01.cpp", 'PUniqueTypeIDGenerator<int>::GetTypeID("Weird")\n')
    expect("engine-bindings odd name", tools, folder,
           ["@engine-bindings", "root", "o.inc", "root/we\"ird\x01.cpp"], 0)
    table = open(os.path.join(folder, "o.inc")).read()
    if '"we\\"ird\\001.cpp"' not in table:
        fail("engine-bindings odd name", f"the file's literal: {table.strip()[-200:]}")


def drawings(tools, work):
    # A picture that cannot be written is named once, with the reason.
    for tool in ("render-quad", "render-sprites", "scene2d"):
        folder = tempfile.mkdtemp(dir=work)
        _, err = expect(f"{tool}: no folder", tools, folder, [f"@{tool}", "no/x.ppm"], 1, "cannot write no/x.ppm")
        if err.count("no/x.ppm") != 1:
            fail(f"{tool}: no folder", f"the name is not shown once: {err.strip()[:300]}")


def main():
    args = sys.argv[1:]
    display = "--display" in args
    tools = dict(a.split("=", 1) for a in args if "=" in a)
    work = tempfile.mkdtemp(prefix="tool-faults-")
    try:
        groups = [drawings] if display else [names_of_sounds, text_inputs, archives, content_counts, crlf, statuses]
        for group in groups:
            group(tools, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for f in failures:
        print("FAIL: " + f)
    print(f"tool faults: {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
