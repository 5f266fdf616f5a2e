#!/usr/bin/env python3
"""Checks that the sources a fuzz build compiles compile with clang too.

    scripts/clang-syntax.py [--all] BUILD_DIR [JOBS]

Reads BUILD_DIR/compile_commands.json (written by the normal g++ build's
configuration) and runs the commands of the units the fuzz targets and the
project's tools are built from (every library each one links, as BUILD_DIR's
Ninja files give them: a tool's reader may become a fuzz target's)
with clang in syntax-only mode: nothing is written. It fails when any unit
is refused, printing clang's errors, so a construct g++ takes and clang
refuses fails the test run, not the next fuzz build (docs/package-fuzzing.md).
--all checks every unit of the build (the game's own code, the tools, the
test and benchmark programs: about four times the work).

What clang cannot take from a g++ command is dropped: the precompiled
header (g++'s .gch; the header it was made of is included instead, from a
copy in a folder of its own, where clang finds no .gch beside it), and the
warning switches with -Werror (clang warns of other things; errors are what
this check is for). Units are the build's own (one unity file for a group
of files), so each header is read about as often as the build reads it.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

from compile_args import command_of, flags_without_outputs

def clang_command(entry, pch_copies):
    words = command_of(entry)
    compiler = os.path.basename(words[0])
    is_c = compiler in ("cc", "gcc") or compiler.endswith("-gcc") or entry["file"].endswith(".c")
    # Warnings are g++'s own: errors are what this check is for.
    flags = flags_without_outputs(words[1:])
    out = ["clang" if is_c else "clang++"]
    for i, word in enumerate(flags):
        if i > 0 and flags[i - 1] == "-include" and word.endswith("cmake_pch.hxx"):
            if word not in pch_copies:
                pch_copies[word] = copy_header(word)
            word = pch_copies[word]
        out.append(word)
    out += ["-fsyntax-only", "-w"]
    return out


_copies = tempfile.mkdtemp(prefix="clang-syntax-")


def copy_header(header):
    folder = tempfile.mkdtemp(dir=_copies)
    target = os.path.join(folder, os.path.basename(header))
    shutil.copyfile(header, target)
    return target


def fuzz_units(build):
    """The object files the fuzz targets and the tools are built from (None: the build is not Ninja's)."""
    if not os.path.exists(os.path.join(build, "build.ninja")) or shutil.which("ninja") is None:
        return None
    with open(os.path.join(build, "kx-test-targets.txt")) as f:
        targets = [name for kind, _, name in (line.strip().partition(" ") for line in f) if kind in ("fuzz", "tool")]
    commands = subprocess.run(["ninja", "-C", build, "-t", "commands", *targets], capture_output=True, text=True,
                              check=True).stdout
    objects = set()
    for line in commands.splitlines():
        words = line.split()
        if " -c " in line and "-o" in words:
            objects.add(words[words.index("-o") + 1])
    return objects


def output_of(entry):
    words = command_of(entry)
    return words[words.index("-o") + 1] if "-o" in words else entry.get("output", "")


def main():
    args = sys.argv[1:]
    everything = "--all" in args
    args = [a for a in args if a != "--all"]
    if not args:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build = args[0]
    jobs = int(args[1]) if len(args) > 1 else os.cpu_count() or 2
    if shutil.which("clang++") is None:
        print("clang-syntax: clang++ is not installed (scripts/install-deps.sh installs it)", file=sys.stderr)
        return 1
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    wanted = None if everything else fuzz_units(build)
    if not everything and wanted is None:
        print("clang-syntax: the build is not Ninja's: every unit is checked", file=sys.stderr)
    pch_copies = {}
    units = []
    for entry in entries:
        if entry["file"].endswith(".hxx.cxx"):
            continue  # the precompiled header itself: its header is read by its users
        if wanted is not None and output_of(entry) not in wanted:
            continue
        units.append((entry, clang_command(entry, pch_copies)))

    def check(unit):
        entry, command = unit
        done = subprocess.run(command, cwd=entry["directory"], capture_output=True, text=True)
        return entry["file"], done.returncode, done.stderr

    if not units:
        # A selection that found nothing (no fuzz target listed, Ninja's
        # answer changed) would otherwise pass having checked nothing.
        print("clang-syntax: no unit to check in " + build, file=sys.stderr)
        return 1
    failed = 0
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for file, code, errors in pool.map(check, units):
            if code != 0:
                failed += 1
                print(f"clang-syntax: {file} is refused by clang:\n{errors}", file=sys.stderr)
    shutil.rmtree(_copies, ignore_errors=True)
    print(f"clang-syntax: {len(units)} units, {failed} refused")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
