#!/usr/bin/env python3
"""Writes cmake/unity-groups.txt: which sources of the libraries are compiled
together in one unit (cmake/KxUnity.cmake reads it).

  scripts/unity-groups.py BUILD_DIR --target T... [--size N] [--jobs J] [--cache FILE] [--output FILE]

BUILD_DIR is a folder configured with -DKX_UNITY=OFF and built (its
compile_commands.json, generated headers and object files). Files share a
unit only where that cannot change what any of them means or what a program
links:
- for each source, clang-query lists what it declares at namespace scope
  itself (helpers, constants, types, enumerators, aliases, using
  declarations; its macros from the text), and two files share a unit only
  when neither names anything the other declares, in its own text or in a
  project header the other does not include. A name declared twice would be
  a redefinition; a name declared in one and used in the other could change
  an overload or a lookup silently; so both keep the files apart, whatever
  the name's kind or signature (a member, a word in the code: identifiers
  are compared, so it errs on the side of apart);
- a file that defines or undefines a macro before its includes stays alone
  (the headers another file included first would not see it); one that opens
  a namespace with a using directive outside a function comes last in its
  unit;
- a file whose object runs code at start-up (static constructors) stays
  alone: a program that needs another file of its unit links the whole unit,
  and would run that code where it did not before; so do the files of
  KEEP_ALONE, whose calls need a library such a program lacks.
The files with the most clashes are placed first, each in the first unit it
fits (at most N files, default 8). Files not in the table (new ones) are
compiled alone, so the table can only be out of date on the safe side,
except when a file gains a name that another file of its unit uses or an
object built at start-up: run this again after adding such to a listed file
(a redefinition fails to compile; a new overload another file would call or
a new static constructor could not). The test kits are not
given: their classes hold types of their own anonymous namespaces, which GCC
warns about in any unit but a file's own.
"""
import argparse
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
from collections import defaultdict

from compile_args import command_of, flags_without_outputs

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "cmake", "unity-groups.txt")

MATCH = ("match namedDecl(isExpansionInMainFile(), "
         "anyOf(hasDeclContext(anyOf(namespaceDecl(), translationUnitDecl(), linkageSpecDecl())), "
         "enumConstantDecl(hasParent(enumDecl(hasDeclContext(anyOf(namespaceDecl(), translationUnitDecl())))))), "
         "unless(namespaceDecl()))")
MATCH_USING = ("match usingDirectiveDecl(isExpansionInMainFile(), "
               "hasDeclContext(anyOf(namespaceDecl(), translationUnitDecl())))")

IDENT = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")


def strip_code(text):
    """The text without comments and string or character literals."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c); i += 1; continue
            end = text.find(")" + m.group(1) + '"', i)
            i = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""')
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            out.append(c + c)
        else:
            out.append(c); i += 1
    return "".join(out)


def identifiers(path, cache={}):
    if path not in cache:
        with open(path, errors="replace") as f:
            text = strip_code(f.read())
        # Include lines name files, not code.
        text = re.sub(r"^\s*#\s*include[^\n]*", "", text, flags=re.M)
        cache[path] = set(IDENT.findall(text))
    return cache[path]


def macros(path):
    """Macro names the file defines or undefines, and whether one comes before its last include."""
    names, early = set(), False
    with open(path, errors="replace") as f:
        lines = strip_code(f.read()).splitlines()
    last_include = max((k for k, l in enumerate(lines) if re.match(r"\s*#\s*include", l)), default=-1)
    for k, l in enumerate(lines):
        m = re.match(r"\s*#\s*(define|undef)\s+([A-Za-z_]\w*)", l)
        if m:
            names.add(m.group(2))
            early |= k < last_include
    return names, early


def project_headers(entry):
    """The project's headers a source includes (from the compiler's -MM)."""
    args = command_of(entry)
    out = flags_without_outputs(args[1:])
    r = subprocess.run([args[0], "-MM", "-MG", "-w"] + out, cwd=entry["directory"], capture_output=True, text=True)
    if r.returncode != 0:
        raise RuntimeError(f"{entry['file']}: {r.stderr.strip()[:400]}")
    deps = r.stdout.replace("\\\n", " ").split(":", 1)[1].split()
    src = os.path.realpath(entry["file"])
    heads = set()
    for d in deps:
        p = os.path.realpath(os.path.join(entry["directory"], d))
        if p != src and not p.endswith((".gch", "cmake_pch.hxx")):
            heads.add(p)
    return heads


def declared(build, path):
    r = subprocess.run(["clang-query", "-p", build, "--extra-arg=-w", "-c", "set output dump", "-c", MATCH, "-c", MATCH_USING, path],
                       capture_output=True, text=True)
    if r.returncode != 0 or re.search(r"\berror:", r.stderr):
        raise RuntimeError(f"{path}: clang-query failed:\n{r.stderr[:2000]}")
    names, using = set(), False
    lines = r.stdout.splitlines()
    for k, line in enumerate(lines):
        if not line.startswith("Binding for"):
            continue
        decl = lines[k + 1]
        kind = decl.split(" ", 1)[0]
        if kind == "UsingDirectiveDecl":
            if " implicit " not in decl:
                using = True
            continue
        if " prev 0x" in decl:  # a definition of something declared before (a handler, a script)
            continue
        text = re.sub(r"'[^']*'(:'[^']*')?", "", decl)  # the types
        text = re.sub(r"<[^>]*>", "", text)  # the source ranges
        words = [w for w in re.split(r"[\s:]+", text) if IDENT.fullmatch(w)]
        skip = {"col", "line", "used", "referenced", "implicit", "constexpr", "cinit", "callinit", "listinit",
                "static", "inline", "definition", "struct", "class", "union", "enum", "typename", "extern", "cinit",
                "invalid", "sloc", "Namespace", "Typename", "Record", "Function", "Var", "Enum", "delete",
                "default", "trivial", "nrvo", "parenlistinit", "thread_local", "tls", "dynamic", kind}
        rest = [w for w in words if w not in skip]
        if rest:
            names.add(rest[-1] if kind == "UsingDecl" else rest[0])
    return names, using


def initializers(entry):
    """Whether the source's object (built before) runs code at start-up."""
    args = command_of(entry)
    obj = os.path.join(entry["directory"], args[args.index("-o") + 1])
    r = subprocess.run(["readelf", "-S", "-W", obj], capture_output=True, text=True)
    if r.returncode != 0:
        raise RuntimeError(f"{obj}: {r.stderr.strip()} (build the folder first, configured with -DKX_UNITY=OFF)")
    return ".init_array" in r.stdout


