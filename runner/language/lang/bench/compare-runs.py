#!/usr/bin/env python3
"""compare-runs.py OLD_ZDR_RUN NEW_ZDR_RUN QRBPACK [COUNT [SEED [TAIL_COUNT [LOCAL_COUNT [MACHINE_COUNT [LEAF_COUNT]]]]]]

Runs the same programs under two zdr-run binaries and compares what they
print and their exit status, byte for byte: a list of fixed programs (script
calls with 0 to 16 arguments, nested and recursive calls, recursion past the
limit, errors and exit inside scripts, strings returned, argument slots
written beyond the arguments, `with`, locals of caller and callee, strings
grown from variables of every kind by sums and compound assignments, their
errors too) and COUNT
random programs (default 2200) over locals, instance variables, globals,
arrays, strings, built-ins, switches (constant labels and computed ones,
defaults anywhere, falling through or not) and the calls of a small game of scripts, packed
here with qrbpack; and TAIL_COUNT random programs (default 800) without a
return, whose value is what their last statement hands on: a compound string
assignment (or a sum of a string variable and a value) alone, in a block, an
if, a with, a switch, a for loop (its step
counted, general or failing), a repeat, while or do loop, a script's last
statement, and the same inside execute_string, whose value a failed run
leaves. The scripts the random programs call include a few random ones
that begin with guarded returns (`if (argument0 < 2) return argument1;`,
comparisons of arguments, constants, strings and other variables, values
of every kind, exit), made anew from the seed, and a few that store `var`
locals before and after their guarded returns (first stores of numbers,
strings and calls' values, compound first stores, reads of locals not
stored yet, locals declared after their first use) and walk nested loops
over a local array with computed indices; LOCAL_COUNT programs (default
600) of the same kind run by themselves; MACHINE_COUNT programs (default
800) of state machines under a switch in a loop (see MachineGen); and a few
scripts of numbers of the shape the interpreter runs without an execution
(var locals, stores, ifs, if-else chains and returns over arguments,
constants and locals, every operator, divisions and mod by 0; now and then a
local stored on one branch only, a last statement that is not a return, a
string constant), which the random programs call too, and LEAF_COUNT
programs (default 600) that call them with arguments of every kind (negative
zero, infinities, NaN, strings, too few). Prints each difference and a count; exit status 1 when any
program differs.
"""
import os
import random
import subprocess
import sys
import tempfile

SCRIPTS = {
    "scr_clamp": "if (argument0 < argument1) return argument1;\nif (argument0 > argument2) return argument2;\nreturn argument0;\n",
    "scr_fib": "if (argument0 < 2) return argument0;\nreturn scr_fib(argument0 - 1) + scr_fib(argument0 - 2);\n",
    "scr_sum": "return argument0 + argument1 + argument2;\n",
    "scr_str": "return string(argument0) + 'x';\n",
    "scr_slots": "argument5 = 3; argument[15] += 2;\nreturn argument0 * 10 + argument5 + argument[15] + argument1;\n",
    "scr_rec": "if (argument0 <= 0) return 0;\nreturn 1 + scr_rec(argument0 - 1);\n",
    "scr_err": "return argument0 + 'a';\n",
    "scr_exit": "n += 1; exit; n += 100;\n",
    "scr_locals": "var a, b; a = argument0; b = a * 2; return a + b;\n",
    "scr_empty": "",
    "scr_noret": "q = argument0 * 3;\n",
    "scr_inst": "n += argument0; return n;\n",
    "scr_nested": "return scr_clamp(argument0, 0, 10) + scr_locals(argument1);\n",
    "scr_all": "return argument0 + argument1 * 2 + argument2 * 3 + argument3 * 4 + argument4 * 5 + argument5 * 6 + argument6 * 7 + argument7 * 8 + argument8 + argument9 + argument10 + argument11 + argument12 + argument13 + argument14 + argument15;\n",
    "scr_loop": "var i, s; s = 0; for (i = 0; i < argument0; i += 1) { s += scr_sum(i, 1, 2); } return s;\n",
    "scr_with": "var t; t = 0; with (obj_unit) { t += 1; n += argument0; } return t;\n",
    "scr_outer": "var a; a = 7; b = scr_locals(argument0); return a * 100 + b;\n",
    "scr_strlocal": "var s; s = string(argument0); s += 'y'; return s;\n",
    # Scripts without a return: their last statement's value is handed on.
    "scr_growif": "var s; s = string(argument0); if (argument0 > 1) { s += 'ab'; } else s += 'c';\n",
    "scr_growwith": "with (obj_unit) { w = string(argument0); w += 'w'; }\n",
    "scr_growfor": "var s, i; s = 'g'; for (i = 0; i < min(abs(real(argument0)), 4); i += 1) { s += string(i); }\n",
    "scr_growlast": "w = 'l'; repeat (2) w += string(argument0);\n",
}

MANIFEST_HEAD = '<game id="4602" debug="false">\n'


def write_game(folder):
    os.makedirs(os.path.join(folder, "scripts"), exist_ok=True)
    lines = [MANIFEST_HEAD]
    for name, text in SCRIPTS.items():
        with open(os.path.join(folder, "scripts", name + ".zdr"), "w") as f:
            f.write(text)
        lines.append('  <script name="%s" file="scripts/%s.zdr"/>\n' % (name, name))
    lines.append('  <object name="obj_unit"/>\n')
    lines.append('  <room name="rm_compare" width="640" height="480" speed="30">\n')
    for k in range(3):
        lines.append('    <instance object="obj_unit" x="%d" y="0"/>\n' % (k * 64))
    lines.append("  </room>\n</game>\n")
    with open(os.path.join(folder, "manifest.xml"), "w") as f:
        f.write("".join(lines))


