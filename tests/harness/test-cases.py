#!/usr/bin/env python3
"""Every CTest test of a build folder with its properties and, for a test that
runs a program of kx_add_test's, the cases its own command line runs (the
command with --gtest_list_tests added), one line each, sorted: two folders' outputs are
equal when the same tests run the same cases with the same properties,
whichever programs hold them (cmake/KxTesting.cmake, KX_TEST_MERGE).

  tests/harness/test-cases.py BUILD_DIR [-j N] > cases.txt

The program a test runs (after run-test.sh's "--") and run-test.sh's
--sources are left out of its command; WORKING_DIRECTORY is kept. A case
list that cannot be read shows as FAILED, an empty one as NONE."""
import concurrent.futures
import json
import os
import subprocess
import sys


def main():
    args = sys.argv[1:]
    jobs = 6
    if "-j" in args:
        i = args.index("-j")
        jobs = int(args[i + 1])
        del args[i:i + 2]
    build = os.path.abspath(args[0])
    listing = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, check=True,
                             capture_output=True, text=True).stdout
    tests = json.loads(listing)["tests"]
    with open(os.path.join(build, "kx-test-targets.txt")) as f:
        programs = {line.split()[1] for line in f if line.startswith("test ")}
    lines = []
    runs = []
    for test in tests:
        name = test["name"]
        command = test.get("command", [])
        props = {p["name"]: p["value"] for p in test.get("properties", [])}
        props.pop("_BACKTRACE_TRIPLES", None)
        shown = [c for c in command if not c.startswith("--sources=")]
        gtest = False
        if "--" in shown:
            at = shown.index("--")
            program = shown[at + 1] if at + 1 < len(shown) else ""
            shown = shown[:at + 1] + ["PROGRAM"] + shown[at + 2:]
            gtest = os.path.basename(program) in programs
        lines.append(f"{name} command {json.dumps(shown)}")
        for key in sorted(props):
            lines.append(f"{name} {key} {json.dumps(props[key], sort_keys=True)}")
        if gtest:
            runs.append((name, command + ["--gtest_list_tests"], props.get("WORKING_DIRECTORY", build)))
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for name, cases in pool.map(list_cases, runs):
            lines.extend(f"{name} case {case}" for case in cases)
    sys.stdout.write("".join(line + "\n" for line in sorted(lines)))


def list_cases(run):
    name, command, cwd = run
    result = subprocess.run(command, cwd=cwd, capture_output=True, text=True)
    if result.returncode != 0:
        return name, [f"FAILED {result.returncode}: {result.stderr.strip()[-200:]}"]
    cases = []
    suite = ""
    for line in result.stdout.splitlines():
        if not line.strip():
            continue
        text = line.split("  #")[0].rstrip()
        if not line.startswith(" "):
            suite = text
        else:
            cases.append(suite + text.strip())
    if not cases:
        cases = ["NONE"]
    return name, cases


if __name__ == "__main__":
    main()
