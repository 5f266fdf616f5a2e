#!/usr/bin/env python3
"""Runs the examples of the tools' READMEs as they are written.

  check-readme-examples.py SOURCE BUILD TOOL...

Every README of tools/ (tools/README.md and tools/*/README.md) is read for its
fenced blocks; the words after the opening fence say what a block is:

  console          a shell session. Each line "$ COMMAND" is run with sh from
                   the repository's root: a scratch folder of its own for each
                   block, holding a link to each of the tree's folders and
                   "build" to BUILD, so that what an example writes lands
                   there. TOOL... are on PATH. A command must end with status
                   0; the lines after it, up to the next command, are its
                   standard output, where "..." within a line stands for any
                   text and a line of "..." alone for any lines, none
                   included. "$ cat FILE" followed by lines writes FILE.
  gamesim [TRACE]  a scenario, run by gamesim. With TRACE (beside the README),
                   the block is the scenario TRACE names with ".sim" for
                   ".trace", without the comment lines at its top, and its
                   trace is the whole of TRACE; without, each "# LINE" after
                   a command is a line the trace holds, in that order.
  xml manifest     a qrbpack manifest: built in a folder that holds a picture
                   (white-bmp) for each image it names and a short file for
                   each other file, and listed.
  cpp FILE         code that FILE (beside the README, a test that runs it)
                   holds line for line between "// README example: begin"
                   and "// README example: end".

Any other block is a synopsis or an outline and is not run; one whose first
line begins with "$ " is an example marked as neither and fails.
"""
import os
import re
import shutil
import shlex
import subprocess
import sys
import tempfile

SOURCE, BUILD = sys.argv[1], sys.argv[2]
TOOLS = sys.argv[3:]
TIMEOUT = 120 * int(os.environ.get("KX_TEST_TIME_FACTOR", "1"))
failures = []
ran = 0


def fail(where, message):
    failures.append(f"{where}: {message}")