FIXED = [
    # Strings grown from variables read where they are stored: sums and
    # compound assignments of every kind of variable, itself too, and their
    # errors.
    "var s, t; s = 'ab'; t = s + s; s += t; s += s; t = t + 'c'; return s + '|' + t",
    "s = 'ab'; s += s; s = s + s; global.g = s + 'q'; global.g += global.g; return s + '|' + global.g",
    "sa[1] = 'x'; sa[1] += sa[1]; sa[2] = sa[1] + sa[1]; sa[1] = sa[1] + sa[2]; return sa[1] + '|' + sa[2]",
    "var s; s = 'a'; s = s + zz; return s",
    "var s; s = 'a'; s += zz; return s",
    "s = 'a'; s = s + 1; return s",
    "s = 1; s = s + 'a'; return s",
    "s = 'a'; s = zz + s; return s",
    "sa[1] = 'q'; sa[1] = sa[1] + sa[5]; return sa[1]",
    "sa[1] = 'q'; sa[1] += sa[5]; return sa[1]",
    "x = 2; x += x; x = x + x; y = 'e'; y += y; return string(x) + y",
    "argument0 = 'a'; argument0 += argument0; argument0 = argument0 + argument0; return argument0",
    "s = 'a'; t = 2; s += t; return s",
    "var s; s = 'ab'; s -= s; return s",
    "var s; s = 3; s *= s; s = s + s; s -= s; return s",
    "s = 'ab'; s = s + s",
    "s = 'ab'; s += s",
    "var s; s = 'ab'; repeat (3) s = s + s",
    "s = 'ab'; with (obj_unit) { s = other.s + other.s; } return s",
    "s = 'ab'; a = execute_string(\"s = s + zz;\"); return a",
    "s = 'ab'; a = execute_string(\"s += s; s = s + 1;\"); return a",
    "return scr_clamp(5, 10, 90) * 1000 + scr_clamp(95, 10, 90) * 10 + scr_clamp(50, 10, 90)",
    "return scr_fib(15)",
    "var i, s; s = 0; for (i = 0; i < 300; i += 1) { s += scr_clamp(i mod 100, 10, 90); } return s",
    "return scr_sum(1, 2)",
    "return scr_sum()",
    "return scr_sum(1, 2, 3, 4, 5)",
    "return scr_str(12)",
    "return scr_str('ab') + scr_str(scr_str(1))",
    "return scr_slots(1, 2) + scr_slots(3)",
    "var a; a = scr_slots(1); return a + scr_slots(1, 1)",
    "argument5 = 9; return scr_slots(1) + argument5",
    "return scr_rec(10)",
    "return scr_rec(398)",
    "return scr_rec(399)",
    "return scr_rec(400)",
    "return scr_rec(1000)",
    "return scr_rec(100000)",
    "x = 1; return scr_rec(5000) + x",
    "return scr_err(1)",
    "return 1 + scr_err(scr_clamp(1, 2, 3))",
    "n = 0; scr_exit(); return n",
    "n = 0; x = scr_exit() + 1; return x * 10 + n",
    "var a, b; a = 1; b = 2; return scr_locals(5) * 100 + a * 10 + b",
    "return scr_empty()",
    "x = 4; x = scr_empty(); return x",
    "var v; v = scr_empty(1, 2); return v",
    "return scr_noret(3)",
    "q = 0; scr_noret(2); return q",
    "n = 5; return scr_inst(2) + scr_inst(3)",
    "return scr_nested(50, 3)",
    "return scr_all(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16)",
    "return scr_all(1, 2, 3)",
    "return scr_all()",
    "return scr_loop(20)",
    "n = 0; return scr_with(2) * 100 + n",
    "var a; a = 3; b = 0; return scr_outer(2) + a",
    "var i; i = 0; while (scr_clamp(i, 0, 5) < 5) { i += 1; } return i",
    "var i; i = 0; do { i += 1; } until (scr_sum(i, 0, 0) >= 7) return i",
    "if (scr_clamp(1, 2, 3) == 2) return 'yes'; else return 'no'",
    "switch (scr_clamp(7, 0, 5)) { case 5: return 'five'; default: return 'other'; }",
    "var s; s = ''; repeat (scr_sum(1, 1, 1)) { s += scr_str(1); } return s",
    "with (obj_unit) { n = scr_clamp(x, 10, 100); } return (100001).n + (100002).n * 1000",
    "return argument0 + scr_sum(argument1, argument2, 1)",
    "var a; a[3] = scr_sum(1, 2, 3); return a[3] + scr_fib(a[3])",
    "global.g = scr_sum(1, 2, 3); return global.g",
    "return scr_clamp(scr_clamp(50, 0, 10), scr_clamp(-5, 0, 10), scr_clamp(3, 1, 2))",
    "return scr_clamp('a', 'b', 'c')",
    "return scr_clamp(1, 'b', 3)",
    "return string(scr_fib(10)) + scr_str(scr_fib(5))",
    "return scr_fib(scr_sum(2, 3, 4))",
    "exit; return scr_sum(1, 2, 3)",
    "var i; for (i = 0; i < 10; i += 1) { if (scr_clamp(i, 3, 6) == 6) break; } return i",
    "var i, s; s = 0; for (i = 0; i < 10; i += 1) { if (scr_clamp(i, 3, 6) == 3) continue; s += i; } return s",
    "return scr_sum(1, 2, 3) + unknown_var",
    "var s; s = scr_strlocal(1); return scr_strlocal(s) + s + scr_strlocal('a')",
    "var s; s = 'ab'; return s",
    "t = 'kept'; var s; s = scr_strlocal(t); return s + t",
]

