"""The compile commands of a build's compile_commands.json, as the project's
scripts (unity-groups.py, clang-syntax.py) rerun them for another purpose."""
import shlex


def command_of(entry):
    """A compile_commands.json entry's command, as its words."""
    if "arguments" in entry:
        return entry["arguments"]
    return shlex.split(entry["command"])


def flags_without_outputs(words):
    """The compiler's words after its name, less what writes a file (the object
    and the dependency file, -c) and the warning switches: what reading the
    unit again for another answer needs."""
    out, skip = [], False
    for word in words:
        if skip:
            skip = False
            continue
        if word in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if word in ("-c", "-MD", "-MMD") or word.startswith("-W"):
            continue
        out.append(word)
    return out
