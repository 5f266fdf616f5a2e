#!/usr/bin/env python3
"""The rules every tool keeps, walked for every tool through one table.

  check-rules.py STOP-AT-RENAME.so [--prepare=NAME WORD...]... SHAPE...

Each SHAPE is one call of a tool, its words split by spaces, with marks:

  @--@         where "--" stands when the paths begin with "-" (left out otherwise)
  @IN=PATH@    an input: PATH (a file or a folder) copied into the run's folder
  @OUT=NAME@   an output the tool writes into the run's folder (a file or a folder)
  @OUT=NAME<PATH@  an output folder the tool also reads: a copy of PATH at first
  NAME=@IN=PATH@, ...   a mark may stand inside a word

A PATH %NAME%/... is below the folder of the preparation NAME: its words
(%DIR% standing for that folder) run once before the calls, to make the
fixtures that one tool writes and another reads.

A shape is a call that succeeds (status 0), or, marked by a leading "!", a
wrong call (status 2, nothing written) once "--" stands in it: a switch's name
after "--" is no switch. For each call that succeeds the test checks:

  dash     with "--" before them, paths beginning with "-" are taken as they stand
  switch   each path that is a word of its own, given as "--bogus" (no "--"),
           is a wrong call (status 2) that writes nothing
  control  input names holding a line break and an escape byte, present and
           missing, bring no control byte to standard output or error
and for a shape with an output:
  signal   SIGTERM, SIGINT and SIGHUP over the old outputs, and SIGINT into an
           empty folder, raised when the first temporary would be renamed, end the
           tool by that signal and leave every output as it was, nothing else
           (nor anything in its TMPDIR)
  limit    under a file size limit the run fails with status 1 and "File too
           large", every output left as it was

The tools are run with a preloaded STOP-AT-RENAME.so for the signal cases.
"""
import hashlib
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile

MARK = re.compile(r"@(--|IN=[^@]+|OUT=[^@]+)@")
CONTROL = "c\n\x1b[31m"
failures = []


def fail(shape, case, why):
    failures.append(f"{shape}\n  {case}: {why}")


def snapshot(folder, skip):
    """Every path below `folder` but the inputs: its kind and its bytes' hash."""
    seen = {}
    for root, dirs, files in os.walk(folder):
        rel = os.path.relpath(root, folder)
        if rel != "." and rel.split(os.sep)[0] in skip:
            continue
        for d in dirs:
            path = os.path.normpath(os.path.join(rel, d))
            if path.split(os.sep)[0] not in skip:
                seen[path] = "folder"
        for f in files:
            path = os.path.normpath(os.path.join(rel, f))
            if path.split(os.sep)[0] in skip:
                continue
            with open(os.path.join(root, f), "rb") as handle:
                seen[path] = hashlib.sha1(handle.read()).hexdigest()
    return seen


def describe(before, after):
    added = sorted(set(after) - set(before))
    gone = sorted(set(before) - set(after))
    changed = sorted(p for p in before if p in after and before[p] != after[p])
    return f"added {added[:5]}, gone {gone[:5]}, changed {changed[:5]}"


class Call:
    """A shape made into arguments for one case."""

    def __init__(self, shape):
        self.shape = shape
        self.words = shape.split()
        self.inputs = [m.group(1)[3:] for w in self.words for m in MARK.finditer(w) if m.group(1).startswith("IN=")]
        self.writes = any("@OUT=" in w for w in self.words)

    def name(self, kind, value, style):
        base = os.path.basename(value.rstrip("/")) if kind == "IN" else value.partition("<")[0]
        prefix = {"plain": "", "dash": "-", "control": CONTROL}[style]
        return prefix + ("in-" if kind == "IN" else "") + base

    def arguments(self, style, bogus=None, missing=False):
        """The words for `style`; `bogus`: the index of the word given as a
        switch; `missing`: the inputs named but not there."""
        out = []
        for index, word in enumerate(self.words):
            if word == "@--@":
                if style == "dash":
                    out.append("--")
                continue
            if index == bogus:
                out.append("--bogus")
                continue

            def mark(m):
                kind, _, value = m.group(1).partition("=")
                name = self.name(kind, value, style)
                return name + "-missing" if missing and kind == "IN" else name

            out.append(MARK.sub(mark, word))
        return out

    def path_words(self):
        return [i for i, w in enumerate(self.words) if MARK.fullmatch(w) and w != "@--@"]

    def stage(self, folder, style):
        """The inputs copied into `folder` under the style's names, and the
        outputs that start as copies; the inputs' names."""
        names = set()
        for value in self.inputs:
            name = self.name("IN", value, style)
            copy(value, os.path.join(folder, name))
            names.add(name)
        for w in self.words:
            for m in MARK.finditer(w):
                kind, _, value = m.group(1).partition("=")
                if kind == "OUT" and "<" in value:
                    copy(value.partition("<")[2], os.path.join(folder, self.name(kind, value, style)))
        return names


def copy(source, target):
    if os.path.isdir(source):
        shutil.copytree(source, target, dirs_exist_ok=True)
    else:
        shutil.copyfile(source, target)