OPS = ["+", "-", "*", "/", "div", "mod", "<", ">", "<=", ">=", "==", "!=", "&&", "||", "^^", "|", "&", "^"]
SCRIPT_CALLS = [("scr_clamp", 3), ("scr_fib", 1), ("scr_sum", 3), ("scr_str", 1), ("scr_slots", 2),
                ("scr_rec", 1), ("scr_err", 1), ("scr_locals", 1), ("scr_empty", 0), ("scr_noret", 1),
                ("scr_inst", 1), ("scr_nested", 2), ("scr_all", 16), ("scr_loop", 1), ("scr_with", 1),
                ("scr_outer", 1), ("scr_exit", 0), ("scr_strlocal", 1)]
BUILTINS = [("abs", 1), ("sqrt", 1), ("floor", 1), ("max", 2), ("min", 2), ("string", 1), ("real", 1),
            ("string_length", 1), ("is_string", 1), ("sign", 1)]
LOCALS = ["a", "b", "c"]
COUNTERS = ["i", "j", "m"]  # only the for loops write them
# Counters of instance and global variables, by depth: the for loops write
# them, and their bodies now and then (forward, or into a string).
INSTANCE_COUNTERS = ["p", "global.h", "self.u"]
COUNTER_WRITES = ["%s += 1;", "%s -= 0.5;", "%s = 'w';", "%s *= 2;", "%s = %s + 2;"]
INSTANCE = ["n", "x", "q", "global.g", "self.n", "other.q"]


def guard_script(r):
    """A script that begins with guarded returns, perhaps followed by a
    return or by other statements."""
    def operand():
        x = r.random()
        if x < 0.6:
            return "argument%d" % r.randrange(4)
        if x < 0.85:
            return str(r.choice([0, 1, 2, -1, 0.5, 10, 100]))
        if x < 0.92:
            return r.choice(["'a'", "'b'"])
        return r.choice(["n", "self.argument1", "other.argument2", "argument[1]"])

    def pair():
        # Two constants that are not both numbers would stop the package at
        # its compile ("Cannot compare arguments."), and every program with it.
        while True:
            a, b = operand(), operand()
            if not (a[0] in "-0123456789'" and b[0] in "-0123456789'" and "'" in a + b):
                return a, b

    def value():
        x = r.random()
        if x < 0.4:
            return "return %s;" % operand()
        if x < 0.55:
            a, b = pair()
            return "return %s %s %s;" % (a, r.choice(["+", "-", "*"]), b)
        if x < 0.65:
            return "exit;"
        if x < 0.75:
            return "{ return %s; }" % operand()
        if x < 0.85:
            return "return scr_clamp(%s, 0, 5);" % operand()
        return "return %s;" % r.choice(["'s'", "n", "undefined_g"])

    lines = []
    for _ in range(r.randrange(1, 5)):
        a, b = pair()
        lines.append("if (%s %s %s) %s" % (a, r.choice(["<", "<=", "==", "=", "!=", ">=", ">"]), b, value()))
    x = r.random()
    if x < 0.6:
        lines.append(value())
    elif x < 0.8:
        lines.append("n += 1; return n;")
    return "\n".join(lines) + "\n"


