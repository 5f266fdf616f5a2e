#!/usr/bin/env python3
"""The report of scripts/build-cost.sh: reads the timing launcher's steps.log,
.ninja_log, build.ninja and kx-test-targets.txt of a build folder."""
import os
import re
import sys
from collections import defaultdict

root, build = sys.argv[1], sys.argv[2]


def folder_of(src):
    if not src:
        return "(none)"
    path = os.path.normpath(os.path.join(build, src))
    if "/Unity/unity_" in path and os.path.exists(path):
        # A unity unit (cmake/KxUnity.cmake): the folder of its first file.
        m = re.search(r'#include "([^"]+)"', open(path).read())
        if m:
            path = os.path.normpath(m.group(1))
    if path.startswith(build + os.sep):
        return "(generated in the build folder)"
    rel = os.path.relpath(path, root)
    if rel.startswith(".."):
        return "(outside the tree)"
    parts = rel.split(os.sep)
    if parts[0] == "Software" and len(parts) > 3:
        return os.sep.join(parts[:3])
    return parts[0] if len(parts) > 1 else "(top)"


# Output -> target and rule kind, from build.ninja (and the files it includes).
target_of, rule_of = {}, {}
def read_ninja(name):
    with open(os.path.join(build, name)) as f:
        for line in f:
            if line.startswith("include "):
                read_ninja(line.split()[1])
                continue
            m = re.match(r"build (.+?)(?<!\$): (\S+)", line)
            if not m:
                continue
            rule = m.group(2)
            r = re.match(r"(C|CXX)_(COMPILER|EXECUTABLE_LINKER|SHARED_LIBRARY_LINKER|SHARED_MODULE_LINKER|STATIC_LIBRARY_LINKER)__(.+)_[A-Za-z]+$", rule)
            outs = m.group(1).split(" | ")[0].replace("$ ", "\0").split()
            for o in outs:
                o = o.replace("\0", " ").replace("$:", ":")
                if r:
                    target_of[o] = r.group(3)
                    rule_of[o] = r.group(2)
                else:
                    rule_of.setdefault(o, rule)
read_ninja("build.ninja")

test_kind = {}
tl = os.path.join(build, "kx-test-targets.txt")
if os.path.exists(tl):
    for line in open(tl):
        if line.split():
            kind, name = line.split()
            test_kind[name] = kind

steps = []
for line in open(os.path.join(build, "steps.log")):
    f = line.rstrip("\n").split(" ", 4)
    if len(f) < 4:
        continue
    kind, cpu, wall, out = f[0], float(f[1]), float(f[2]), f[3]
    src = f[4] if len(f) > 4 else ""
    steps.append((kind, cpu, wall, out, src))

ninja_wall = {}
nl = os.path.join(build, ".ninja_log")
if os.path.exists(nl):
    for line in open(nl):
        if line.startswith("#"):
            continue
        s, e, _, out, _ = line.rstrip("\n").split("\t")
        ninja_wall[out] = (int(e) - int(s)) / 1000.0

compiles = [s for s in steps if s[0] == "compile"]
links = [s for s in steps if s[0] == "link"]
cc_cpu = sum(s[1] for s in compiles)
ln_cpu = sum(s[1] for s in links)
timed = {s[3] for s in steps}
other = {o: w for o, w in ninja_wall.items() if o not in timed}
archives = sum(w for o, w in other.items() if rule_of.get(o) == "STATIC_LIBRARY_LINKER")
gen = sum(w for o, w in other.items() if rule_of.get(o) != "STATIC_LIBRARY_LINKER")
total = cc_cpu + ln_cpu

wall_line = ""
wf = os.path.join(build, "wall.txt")
if os.path.exists(wf):
    w, j = open(wf).read().split()
    wall_line = f", wall {float(w):.0f} s with {j} jobs"
try:
    load = open("/proc/loadavg").read().split()[0]
except OSError:
    load = "?"
print(f"Build cost of {build}{wall_line} (load average now {load})")
print(f"  {len(compiles)} compiles {cc_cpu:.0f} CPU-s ({100*cc_cpu/max(total,1):.0f} %), "
      f"{len(links)} links {ln_cpu:.0f} CPU-s, archives {archives:.0f} s wall, "
      f"other steps (generators, copies) {gen:.0f} s wall; compiles and links {total:.0f} CPU-s = {total/60:.1f} CPU-min")


def test_target(o):
    return test_kind.get(target_of.get(o)) in ("test", "fuzz")


tcpu = sum(s[1] for s in compiles if test_target(s[3]))
tn = sum(1 for s in compiles if test_target(s[3]))
print(f"  test and fuzz programs' own sources: {tn} files {tcpu:.0f} CPU-s ({100*tcpu/max(cc_cpu,1):.0f} % of compiles); "
      f"other sources {len(compiles)-tn} files {cc_cpu-tcpu:.0f} CPU-s")
cs = sorted(s[1] for s in compiles)
if cs:
    print(f"  median unit {cs[len(cs)//2]:.1f} CPU-s; the 40 costliest units {100*sum(cs[-40:])/cc_cpu:.0f} % of compile CPU")

print("\nCompile CPU by folder (test programs' sources / the rest):")
byf = defaultdict(lambda: [0.0, 0.0, 0])
for s in compiles:
    b = byf[folder_of(s[4])]
    b[0 if test_target(s[3]) else 1] += s[1]
    b[2] += 1
for k, (t, o, n) in sorted(byf.items(), key=lambda kv: -(kv[1][0] + kv[1][1])):
    print(f"  {k:40s} {t+o:7.0f} CPU-s {100*(t+o)/cc_cpu:4.0f} %  {n:5d} files  (tests {t:6.0f}, rest {o:6.0f})")

print("\nThe 20 costliest targets (compiles + link, CPU-s):")
byt = defaultdict(lambda: [0.0, 0, 0.0])
for s in compiles:
    t = target_of.get(s[3], "?")
    byt[t][0] += s[1]; byt[t][1] += 1
for s in links:
    t = target_of.get(s[3], "?")
    byt[t][2] += s[1]
for k, (c, n, l) in sorted(byt.items(), key=lambda kv: -(kv[1][0] + kv[1][2]))[:20]:
    kind = test_kind.get(k, "")
    print(f"  {k:44s} {c+l:7.0f}  ({n} files {c:.0f}, link {l:.1f}) {kind}")

print("\nThe 20 costliest units (CPU-s, wall s):")
for s in sorted(compiles, key=lambda s: -s[1])[:20]:
    print(f"  {s[1]:6.1f} {s[2]:6.1f}  {os.path.relpath(os.path.normpath(os.path.join(build, s[4])), root)}")

print(f"\nLinks: {len(links)}, {ln_cpu:.0f} CPU-s, {sum(s[2] for s in links):.0f} s wall summed; the 10 costliest:")
for s in sorted(links, key=lambda s: -s[1])[:10]:
    print(f"  {s[1]:6.1f} {s[2]:6.1f}  {s[3]}")

exe_bytes, exe_n = 0, 0
for o, r in rule_of.items():
    if r == "EXECUTABLE_LINKER":
        p = os.path.join(build, o)
        if os.path.exists(p):
            exe_bytes += os.path.getsize(p); exe_n += 1
obj_bytes = sum(os.path.getsize(os.path.join(build, s[3])) for s in compiles if os.path.exists(os.path.join(build, s[3])))
print(f"\nSizes: {exe_n} executables {exe_bytes/2**30:.2f} GiB, object files {obj_bytes/2**30:.2f} GiB")
