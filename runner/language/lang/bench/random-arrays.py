#!/usr/bin/env python3
"""Writes random ZDR programs over arrays for comparing two zdr-run binaries.

random-arrays.py DIR COUNT [SEED]

Each program stores and reads arrays of one and two indices (locals,
instance variables, globals), numbers and strings mixed in one array,
elements never stored, indices out of range, negative, fractional and of
the wrong type, compound assignments, values from built-in calls, counting
loops over elements (by instance variables and by a local index, the
local set to whole, fractional, negative, too large and string values too),
plain copies of an array variable, and ends returning
what it read; many stop at an error on the way. Three in ten make instances
whose variables are made in random orders and reach them through with
blocks and dot access. Run both binaries on every file and compare their
outputs byte for byte (compare-runs.sh).
"""
import os
import random
import sys

ARRAYS = ["a", "b", "la", "lb", "global.g", "self.c"]
NUMBERS = ["0", "1", "2", "3", "7", "-4", "0.5", "2.5", "1000", "-0.25"]
STRINGS = ['""', '"x"', '"ab"', '"12"']


# Half the programs take the indices that give errors ten times less often,
# so that most of them run to their end.
RISK = [1.0]


def index(rng):
    r = rng.random()
    if r < 1.0 - 0.10 * RISK[0]:
        return rng.choice(["0", "1", "2", "3", "4", "5", "k", "k mod 4", "n div 2", "li", "li"])
    if r < 1.0 - 0.06 * RISK[0]:
        return rng.choice(["1.5", "2.5", "0.49", "3.5000001", "-0.4"])
    if r < 1.0 - 0.03 * RISK[0]:
        return rng.choice(["31999", "32000", "40000", "-1", "-3", "9", "i", "i + 1"])
    return rng.choice(['"1"', "a", "la[1]"])


def element(rng):
    name = rng.choice(ARRAYS)
    if rng.random() < 0.25:
        first = rng.choice(["0", "1", "2", index(rng)]) if RISK[0] == 1.0 else "0"
        return "%s[%s, %s]" % (name, first, index(rng))
    return "%s[%s]" % (name, index(rng))


def number(rng, depth=0):
    r = rng.random()
    if depth > 1 or r < 0.35:
        return rng.choice(NUMBERS + ["i", "k", "n"])
    if r < 0.55:
        return element(rng)
    if r < 0.70:
        return "%s %s %s" % (number(rng, depth + 1), rng.choice(["+", "-", "*", "/", "mod", "div"]),
                             number(rng, depth + 1))
    if r < 0.85:
        return "%s(%s)" % (rng.choice(["abs", "floor", "round", "sqr", "real"]), number(rng, depth + 1))
    return rng.choice(["string_length(string(%s))" % number(rng, depth + 1), "(%s > %s)" % (number(rng, 2), number(rng, 2))])


def value(rng, depth=0):
    r = rng.random()
    if r < 0.65:
        return number(rng, depth)
    if r < 0.85:
        return rng.choice(STRINGS)
    return "string(%s)" % number(rng, depth + 1)


def statement(rng, depth=0):
    r = rng.random()
    target = element(rng)
    if r < 0.22:
        return "%s = %s;" % (target, value(rng))
    if r < 0.32:
        return "%s %s %s;" % (target, rng.choice(["+=", "-=", "*=", "/=", "|=", "&="]), value(rng))
    if r < 0.45:
        return "acc += string(%s) + \",\";" % element(rng)
    if r < 0.55:
        n = rng.choice(["3", "5", "n", "12"])
        name = rng.choice(ARRAYS)
        body = rng.choice(["%s[i] = i * %s;" % (name, rng.choice(NUMBERS)),
                           "%s[i] = %s;" % (name, value(rng)),
                           "s += %s[i];" % name,
                           "%s[i, k] = i - k;" % name,
                           "%s[k, i] += 1;" % name])
        return "for (i = 0; i < %s; i += 1) { %s }" % (n, body)
    if r < 0.62:
        return "s += %s;" % element(rng)
    if r < 0.68:
        return "if (%s > %s) acc += \"+\"; else acc += \"-\";" % (element(rng), number(rng))
    if r < 0.73:
        return "%s = %s;" % (rng.choice(ARRAYS), rng.choice(ARRAYS + NUMBERS + STRINGS))
    if r < 0.78:
        return "k = %s;" % rng.choice(["0", "1", "2", "3", "k + 1", "n - k"])
    if r < 0.83 and depth < 2:
        return "repeat (%s) { %s %s }" % (rng.choice(["2", "3"]), statement(rng, depth + 1), statement(rng, depth + 1))
    if r < 0.87:
        return "%s = %s;" % (target, rng.choice(["abs(-3)", "floor(7.5)", "real(\"4\")", "string(5)", "chr(65)"]))
    if r < 0.91:
        return "t = %s;" % element(rng)
    if r < 0.95:
        return "w = 0; while (w < 6) { %s w += 1; }" % statement(rng, 2)
    if r < 0.97:
        # Elements of local arrays through a local index: counted, and set
        # to values the element read in place must leave to the general walk.
        if rng.random() < 0.6:
            name = rng.choice(["la", "lb"])
            body = rng.choice(["%s[li] = li * %s;" % (name, rng.choice(NUMBERS)), "s += %s[li];" % name,
                               "s += %s[li] * 2 - la[li];" % name, "%s[li] += 1;" % name,
                               "%s[li] = %s;" % (name, value(rng)), "acc += string(%s[li]);" % name])
            return "for (li = %s; li < %s; li += 1) { %s }" % (rng.choice(["0", "1", "3"]),
                                                               rng.choice(["3", "5", "n", "12", "14"]), body)
        return "li = %s;" % rng.choice(["0", "1", "2", "2.5", "0.5", "-0.4", "-1", "31999", "32000", '"1"', "k"])
    return "%s = %s;" % (target, value(rng))