def local_script(r):
    """A script (or a program) that stores var locals around guarded returns
    and walks nested loops over a local array with computed indices."""
    names = ["p", "q", "t"]

    def value():
        x = r.random()
        if x < 0.3:
            return "argument%d" % r.randrange(4)
        if x < 0.5:
            return str(r.choice([0, 1, 2, -1, 0.5, 7]))
        if x < 0.6:
            return r.choice(["'s'", "string(argument1)", "''"])
        if x < 0.7:
            return "scr_clamp(argument0, 0, %d)" % r.randrange(1, 9)
        if x < 0.8:
            return "%s %s %s" % (r.choice(names + ["argument2"]), r.choice(["+", "-", "*", "mod"]),
                                 r.choice(names + ["2", "3", "argument0"]))
        if x < 0.9:
            # Two levels of operators on locals, arguments and constants in
            # and out of the range of whole numbers the compiler packs.
            def operand():
                return r.choice(names + ["argument0", "argument3", "0", "-0", "1023", "1024", "-1024", "-1025",
                                         "2.5", "17"])

            # (A variable on the left of each: an operator on two constants is
            # computed when compiling, where a division by 0 fails the script.)
            def side(first):
                variable = r.choice(names + ["argument0", "argument3"])
                if r.random() < 0.5:
                    return variable if first else operand()
                return "(%s %s %s)" % (variable, r.choice(["+", "-", "*", "/", "div", "mod"]), operand())
            return "%s %s %s" % (side(True), r.choice(["+", "-", "*", "/", "div", "mod"]), side(False))
        return r.choice(["n", "undefined_l"])

    def stores():
        return " ".join("%s %s %s;" % (r.choice(names), r.choice(["=", "=", "=", "+=", "*="]), value())
                        for _ in range(r.randrange(0, 4)))

    def guards():
        out = []
        for _ in range(r.randrange(0, 3)):
            out.append("if (%s %s %s) return %s;" % (
                r.choice(["argument0", "argument1", "p", "2"]), r.choice(["<", "<=", "==", ">"]),
                r.choice(["2", "argument2", "q", "0.5"]), r.choice(["argument1", "p", "q + 1", "3", "'g'"])))
        return " ".join(out)

    def loops():
        rows, columns = r.randrange(0, 5), r.randrange(1, 5)
        index = r.choice(["i * %d + j" % columns, "j * %d + i" % rows, "i * %d + j - 1" % columns,
                          "(i + 1) * (j + 1)", "i * j + argument0", "j + i * %d" % columns,
                          "i * %d + j * 1" % columns, "(i + 1024) * %d - 1024 * %d + j" % (columns, columns),
                          "i div 1 * %d + j mod %d" % (columns, columns), "i * %d + j / 2" % columns,
                          "(i - -0) * %d + j" % columns])
        kind = r.choice(["+=", "=", "-="])
        return ("var e, i, j; e[0] = 0; for (i = 0; i < %d; i += 1) { for (j = 0; j < %d; j += 1) { e[i * %d + j] = i - j + %s; } } "
                "t = 0; for (i = 0; i < %d; i += 1) { for (j = 0; j < %d; j += 1) { t %s e[%s] * %s; } }") % (
            rows, columns, columns, r.choice(["argument0", "1", "0.5"]), rows, columns, kind, index,
            r.choice(["2", "p", "e[j]", "argument1"]))

    x = r.random()
    declare = "var p, q, t;"
    if x < 0.4:
        text = "%s %s %s %s" % (declare, stores(), guards(), stores())
    elif x < 0.7:
        text = "%s %s %s" % (guards(), declare, stores())
    else:
        text = "%s %s %s" % (stores(), declare, stores())
    if r.random() < 0.5:
        text += " " + loops()
    return text + " return %s;\n" % r.choice(["p", "q + t", "string(p) + string(t)", "t", "p + q + t"])


LEAF_BINARY = ["+", "-", "*", "/", "div", "mod", "<", ">", "<=", ">=", "==", "!=", "&&", "||", "^^", "|", "&",
               "^", "<<", ">>"]
LEAF_TESTS = ["<", ">", "<=", ">=", "==", "!=", "="]
LEAF_COMPOUND = ["=", "=", "=", "+=", "-=", "*=", "/=", "|=", "&=", "^="]


def leaf_script(r):
    """A script of numbers of the shape the interpreter runs without an
    execution of its own (var locals, stores into them, ifs, if-else chains
    and returns over arguments, constants and stored locals, its last
    statement a return), with now and then what makes a script not one: a
    local stored on one branch only or read before its store, a last
    statement that is not a return, a string constant, a call."""
    names = ["p", "q", "t", "u"]

    def operand(stored):
        x = r.random()
        if x < 0.4:
            if stored:
                return r.choice(sorted(stored))
            x = 0.42 + r.random() * 0.58
        if x < 0.42:
            return r.choice(names)  # perhaps not stored on every path
        if x < 0.72:
            return "argument%d" % r.choice([0, 0, 1, 1, 2, 2, 3, 5, 15])
        if x < 0.99:
            return r.choice(["0", "-0", "1", "2", "-1", "0.5", "3", "17", "2.5", "1023", "-7", "1000000000", "64"])
        return r.choice(["'s'", "abs(argument0)"])

    def variable(stored):
        if stored and r.random() < 0.5:
            return r.choice(sorted(stored))
        return "argument%d" % r.choice([0, 1, 2, 3])

    def expr(stored, depth=0):
        x = r.random()
        if depth > 2 or x < 0.3:
            return operand(stored)
        # (An operator on two constants is computed when compiling, where a
        # division by 0 fails the script: a variable on the left of each.)
        left = variable(stored) if r.random() < 0.6 else "(%s %s %s)" % (
            variable(stored), r.choice(LEAF_BINARY), operand(stored))
        if x < 0.85:
            return "(%s %s %s)" % (left, r.choice(LEAF_BINARY), expr(stored, depth + 1))
        return "%s%s" % (r.choice(["-", "-", "!", "~"]), left)

    def test(stored):
        if r.random() < 0.8:
            return "%s %s %s" % (variable(stored), r.choice(LEAF_TESTS), expr(stored, 1))
        return expr(stored, 1)

    def statements(stored, depth, count):
        out = []
        for _ in range(count):
            out.append(statement(stored, depth))
        return " ".join(out)

    def statement(stored, depth):
        x = r.random()
        if depth > 2 or x < 0.55:
            kind = r.choice(LEAF_COMPOUND)
            # (A compound store into a local not stored yet, now and then.)
            if kind != "=" and not stored and r.random() < 0.9:
                kind = "="
            target = r.choice(sorted(stored)) if kind != "=" and stored and r.random() < 0.95 else r.choice(names)
            text = "%s %s %s;" % (target, kind, expr(stored))
            if kind == "=":
                stored.add(target)
            return text
        if x < 0.85:
            then = set(stored)
            body = statements(then, depth + 1, r.randrange(1, 3))
            if r.random() < 0.3:
                body += " return %s;" % expr(then)
                then = None
            if r.random() < 0.5:
                other = set(stored)
                if r.random() < 0.4:
                    rest = statement(other, depth + 1)  # an else-if chain
                else:
                    rest = "{ %s }" % statements(other, depth + 1, r.randrange(1, 3))
                text = "if (%s) { %s } else %s" % (test(stored), body, rest)
                joined = other if then is None else then & other
            else:
                text = "if (%s) { %s }" % (test(stored), body)
                joined = stored if then is None else then & stored
            stored.clear()
            stored |= joined
            return text
        if x < 0.93:
            return "return %s;" % expr(stored)
        return "var %s;" % r.choice(names)

    stored = set()
    head = "var p, q, t, u; " if r.random() < 0.9 else ""
    for name in r.sample(names, r.randrange(0, 4)):
        head += "%s = %s; " % (name, expr(stored))
        stored.add(name)
    text = head + statements(stored, 0, r.randrange(1, 6))
    if r.random() < 0.93:
        text += " return %s;" % expr(stored)
    return text + "\n"


