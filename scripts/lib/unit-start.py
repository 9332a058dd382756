#!/usr/bin/env python3
"""Starts a systemd service unit's ExecStart as systemd would, without systemd.

    unit-start.py UNIT [--instance NAME] [--drop-in FILE]... [--settings-root DIR]
                  [--protect DIR]

UNIT is the unit file; NAME the instance of a template (quorlist-watch@NAME.service). The
[Service] lines of each drop-in FILE come after the unit's, as those of `systemctl edit` do.
The command gets what systemd gives a service: an environment of PATH, INVOCATION_ID,
JOURNAL_STREAM (standard error is the journal's stream) and the unit's Environment= and
EnvironmentFile= variables, in that order of precedence from last to first, "/" as its
directory, the specifiers %i, %I, %n, %N and %% filled in, and ExecStart's words expanded by
systemd's rules: "${NAME}" a word of its own is one word (empty when the variable is empty),
"$NAME" a word of its own is the variable split at white space (no word when it is empty), and
${NAME} inside a word is replaced in it. An EnvironmentFile's absolute path is read under DIR
when --settings-root is given, so that a test needs no file in /etc.

--protect DIR makes DIR and everything under it read-only to the command, except the unit's
ReadWritePaths inside it, as ProtectSystem=strict does for the whole system; it needs a mount
namespace of its own (run the script under `unshare -rm`). The script then becomes the command,
whose exit status is its own.
"""

import argparse
import os
import re
import secrets
import shlex
import subprocess
import sys


def read_service_lines(path):
    """The (key, value) lines of a unit file's [Service] section, in order."""
    lines, section = [], None
    with open(path, encoding="utf-8") as unit:
        for raw in unit:
            line = raw.strip()
            if not line or line[0] in "#;":
                continue
            if line.startswith("[") and line.endswith("]"):
                section = line[1:-1]
                continue
            if section == "Service" and "=" in line:
                key, value = line.split("=", 1)
                lines.append((key.strip(), value.strip()))
    return lines


def specifiers(unit_path, instance):
    """The values of the specifiers systemd fills in, for this unit and instance."""
    name = os.path.basename(unit_path)
    if instance is not None:
        name = name.replace("@.", "@" + instance + ".", 1)
    return {"i": instance or "", "I": instance or "", "n": name, "N": name.rsplit(".", 1)[0],
            "%": "%"}


def fill_specifiers(value, values):
    return re.sub(r"%(.)", lambda found: values[found.group(1)], value)


def assignments(value):
    """The variables of one Environment= line: assignments separated by spaces, quoted whole."""
    pairs = {}
    for word in shlex.split(value):
        if "=" in word:
            key, setting = word.split("=", 1)
            pairs[key] = setting
    return pairs


def environment_file(path):
    """The variables of an EnvironmentFile: KEY=VALUE lines, a value quoted or not."""
    pairs = {}
    with open(path, encoding="utf-8") as settings:
        for raw in settings:
            line = raw.strip()
            if not line or line[0] in "#;" or "=" not in line:
                continue
            key, value = line.split("=", 1)
            words = shlex.split(value.strip()) if value.strip() else [""]
            pairs[key.strip()] = " ".join(words)
    return pairs


def expanded_command(line, variables):
    """ExecStart's words, expanded as systemd expands them."""
    words = []
    for word in shlex.split(line):
        whole = re.fullmatch(r"\$\{(\w+)\}", word)
        split = re.fullmatch(r"\$(\w+)", word)
        if whole:
            words.append(variables.get(whole.group(1), ""))
        elif split:
            words.extend(variables.get(split.group(1), "").split())
        else:
            words.append(re.sub(r"\$\{(\w+)\}", lambda found: variables.get(found.group(1), ""),
                                word))
    return words


def protect(directory, writable):
    """DIR read-only, except the writable folders inside it."""
    subprocess.run(["mount", "--bind", directory, directory], check=True)
    subprocess.run(["mount", "-o", "remount,bind,ro", directory], check=True)
    inside = os.path.realpath(directory) + os.sep
    for path in writable:
        if (os.path.realpath(path) + os.sep).startswith(inside) and os.path.isdir(path):
            subprocess.run(["mount", "--bind", path, path], check=True)
            subprocess.run(["mount", "-o", "remount,bind,rw", path], check=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("unit")
    parser.add_argument("--instance")
    parser.add_argument("--drop-in", action="append", default=[])
    parser.add_argument("--settings-root", default="")
    parser.add_argument("--protect")
    arguments = parser.parse_args()

    values = specifiers(arguments.unit, arguments.instance)
    lines = read_service_lines(arguments.unit)
    for drop_in in arguments.drop_in:
        lines += read_service_lines(drop_in)

    environment, from_files, command, writable = {}, {}, None, []
    for key, value in lines:
        value = fill_specifiers(value, values)
        if key == "Environment":
            environment.update(assignments(value))
        elif key == "EnvironmentFile":
            optional = value.startswith("-")
            path = value.lstrip("-")
            if path.startswith("/"):
                path = arguments.settings_root + path
            if os.path.exists(path) or not optional:
                from_files.update(environment_file(path))
        elif key == "ExecStart":
            command = value
        elif key == "ReadWritePaths":
            writable += value.split() if value else []
    if command is None:
        sys.exit(f"{arguments.unit} has no ExecStart")

    stream = os.fstat(2)
    variables = {"PATH": "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin",
                 "INVOCATION_ID": secrets.token_hex(16),
                 "JOURNAL_STREAM": f"{stream.st_dev}:{stream.st_ino}"}
    variables.update(environment)
    variables.update(from_files)
    words = expanded_command(command, variables)
    if arguments.protect:
        protect(arguments.protect, [path.lstrip("-") for path in writable])
    os.chdir("/")
    os.execve(words[0], words, variables)


if __name__ == "__main__":
    main()