def run(words, folder, stop=None, limit=None, preload=None, scratch=None):
    env = dict(os.environ)
    if scratch is not None:
        env["TMPDIR"] = scratch
    if stop is not None:
        env["KX_STOP_SIGNAL"] = str(int(stop))
        env["LD_PRELOAD"] = preload
        # The sanitizers' runtime would insist on standing first.
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"

    def start():
        # As a user's shell starts it: the default actions of the signals
        # (Python ignores SIGXFSZ and SIGPIPE), and the limit asked for.
        for s in (signal.SIGXFSZ, signal.SIGPIPE, signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            signal.signal(s, signal.SIG_DFL)
        if limit is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

    done = subprocess.run(words, cwd=folder, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                          preexec_fn=start, timeout=120)
    return done.returncode, done.stdout + done.stderr


def control_bytes(text):
    return sorted({b for b in text if b < 0x20 and b not in (0x0a, 0x09) or b == 0x7f})


def check(shape, preload, scratch):
    wrong = shape.startswith("!")
    call = Call(shape[1:] if wrong else shape)
    tool = call.words[0]

    def fresh(style):
        folder = tempfile.mkdtemp(dir=scratch)
        return folder, call.stage(folder, style)

    if wrong:
        folder, inputs = fresh("dash")
        before = snapshot(folder, inputs)
        status, text = run([tool] + call.arguments("dash")[1:], folder)
        after = snapshot(folder, inputs)
        if status != 2 or after != before:
            fail(shape, "wrong call", f"status {status}, {describe(before, after)}: {text[-300:]!r}")
        return

    # The call as it stands, plain names: the old outputs of the later cases.
    folder, inputs = fresh("plain")
    status, text = run([tool] + call.arguments("plain")[1:], folder)
    if status != 0:
        fail(shape, "plain", f"status {status}: {text[-400:]!r}")
        return
    old = snapshot(folder, inputs)

    # "--" and paths that begin with "-".
    dash, dash_inputs = fresh("dash")
    status, text = run([tool] + call.arguments("dash")[1:], dash)
    if status != 0:
        fail(shape, "dash", f"status {status}: {text[-400:]!r}")
    elif call.writes and snapshot(dash, dash_inputs) == snapshot(fresh("dash")[0], dash_inputs):
        fail(shape, "dash", "nothing written")

    # A switch where a path stands.
    for index in call.path_words():
        empty, empty_inputs = fresh("plain")
        before = snapshot(empty, empty_inputs)
        status, _ = run([tool] + call.arguments("plain", bogus=index)[1:], empty)
        after = snapshot(empty, empty_inputs)
        if status != 2 or after != before:
            fail(shape, f"switch at word {index}", f"status {status}, {describe(before, after)}")

    # Control bytes in the input names, the inputs there and missing.
    if call.inputs:
        for missing in (False, True):
            odd, _ = fresh("control")
            status, text = run([tool] + call.arguments("control", missing=missing)[1:], odd)
            if control_bytes(text):
                fail(shape, "control" + (" (missing)" if missing else ""),
                     f"control bytes {control_bytes(text)} in {text[-300:]!r}")

    if not call.writes:
        return
    # A signal mid-write: over the old outputs, and into an empty folder.
    for stop, over_old in ((signal.SIGTERM, True), (signal.SIGINT, True), (signal.SIGHUP, True),
                           (signal.SIGINT, False)):
        if over_old:
            where, skip = folder, inputs
        else:
            where, skip = fresh("plain")
        before = snapshot(where, skip)
        own = tempfile.mkdtemp(dir=scratch)
        status, text = run([tool] + call.arguments("plain")[1:], where, stop=stop, preload=preload, scratch=own)
        after = snapshot(where, skip)
        if os.listdir(own):
            fail(shape, f"signal {stop.name}", f"left in its scratch folder: {os.listdir(own)[:5]}")
        if status != -stop:
            fail(shape, f"signal {stop.name}", f"status {status}, not ended by the signal: {text[-300:]!r}")
        if after != before:
            fail(shape, f"signal {stop.name}", describe(before, after))

    # A file size limit: the old outputs stay, the write is reported.
    own = tempfile.mkdtemp(dir=scratch)
    status, text = run([tool] + call.arguments("plain")[1:], folder, limit=1, scratch=own)
    after = snapshot(folder, inputs)
    if os.listdir(own):
        fail(shape, "limit", f"left in its scratch folder: {os.listdir(own)[:5]}")
    if status != 1 or b"File too large" not in text:
        fail(shape, "limit", f"status {status}: {text[-300:]!r}")
    if after != old:
        fail(shape, "limit", describe(old, after))


def main():
    preload, shapes = sys.argv[1], sys.argv[2:]
    preparations = [s[len("--prepare="):] for s in shapes if s.startswith("--prepare=")]
    shapes = [s for s in shapes if not s.startswith("--prepare=")]
    if not os.path.isfile(preload) or not shapes:
        print(__doc__, file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory() as scratch:
        folders = {}
        for preparation in preparations:
            name, *words = preparation.split()
            folders[name] = os.path.join(scratch, "prepared-" + name)
            os.mkdir(folders[name])
            words = [w.replace("%DIR%", folders[name]) for w in words]
            done = subprocess.run(words, cwd=folders[name], stdin=subprocess.DEVNULL, capture_output=True)
            if done.returncode != 0:
                failures.append(f"preparation {preparation}: status {done.returncode}: {done.stderr[-300:]!r}")
        for shape in shapes:
            for name, folder in folders.items():
                shape = shape.replace(f"%{name}%", folder)
            check(shape, os.path.abspath(preload), scratch)
    for f in failures:
        print("FAIL " + f)
    print(f"{len(shapes)} calls, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