# The arguments the leaf scripts are called with: numbers of every kind
# (negative zero, fractions, whole numbers beyond 2^31, an infinity and NaN
# made by the caller, see leaf_program), strings, and too few of them.
LEAF_ARGUMENTS = ["0", "-0", "1", "2", "-1", "0.5", "3", "17", "-7.5", "2.5", "4294967296", "-2147483648",
                  "H", "-H", "N", "'a'", "''"]


def leaf_program(r, names):
    """A program that calls one or two of the leaf scripts with arguments of
    every kind, after a first call of each (made through the host's hooks,
    so that the calls after it are the ones made at once, without an
    execution for a leaf)."""
    called = r.sample(names, r.choice([1, 1, 2]))

    def call():
        args = [r.choice(LEAF_ARGUMENTS) if r.random() < 0.95 else "i" for _ in range(r.choice([0, 1, 2, 3, 3, 3, 4]))]
        return "%s(%s)" % (r.choice(called), ", ".join(args))
    head = "var H, N, i, s; H = 1000000000; H = H * H * H * H; H = H * H * H * H * H * H * H * H * H; N = H - H; "
    head += " ".join("s = %s(%s);" % (name, r.choice(["3, 5, 7, 11", "1, 2, 3", "-4, 0.5, 9, 2", "0, 0, 0"]))
                     for name in called) + " "
    x = r.random()
    if x < 0.7:
        return head + "return %s;" % call()
    if x < 0.85:
        return head + "i = 3; return %s %s %s;" % (call(), r.choice(["+", "*", "-"]), call())
    # A loop of calls, the counter among the arguments.
    return head + "s = 0; for (i = -3; i < 4; i += 0.5) { s += %s; } return s;" % call()