# Files kept alone whatever their names: a program that needs another file of
# their unit would link them too, and their calls need a library it lacks.
KEEP_ALONE = {
    "Software/Code/framework/Application/src/GameTestSwitches.cpp",  # the window's main loop (kavex_framework_window)
}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--size", type=int, default=8)
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--target", action="append", required=True)
    ap.add_argument("--output", default=OUT)
    ap.add_argument("--cache", help="a file that keeps the scans of unchanged sources between runs")
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    entries = json.load(open(os.path.join(build, "compile_commands.json")))
    # clang-query reads the same commands, each precompiled header given as
    # its text only: clang would take the .gch beside it for its own format.
    tmp = tempfile.mkdtemp(prefix="unity-groups.")
    copies = {}
    def text_pch(m):
        h = m.group(1)
        if h not in copies:
            d = os.path.join(tmp, str(len(copies)))
            os.makedirs(d)
            copies[h] = shutil.copy(h, d)
        return "-include " + copies[h]
    for e in entries:
        e["command"] = re.sub(r"-include (\S+/cmake_pch\.hxx)", text_pch, e["command"])
    with open(os.path.join(tmp, "compile_commands.json"), "w") as f:
        json.dump(entries, f)
    by_target = defaultdict(list)
    for e in entries:
        m = re.search(r"CMakeFiles/([^/]+)\.dir/", e.get("output", "") or " ".join(command_of(e)))
        if m and m.group(1) in a.target and e["file"].endswith((".cpp", ".cc", ".cxx")):
            p = os.path.realpath(e["file"])
            if p.startswith(ROOT + os.sep):
                by_target[m.group(1)].append((p, e))
    files = [(p, e) for t in a.target for p, e in by_target[t]]
    cache = {}
    if a.cache and os.path.exists(a.cache):
        cache = json.load(open(a.cache))
    def scan(p, e):
        key = f"{p} {os.path.getmtime(p)}"
        if key not in cache:
            names, using = declared(tmp, p)
            cache[key] = [sorted(names), using, sorted(project_headers(e)), initializers(e)]
        names, using, hs, init = cache[key]
        return (set(names), using), set(hs), init
    info = {}
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        futs = {pool.submit(scan, p, e): p for p, e in files}
        for f in concurrent.futures.as_completed(futs):
            info[futs[f]] = f.result()
    if a.cache:
        json.dump(cache, open(a.cache, "w"))
    lines = ["# Sources compiled together, one unit a line: target, unit, files (written by",
             "# scripts/unity-groups.py; cmake/KxUnity.cmake reads it). Files not listed are",
             f"# compiled alone. Units of at most {a.size} files.", ""]
    for t in a.target:
        srcs = by_target[t]
        decl, heads, tokens, last, alone = {}, {}, {}, {}, {}
        for p, _ in srcs:
            (names, using), hs, init = info[p]
            mac, early = macros(p)
            decl[p] = names | mac
            heads[p] = hs
            tokens[p] = identifiers(p)
            last[p], alone[p] = using, early or init or os.path.relpath(p, ROOT) in KEEP_ALONE
        def seen(x, y):  # what y's text and its headers that x lacks name
            s = set(tokens[y])
            for h in heads[y] - heads[x]:
                s |= identifiers(h)
            return s
        def clash(x, y):
            return bool(decl[x] & seen(x, y)) or bool(decl[y] & seen(y, x))
        order = {p: k for k, (p, _) in enumerate(srcs)}
        clashes = {p: {q for q, _ in srcs if q != p and clash(p, q)} for p, _ in srcs}
        def fits(u, p):
            if len(u) >= a.size or clashes[p] & set(u):
                return False
            using = [q for q in u + [p] if last[q]]  # a using directive's file comes last
            return len(using) < 2 and all(order[q] <= order[using[0]] for q in u + [p]) if using else True
        units = []
        # The files with the most clashes first, each into the first unit it fits.
        for p in sorted((p for p, _ in srcs), key=lambda p: (-len(clashes[p]), order[p])):
            if alone[p]:
                units.append([p])
                continue
            for u in units:
                if len(u) > 0 and not alone[u[0]] and fits(u, p):
                    u.append(p)
                    break
            else:
                units.append([p])
        units = [sorted(u, key=order.get) for u in units]
        units.sort(key=lambda u: order[u[0]])
        n = 0
        for files_ in units:
            if len(files_) < 2:
                continue
            n += 1
            lines.append(f"{t} {t}_{n} " + " ".join(os.path.relpath(f, ROOT) for f in files_))
        single = sum(1 for u in units if len(u) < 2)
        print(f"{t}: {len(srcs)} files in {n} units, {single} alone", file=sys.stderr)
    with open(a.output, "w") as f:
        f.write("\n".join(lines) + "\n")
    shutil.rmtree(tmp)


if __name__ == "__main__":
    main()