def program(rng):
    RISK[0] = rng.choice([1.0, 0.1])
    lines = ["var la, lb, t, li;", "acc = \"\";", "s = 0;", "k = 0;", "n = %d;" % rng.randint(1, 8),
             "i = 0;"]
    if rng.random() < 0.9:
        lines.append("li = %d;" % rng.randint(0, 4))
    for name in ARRAYS:
        r = rng.random()
        if r < 0.6:
            lines.append("for (i = 0; i < %d; i += 1) %s[i] = i * 2;" % (rng.randint(8, 12), name))
        elif r < 0.9:
            lines.append("for (i = 0; i < 5; i += 1) for (k = 0; k < 5; k += 1) %s[i, k] = i + k / 2;" % name)
        else:
            lines.append("%s[%d] = %s;" % (name, rng.randint(0, 6), value(rng)))
    lines.append("k = 0;")
    for _ in range(rng.randint(4, 24)):
        lines.append(statement(rng))
    lines.append("return acc + \"|\" + string(s) + \"|\" + string(k);")
    return "\n".join(lines) + "\n"


def instance_program(rng):
    """Instances of object 0 whose variables are made in random orders,
    reached through with blocks, dot access and with over all of them."""
    names = ["p", "q", "r", "u", "w"]
    n = rng.randint(2, 5)
    lines = ["var o, j, t;", "acc = \"\";", "t = 0;",
             "for (j = 0; j < %d; j += 1) o[j] = instance_create(j, 0, 0);" % n]
    for j in range(n):
        order = names[:]
        rng.shuffle(order)
        made = " ".join("%s = %d;" % (v, rng.randint(0, 9)) for v in order[:rng.choice([1, 3, 5, 5, 5])])
        lines.append("with (o[%d]) { %s }" % (j, made))
    if rng.random() < 0.7:
        lines.append(" ".join("%s = 1;" % v for v in names))
    for _ in range(rng.randint(4, 16)):
        r = rng.random()
        v, w = rng.choice(names), rng.choice(names)
        j = n if rng.random() < 0.05 else rng.randint(0, n - 1)
        if r < 0.3:
            lines.append("with (o[%d]) { %s += %s; }" % (j, v, w))
        elif r < 0.45:
            lines.append("o[%d].%s = o[%d].%s * 2;" % (j, v, rng.randint(0, n - 1), w))
        elif r < 0.55:
            lines.append("with (0) { %s += 1; }" % v)
        elif r < 0.7:
            lines.append("acc += string(o[%d].%s) + \",\";" % (j, v))
        elif r < 0.8:
            lines.append("with (o[%d]) { %s[%d] = %s; %s[1] += 1; }" % (j, v, rng.randint(1, 3), w, v))
        elif r < 0.9:
            lines.append("for (j = 0; j < %d; j += 1) { with (o[j]) t += %s; }" % (n, v))
        else:
            lines.append("with (o[%d]) { %s = %s; }" % (j, rng.choice(names + ["zz", "yy"]), rng.choice(names)))
    lines.append("return acc + \"|\" + string(t);")
    return "\n".join(lines) + "\n"


def main():
    out, count = sys.argv[1], int(sys.argv[2])
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    os.makedirs(out, exist_ok=True)
    rng = random.Random(seed)
    for n in range(count):
        with open(os.path.join(out, "p%04d.zdr" % n), "w") as f:
            f.write(instance_program(rng) if rng.random() < 0.3 else program(rng))


if __name__ == "__main__":
    main()