class Gen:
    def __init__(self, rng):
        self.r = rng
        self.loops = 0

    def leaf(self):
        r = self.r.random()
        if r < 0.3:
            return str(self.r.choice([0, 1, 2, 3, 5, 7, 10, 100, -1, -4, 0.5, 2.5]))
        if r < 0.55:
            return self.r.choice(LOCALS + COUNTERS)
        if r < 0.7:
            return self.r.choice(INSTANCE + INSTANCE_COUNTERS)
        if r < 0.8:
            return "argument%d" % self.r.randrange(4)
        if r < 0.83:
            return self.r.choice(["'s'", "'ab'", "''"])
        if r < 0.93:
            return "arr[%d]" % self.r.randrange(3)
        return "argument[%d]" % self.r.randrange(16)

    def call(self, depth):
        if self.r.random() < 0.75:
            name, n = self.r.choice(SCRIPT_CALLS)
            if name in ("scr_err", "scr_str") and self.r.random() < 0.7:
                name, n = "scr_clamp", 3
            if self.r.random() < 0.15:
                n = self.r.randrange(0, 17)
        else:
            name, n = self.r.choice(BUILTINS)
        args = []
        for _ in range(n):
            a = self.expr(depth + 1)
            if name == "scr_rec":
                a = "min(abs(real(%s)), %d)" % (a, self.r.choice([3, 12, 500]))
            elif name in ("scr_loop", "scr_fib"):
                a = "min(abs(real(%s)), %d)" % (a, self.r.choice([3, 8, 12]))
            args.append(a)
        return "%s(%s)" % (name, ", ".join(args))

    def expr(self, depth=0):
        r = self.r.random()
        if depth > 2 or r < 0.35:
            return self.leaf()
        if r < 0.7:
            return self.call(depth)
        if r < 0.92:
            return "(%s %s %s)" % (self.expr(depth + 1), self.r.choice(OPS), self.expr(depth + 1))
        return "%s%s" % (self.r.choice(["-", "!", "~"]), self.expr(depth + 1))

    def target(self):
        r = self.r.random()
        if r < 0.5:
            return self.r.choice(LOCALS)
        if r < 0.8:
            return self.r.choice(INSTANCE)
        if r < 0.9:
            return "arr[%d]" % self.r.randrange(3)
        return "argument%d" % self.r.randrange(4)

    def statement(self, depth=0):
        r = self.r.random()
        if depth > 2 or r < 0.4:
            return "%s %s %s;" % (self.target(), self.r.choice(["=", "=", "+=", "-=", "*="]), self.expr())
        if r < 0.5:
            return "%s;" % self.call(0)
        if r < 0.62:
            body = self.block(depth + 1)
            if self.r.random() < 0.5:
                return "if (%s) %s else %s" % (self.expr(), body, self.block(depth + 1))
            return "if (%s) %s" % (self.expr(), body)
        if r < 0.72:
            if self.r.random() < 0.5:
                v = INSTANCE_COUNTERS[min(depth, 2)]
            else:
                v = COUNTERS[min(depth, 2)]
            r = self.r.random()
            if r < 0.25:
                # One assignment, as most counted loops' bodies are.
                body = "{ %s %s %s; }" % (self.target(), self.r.choice(["=", "+=", "-="]), self.expr())
            else:
                body = self.block(depth + 1)
            if r > 0.85:
                write = self.r.choice(COUNTER_WRITES)
                body = "{ %s }" % (write % ((v,) * write.count("%s")))
            elif r > 0.75:
                write = self.r.choice(COUNTER_WRITES)
                body = "{ %s %s }" % (body, write % ((v,) * write.count("%s")))
            return "for (%s = 0; %s < %d; %s += 1) %s" % (v, v, self.r.randrange(1, 6), v, body)
        if r < 0.78:
            return "repeat (%d) %s" % (self.r.randrange(0, 4), self.block(depth + 1))
        if r < 0.84:
            return "with (obj_unit) %s" % self.block(depth + 1)
        if r < 0.88:
            return "return %s;" % self.expr()
        if r < 0.91:
            return self.r.choice(["break;", "continue;", "exit;"])
        if r < 0.95:
            return "var k; k = %s; b = k;" % self.expr()
        return self.switch(depth)

    def switch(self, depth):
        """A switch of one to five labels: constants (whole numbers near each
        other and not, -0, strings) and expressions, defaults anywhere, each
        followed by statements or not and by a break or not."""
        parts = []
        for _ in range(self.r.randrange(1, 6)):
            r = self.r.random()
            if r < 0.15:
                parts.append("default:")
            elif r < 0.6:
                parts.append("case %s:" % self.r.choice(["0", "1", "2", "-1", "3", "2.5", "-0", "300"]))
            elif r < 0.75:
                parts.append("case %s:" % self.r.choice(["'s'", "''", "'t'"]))
            else:
                parts.append("case %s:" % self.expr(2))
            if self.r.random() < 0.7:
                parts.append(self.statement(depth + 1))
            if self.r.random() < 0.5:
                parts.append("break;")
        value = self.r.choice([self.expr(), self.r.choice(LOCALS), "a", "b", "n"])
        return "switch (%s) { %s }" % (value, " ".join(parts))

    def block(self, depth):
        return "{ %s }" % " ".join(self.statement(depth) for _ in range(self.r.randrange(1, 4)))

    def program(self):
        head = "var a, b, c, i, j, m; a = %s; b = %s; c = 0; i = 0; j = 0; m = 0; arr[0] = 1; arr[1] = 2; arr[2] = 'z'; " % (
            self.r.choice(["0", "1", "2.5", "'s'"]), self.r.choice(["0", "3", "-1"]))
        inst = "n = %s; x = 3; q = 0; global.g = 1; p = 0; global.h = 0; u = 0; " % self.r.choice(["0", "1", "'t'"])
        body = " ".join(self.statement() for _ in range(self.r.randrange(2, 8)))
        return head + inst + body + " return string(a) + '|' + string(b) + '|' + string(c) + '|' + string(n) + '|' + string(q) + '|' + string(p) + '|' + string(global.h) + '|' + string(u);"


