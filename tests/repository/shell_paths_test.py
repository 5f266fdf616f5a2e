#!/usr/bin/env python3
"""shell_paths_test.py SOURCE_DIR: no test hands the shell a path unquoted.

A checkout, build or temporary folder may hold spaces and quotes ("~/my
games/velmora dunmere"); a command line that pastes such a path in bare
runs "~/my" instead. Two places build command lines for the shell:

- C++ test sources call the shell only through tests/harness/include/kxtest/
  Commands.h, which quotes each word: a direct std::system or popen there
  is reported;
- a test's `sh -c "..."` command in a CMake file: every expansion in it (a
  generator expression such as $<TARGET_FILE:x>, a CMake ${VAR}, a shell
  $VAR or $1) must stand inside the shell's double quotes.

Arguments: the source folder; --self-test checks the checker on rows of
its own (run by the test before the tree).
"""
import os
import re
import sys

HELPER = os.path.join("tests", "harness", "include", "kxtest", "Commands.h")
# A call of the shell: std::system(, ::popen(, popen( ... after an operator,
# a bracket or `return` (a declaration such as `PJoypadSystem system(api)`
# is none).
CALL = re.compile(r"(?:^|[=(,!&|?:;{}]|\breturn)\s*(?:std::|::)?(system|popen)\s*\(")
SKIP_DIRS = {".git", "build", "out", "node_modules"}


def is_test_source(rel):
    parts = rel.split(os.sep)
    name = parts[-1]
    if not name.endswith((".cpp", ".h", ".hpp", ".cc")):
        return False
    if "tests" in parts[:-1] or "harness" in parts[:-1]:
        return True
    return re.search(r"(Test|Tests|_test)\.(cpp|cc)$", name) is not None


def strip_comment(line):
    at = line.find("//")
    return line if at < 0 else line[:at]


def direct_calls(text):
    """Lines (1-based) of text that call the shell directly."""
    found = []
    for number, line in enumerate(text.split("\n"), 1):
        code = strip_comment(line)
        if CALL.search(code):
            found.append(number)
    return found


def sh_commands(text):
    """The CMake-level strings after `sh -c` (escapes kept), with their line."""
    for match in re.finditer(r"\bsh\s+-c\s+\"((?:[^\"\\]|\\.)*)\"", text, re.S):
        yield text.count("\n", 0, match.start()) + 1, match.group(1)


def unescape_cmake(s):
    out, i = [], 0
    while i < len(s):
        if s[i] == "\\" and i + 1 < len(s):
            nxt = s[i + 1]
            out.append({"n": "\n", "t": "\t"}.get(nxt, nxt) if nxt in "\"\\$;ntr" else "\\" + nxt)
            i += 2
        else:
            out.append(s[i])
            i += 1
    return "".join(out)


def expansion_at(s, i):
    """The length of an expansion that starts at s[i] ('$'), or 0."""
    rest = s[i:]
    for pattern in (r"\$<[^>]*>", r"\$\{[^}]*\}", r"\$[A-Za-z_][A-Za-z_0-9]*", r"\$[0-9]"):
        m = re.match(pattern, rest)
        if m:
            return len(m.group(0))
    return 0


def unquoted_expansions(command):
    """Expansions in the shell text `command` outside double quotes."""
    found = []
    single = double = False
    depth = []  # $( ... ) inside double quotes opens a fresh quoting level
    i = 0
    while i < len(command):
        c = command[i]
        if single:
            if c == "'":
                single = False
            i += 1
            continue
        if c == "\\":
            i += 2
            continue
        if c == "'" and not double:
            single = True
            i += 1
            continue
        if c == '"':
            double = not double
            i += 1
            continue
        if command.startswith("$(", i):
            depth.append(double)
            double = False
            i += 2
            continue
        if c == ")" and depth:
            double = depth.pop()
            i += 1
            continue
        if c == "$":
            n = expansion_at(command, i)
            if n:
                if not double:
                    found.append(command[i:i + n])
                i += n
                continue
        i += 1
    return found


def check_tree(root):
    faults = []
    for folder, dirs, files in os.walk(root):
        rel_folder = os.path.relpath(folder, root)
        dirs[:] = sorted(d for d in dirs if not (rel_folder == "." and (d in SKIP_DIRS or d.startswith("build"))))
        for name in sorted(files):
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root)
            if name == "CMakeLists.txt" or name.endswith(".cmake"):
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for line, raw in sh_commands(text):
                    for e in unquoted_expansions(unescape_cmake(raw)):
                        faults.append("%s:%d: %s outside the shell's double quotes" % (rel, line, e))
            elif is_test_source(rel) and rel != HELPER:
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for line in direct_calls(text):
                    faults.append("%s:%d: calls the shell directly (use kxtest::RunCommand or CommandOutput)"
                                  % (rel, line))
    return faults


def self_test():
    failed = []
    calls = [
        ("    const int s = std::system(command.c_str());", True),
        ("    FILE* pipe = popen(command.c_str(), \"r\");", True),
        ("    ASSERT_EQ(::system(line.c_str()), 0);", True),
        ("    return std::system(x) == 0;", True),
        ("  PJoypadSystem system(api);", False),
        ("    // std::system(command) ran here once", False),
        ("    kxtest::RunCommand({KX_QRBPACK, path});", False),
    ]
    for line, expected in calls:
        if bool(direct_calls(line)) != expected:
            failed.append("direct call of %r: %s" % (line, not expected))
    commands = [
        (r'$<TARGET_FILE:tool> --list \"$TMPDIR/x\"', ["$<TARGET_FILE:tool>"]),
        (r'\"$<TARGET_FILE:tool>\" --list \"$TMPDIR/x\" | grep -q a', []),
        (r'printf x > $TMPDIR/a && cat ${CMAKE_CURRENT_SOURCE_DIR}/b', ["$TMPDIR", "${CMAKE_CURRENT_SOURCE_DIR}"]),
        (r'\"$0\" --kx_sources=None.cpp && exit 2 || test $? -eq 1', []),
        (r"echo 'a $b' && test \"$(\"$<TARGET_FILE:t>\" --call x)\" = 'y'", []),
        (r'test \"$($<TARGET_FILE:t> --call x)\" = y', ["$<TARGET_FILE:t>"]),
        (r'tool \"$1\" $2', ["$2"]),
    ]
    for raw, expected in commands:
        got = unquoted_expansions(unescape_cmake(raw))
        if got != expected:
            failed.append("command %r: %s, not %s" % (raw, got, expected))
    return failed


def main():
    failed = self_test()
    for line in failed:
        print("FAIL the checker itself: " + line)
    if failed:
        return 1
    faults = check_tree(sys.argv[1])
    for line in faults:
        print("FAIL " + line)
    if faults:
        return 1
    print("no test hands the shell an unquoted path")
    return 0


if __name__ == "__main__":
    sys.exit(main())