def blocks(readme):
    """(line, words after the fence, lines) of each fenced block."""
    found, inside = [], None
    with open(readme, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line.startswith("```"):
                if inside is None:
                    inside = (number, line[3:].split(), [])
                else:
                    found.append(inside)
                    inside = None
            elif inside is not None:
                inside[2].append(line)
    return found


def line_pattern(expected):
    return re.compile(".*".join(re.escape(part) for part in expected.split("...")))


def matches(expected, actual):
    """Whether the lines `actual` are what `expected` shows ("..." as above)."""
    segments, current = [], []
    for line in expected:
        if line == "...":
            segments.append(current)
            current = []
        else:
            current.append(line_pattern(line))
    segments.append(current)
    # Without a "..." before it the first segment starts at the first line,
    # without one after it the last ends at the last; between, each segment
    # is placed as early as it fits, which finds a placement whenever one
    # exists.
    def fits(segment, at):
        return at + len(segment) <= len(actual) and all(
            p.fullmatch(actual[at + k]) for k, p in enumerate(segment))
    at = 0
    for index, segment in enumerate(segments):
        first, last = index == 0, index == len(segments) - 1
        if last:
            start = len(actual) - len(segment)
            if start < at or not fits(segment, start) or (first and start != 0):
                return False
            return True
        if first:
            if not fits(segment, 0):
                return False
            at = len(segment)
            continue
        while not fits(segment, at):
            at += 1
            if at > len(actual):
                return False
        at += len(segment)
    return True


def scratch_root():
    """A folder that stands for the repository's root."""
    root = tempfile.mkdtemp(prefix="readme-example.", dir=os.environ.get("TMPDIR"))
    for entry in os.listdir(SOURCE):
        if entry != "build" and not entry.startswith("."):
            os.symlink(os.path.join(SOURCE, entry), os.path.join(root, entry))
    os.symlink(BUILD, os.path.join(root, "build"))
    return root


def environment(root):
    bin_dir = os.path.join(root, ".bin")
    os.mkdir(bin_dir)
    for tool in TOOLS:
        os.symlink(tool, os.path.join(bin_dir, os.path.basename(tool)))
    env = dict(os.environ)
    env["PATH"] = bin_dir + os.pathsep + env.get("PATH", "")
    env["HOME"] = os.path.join(root, ".home")
    env["XDG_DATA_HOME"] = os.path.join(root, ".home", "data")
    env["KX_DIALOG_MODE"] = "headless"
    return env


def run(command, root, env):
    return subprocess.run(["sh", "-c", command], cwd=root, env=env, capture_output=True, timeout=TIMEOUT)


def console(where, lines):
    root = scratch_root()
    env = environment(root)
    try:
        steps, current = [], None
        for line in lines:
            if line.startswith("$ "):
                current = (line[2:], [])
                steps.append(current)
            elif current is None:
                return fail(where, f"output before the first command: {line!r}")
            else:
                current[1].append(line)
        for command, expected in steps:
            named = re.fullmatch(r"cat (\S+)", command)
            if named and not os.path.exists(os.path.join(root, named.group(1))):
                with open(os.path.join(root, named.group(1)), "w", encoding="utf-8") as f:
                    f.write("".join(line + "\n" for line in expected))
                continue
            done = run(command, root, env)
            actual = done.stdout.decode("utf-8", "replace").splitlines()
            if done.returncode != 0:
                return fail(where, f"`{command}` ended with status {done.returncode}: "
                                   f"{done.stderr.decode('utf-8', 'replace').strip()[:400]}")
            if not matches(expected, actual):
                return fail(where, f"`{command}` printed:\n" + "\n".join(actual[:40]))
    finally:
        shutil.rmtree(root)


def gamesim(where, words, lines, folder):
    root = scratch_root()
    env = environment(root)
    try:
        with open(os.path.join(root, "example.sim"), "w", encoding="utf-8") as f:
            f.write("".join(line + "\n" for line in lines))
        done = run("gamesim example.sim", root, env)
        actual = done.stdout.decode("utf-8", "replace").splitlines()
        if done.returncode != 0:
            return fail(where, f"gamesim ended with status {done.returncode}: "
                               f"{done.stderr.decode('utf-8', 'replace').strip()[:400]}")
        if len(words) > 1:
            trace = os.path.join(folder, words[1])
            scenario = re.sub(r"\.trace$", ".sim", trace)
            with open(scenario, encoding="utf-8") as f:
                own = f.read().splitlines()
            while own and own[0].startswith("#"):
                own.pop(0)
            if own != lines:
                return fail(where, f"the block is not {os.path.relpath(scenario, SOURCE)} without its comments")
            with open(trace, encoding="utf-8") as f:
                if f.read().splitlines() != actual:
                    return fail(where, f"the trace is not {words[1]}:\n" + "\n".join(actual[:40]))
            return None
        at = 0
        for line in lines:
            comment = line.find("#")
            if comment <= 0 or not line[:comment].strip():
                continue
            wanted = line[comment + 1:].strip()
            while at < len(actual) and actual[at] != wanted:
                at += 1
            if at == len(actual):
                return fail(where, f"the trace lacks {wanted!r} after the lines before it:\n" + "\n".join(actual[:40]))
            at += 1
    finally:
        shutil.rmtree(root)


def manifest(where, lines):
    root = scratch_root()
    env = environment(root)
    try:
        game = os.path.join(root, "game")
        os.mkdir(game)
        text = "".join(line + "\n" for line in lines)
        with open(os.path.join(game, "manifest.xml"), "w", encoding="utf-8") as f:
            f.write(text)
        for kind, name in re.findall(r'\b(image|atlas|loadimage|backimage|frontimage|file|source)="([^"]+)"', text):
            path = os.path.join(game, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            if kind in ("file", "source"):
                with open(path, "w", encoding="utf-8") as f:
                    f.write("x = 1;\n")
            elif run(f"white-bmp {shlex.quote(path)} 16", root, env).returncode != 0:
                return fail(where, f"white-bmp could not write {name}")
        for command in ("qrbpack game game.qrb", "qrbpack --list game.qrb"):
            done = run(command, root, env)
            if done.returncode != 0:
                return fail(where, f"`{command}` ended with status {done.returncode}: "
                                   f"{done.stderr.decode('utf-8', 'replace').strip()[:400]}")
    finally:
        shutil.rmtree(root)


def cpp(where, words, lines, folder):
    if len(words) < 2:
        return fail(where, "a cpp block names the test that runs it")
    with open(os.path.join(folder, words[1]), encoding="utf-8") as f:
        text = f.read().splitlines()
    try:
        begin = next(i for i, line in enumerate(text) if line.strip() == "// README example: begin")
        end = next(i for i, line in enumerate(text) if line.strip() == "// README example: end")
    except StopIteration:
        return fail(where, f"{words[1]} has no README example marks")
    held = text[begin + 1:end]
    indent = min((len(line) - len(line.lstrip()) for line in held if line.strip()), default=0)
    if [line[indent:] for line in held] != lines:
        return fail(where, f"the code is not what {words[1]} runs")
    return None


readmes = [os.path.join(SOURCE, "tools", "README.md")] + sorted(
    os.path.join(SOURCE, "tools", entry, "README.md") for entry in os.listdir(os.path.join(SOURCE, "tools"))
    if os.path.isfile(os.path.join(SOURCE, "tools", entry, "README.md")))
for readme in readmes:
    folder = os.path.dirname(readme)
    for number, words, lines in blocks(readme):
        where = f"{os.path.relpath(readme, SOURCE)}:{number}"
        kind = words[0] if words else ""
        if kind == "console":
            console(where, lines)
        elif kind == "gamesim":
            gamesim(where, words, lines, folder)
        elif words[:2] == ["xml", "manifest"]:
            manifest(where, lines)
        elif kind == "cpp" and len(words) > 1:
            cpp(where, words, lines, folder)
        else:
            if lines and lines[0].startswith("$ "):
                fail(where, "a session not marked \"console\"")
            continue
        ran += 1

for failure in failures:
    print("FAIL " + failure)
print(f"{ran} README examples, {len(failures)} failed")
sys.exit(1 if failures or ran == 0 else 0)