class TailGen(Gen):
    """Programs whose value is their last statement's: see the module's text."""

    STRINGS = ["s", "u", "w", "global.h", "self.w", "sa[1]"]
    HOLDERS = [("scr_growif", 1), ("scr_growwith", 1), ("scr_growfor", 1), ("scr_growlast", 1)]

    def grow(self):
        r = self.r.random()
        if r < 0.5:
            value = self.r.choice(["'ab'", "'x'", "''", "'cd'"])
        elif r < 0.65:
            # A string variable, the target itself too, or a number's.
            value = self.r.choice(self.STRINGS + ["arr[0]", "sa[2]", "x", "argument0", "zz"])
        elif r < 0.85:
            value = "string(%s)" % self.expr(1)
        else:
            value = self.expr(1)
        target = self.r.choice(self.STRINGS)
        if self.r.random() < 0.3:
            # The same growth written as a sum: of a variable and the value.
            return "%s = %s + %s;" % (target, self.r.choice(self.STRINGS + [target, "arr[0]"]), value)
        return "%s += %s;" % (target, value)

    def counter(self, depth):
        # k2 only in the outermost loop: a loop inside one on the same
        # counter would start it again at every turn, for ever.
        return self.r.choice([COUNTERS[0], "k2"]) if depth == 0 else COUNTERS[min(depth, 2)]

    def tail(self, depth=0):
        """A statement whose last part run is a compound string assignment."""
        r = self.r.random()
        inner = self.grow if depth > 1 else (lambda: self.tail(depth + 1))
        n = self.r.randrange(0, 5)
        v = self.counter(depth)
        if r < 0.12:
            return self.grow()
        if r < 0.2:
            return "{ %s %s }" % (self.statement(2), inner())
        if r < 0.3:
            if self.r.random() < 0.5:
                return "if (%s) { %s } else %s" % (self.expr(), inner(), self.grow())
            return "if (%s) %s" % (self.expr(), inner())
        if r < 0.38:
            return "with (%s) { %s }" % (self.r.choice(["obj_unit", "self", "noone", "other"]), inner())
        if r < 0.58:
            start, step = self.r.choice([("0", "%s += 1"), ("0", "%s -= -1"), ("1", "%s *= 2"),
                                         ("0", "%s = %s + 1"), ("0", "%s += zz"), ("0", "%s += 0.5")])
            step = step.replace("%s", v)
            body = inner()
            if self.r.random() < 0.3:
                body = "if (%s == %d) %s; %s" % (v, self.r.randrange(0, 4),
                                                   self.r.choice(["break", "continue", "%s = 'z'" % v]), body)
            if self.r.random() < 0.2:
                body = "for (m = 0; m < 2; m += 1) %s %s" % (self.grow(), body)
            return "for (%s = %s; %s < %d; %s) { %s }" % (v, start, v, n, step, body)
        if r < 0.64:
            return "repeat (%d) { %s }" % (n, inner())
        if r < 0.7:
            return "%s = 0; while (%s < %d) { %s += 1; %s }" % (v, v, n, v, inner())
        if r < 0.75:
            return "%s = 0; do { %s += 1; %s } until (%s >= %d)" % (v, v, inner(), v, n)
        if r < 0.8:
            return "switch (%s) { case 0: %s break; case 's': %s default: %s }" % (
                self.expr(), inner(), self.grow(), self.grow())
        if r < 0.92 or depth > 0:
            name, k = self.r.choice(self.HOLDERS)
            return "%s(%s);" % (name, ", ".join(self.expr(1) for _ in range(k)))
        text = "w = 'e'; k2 = 0; " + self.tail(1)
        return "a = execute_string(\"%s\"); %s" % (text.replace('"', "'"), self.grow())

    def program(self):
        head = "var a, b, c, i, j, m, s, u; a = %s; b = %s; c = 0; i = 0; j = 0; m = 0; s = %s; u = ''; " % (
            self.r.choice(["0", "1", "'s'"]), self.r.choice(["0", "3"]), self.r.choice(["'p'", "''", "1"]))
        inst = "n = 0; x = 3; q = 0; global.g = 1; global.h = 'h'; w = %s; k2 = 0; sa[1] = 'e'; arr[0] = 1; " % (
            self.r.choice(["'w'", "''", "2"]))
        body = " ".join(self.statement(1) for _ in range(self.r.randrange(0, 3)))
        after = self.r.choice(["", "", "if (0) a = 1;", "var k;", "with (noone) a = 2;", "repeat (0) a = 3;"])
        return head + inst + body + " " + self.tail() + " " + after


class MachineGen:
    """Programs of state machines: a for loop over a switch on a local (its
    labels whole numbers close together, far apart, -0 and 2.5, strings,
    computed ones, defaults anywhere), whose cases store constants and
    operators on locals, arguments and constants into locals (every
    assignment, one and two levels of operators, constants in and out of the
    range the compiler packs, a division by 0), and test them with ifs whose
    branches store, break, continue, exit, return or nest; the locals start
    as numbers, strings or not stored at all."""

    NAMES = ["st", "s", "t"]

    def __init__(self, rng):
        self.r = rng

    def operand(self):
        if self.r.random() < 0.05:
            return self.r.choice(["'s'", "''"])
        return self.r.choice(self.NAMES + ["argument0", "k", "0", "1", "2", "7", "-0", "2.5", "1023", "1024",
                                           "-1025"])

    def value(self):
        x = self.r.random()
        if x < 0.35:
            return self.r.choice(["0", "1", "2", "3", "4", "-1", "2.5", "-0", "300", "1000", "'s'"])
        if x < 0.75:
            return "%s %s %s" % (self.r.choice(self.NAMES + ["k", "argument0"]),
                                 self.r.choice(["+", "-", "*", "/", "div", "mod"]), self.operand())
        if x < 0.9:
            return "(%s %s %s) %s %s" % (self.r.choice(self.NAMES), self.r.choice(["+", "-", "*", "mod"]),
                                         self.operand(), self.r.choice(["+", "-", "*", "/"]), self.operand())
        return self.r.choice(["string(st)", "scr_clamp(s, 0, 5)", "arr[1]", "n", "real('3')"])

    def store(self):
        return "%s %s %s;" % (self.r.choice(self.NAMES), self.r.choice(["=", "=", "+=", "+=", "-=", "*=", "/=", "|="]),
                              self.value())

    def branch(self, depth):
        x = self.r.random()
        if x < 0.5 or depth > 1:
            return self.store()
        if x < 0.6:
            return "{ %s }" % self.store()
        if x < 0.7:
            return self.r.choice(["break;", "continue;", "exit;", "return s;", "{ }", "{ break; }"])
        if x < 0.8:
            return "{ %s %s }" % (self.store(), self.store())
        return self.test(depth + 1)

    def test(self, depth=0):
        text = "if (%s %s %s) %s" % (self.r.choice(self.NAMES + ["argument0", "k", "3"]),
                                     self.r.choice(["<", "<=", "==", "!=", ">=", ">", "="]), self.operand(),
                                     self.branch(depth))
        if self.r.random() < 0.6:
            text += " else " + self.branch(depth)
        return text

    def statement(self, labels):
        x = self.r.random()
        if x < 0.25:
            return "st = %s;" % self.r.choice(labels)
        if x < 0.6:
            return self.store()
        if x < 0.85:
            return self.test()
        return self.r.choice(["break;", "continue;", "k += 1;", "n += 1;", "st = 'q';", "{ s += 1; t = 2; }"])

    def program(self):
        labels = self.r.choice([["0", "1", "2", "3", "4"], ["0", "1", "2", "3", "4"], ["0", "300", "2", "-1"],
                                ["1", "-0", "2.5", "'s'", "3"], ["0", "1", "k", "2"], ["''", "'s'", "0", "1"]])
        parts = []
        for label in labels:
            if self.r.random() < 0.15:
                parts.append("default:")
            parts.append("case %s:" % label)
            for _ in range(self.r.randrange(0, 4)):
                parts.append(self.statement(labels))
            if self.r.random() < 0.7:
                parts.append("break;")
        if self.r.random() < 0.3:
            parts.append("default: st = 0;")
        start = self.r.choice(["st = 0; s = 0; t = 1;", "st = 0; s = 0; t = 1;", "st = 0; s = 0; t = 1;",
                               "st = 0; s = 0;", "st = 's'; s = 0; t = 0;", "st = 2.5; s = 'x'; t = 0;",
                               "st = 1; s = 0; t = -0;", "st = 3; s = 1; t = 2;", "st = 4; s = 0; t = 0;",
                               "s = 0; t = 0;"])
        return ("var st, s, t, k; %s k = 0; for (k = 0; k < %d; k += 1) { switch (%s) { %s } } "
                "return string(st) + '|' + string(s) + '|' + string(t) + '|' + string(k);") % (
            start, self.r.randrange(1, 40), self.r.choice(["st", "st", "st", "s", "st mod 5"]), " ".join(parts))


def run(binary, package, path):
    try:
        p = subprocess.run([binary, "--package", package, path], capture_output=True, timeout=20,
                           env=dict(os.environ, ALSOFT_DRIVERS="null"))
        return p.returncode, p.stdout, p.stderr
    except subprocess.TimeoutExpired:
        return "timeout", b"", b""


def main():
    old, new, qrbpack = sys.argv[1:4]
    count = int(sys.argv[4]) if len(sys.argv) > 4 else 2200
    seed = int(sys.argv[5]) if len(sys.argv) > 5 else 102
    tails = int(sys.argv[6]) if len(sys.argv) > 6 else 800
    guards = random.Random(seed + 2)
    for k in range(6):
        SCRIPTS["scr_guard%d" % k] = guard_script(guards)
        SCRIPT_CALLS.append(("scr_guard%d" % k, 3))
    local_count = int(sys.argv[7]) if len(sys.argv) > 7 else 600
    machine_count = int(sys.argv[8]) if len(sys.argv) > 8 else 800
    local = random.Random(seed + 3)
    for k in range(6):
        SCRIPTS["scr_local%d" % k] = local_script(local)
        SCRIPT_CALLS.append(("scr_local%d" % k, 3))
    leaf_count = int(sys.argv[9]) if len(sys.argv) > 9 else 600
    leaves = random.Random(seed + 5)
    leaf_names = []
    for k in range(8):
        SCRIPTS["scr_leaf%d" % k] = leaf_script(leaves)
        SCRIPT_CALLS.append(("scr_leaf%d" % k, 3))
        leaf_names.append("scr_leaf%d" % k)
    work = tempfile.mkdtemp(prefix="compare-runs-")
    write_game(os.path.join(work, "game"))
    package = os.path.join(work, "compare.qrb")
    subprocess.run([qrbpack, os.path.join(work, "game"), package], check=True, stdout=subprocess.DEVNULL)
    probe = os.path.join(work, "probe.zdr")
    with open(probe, "w") as f:
        f.write("return 0;")
    status, _, err = run(old, package, probe)
    if status != 0:
        sys.exit("compare-runs: the package does not load under %s (status %s):\n%s" % (
            old, status, err.decode(errors="replace")[-2000:]))
    gen = Gen(random.Random(seed))
    programs = FIXED + [gen.program() for _ in range(count)]
    tail = TailGen(random.Random(seed + 1))
    programs += [tail.program() for _ in range(tails)]
    programs += [local_script(local) for _ in range(local_count)]
    machine = MachineGen(random.Random(seed + 4))
    programs += [machine.program() for _ in range(machine_count)]
    programs += [leaf_program(leaves, leaf_names) for _ in range(leaf_count)]
    differ = 0
    errors = 0
    succeeded = 0
    for k, text in enumerate(programs):
        path = os.path.join(work, "p%d.zdr" % k)
        with open(path, "w") as f:
            f.write(text)
        a = run(old, package, path)
        b = run(new, package, path)
        if a[0] not in (0, 1):
            errors += 1
        if a[0] == 0:
            succeeded += 1
        if a[:2] != b[:2]:
            differ += 1
            print("DIFFERS: %s\n  old: %r\n  new: %r" % (text, a[:2], b[:2]))
    print("%d fixed, %d random, %d last-statement, %d local, %d machine and %d leaf programs, %d differ; %d ran "
          "to their end, %d ended other than with status 0 or 1" % (len(FIXED), count, tails, local_count,
                                                                    machine_count, leaf_count, differ, succeeded,
                                                                    errors))
    sys.exit(1 if differ else 0)


if __name__ == "__main__":
    main()
