#!/usr/bin/env python3
"""clang-tidy, with the files it passed remembered.

run-clang-tidy starts this in place of clang-tidy (-clang-tidy-binary), and
it runs $MORVANE_TIDY, the real clang-tidy, with the same arguments. When
$MORVANE_TIDY_CACHE names a folder, a file that clang-tidy passes is recorded
there under a digest of all that the verdict depends on: the clang-tidy
program with the libraries it loads and the compiler headers of its LLVM,
its arguments, the file's compile commands, every file those compiles read
(the compiler's own list of them, system headers included) and every
.clang-tidy in their folders and above. A file whose digest is
recorded passes without clang-tidy running; a change to any of those inputs
runs it again. Failures are never recorded, so a finding shows every time.
Paths under $MORVANE_TIDY_BASEDIR (the clone) enter the digest relative to
it, so that another clone of the same files finds their passes.
"""

import hashlib
import json
import os
import shlex
import subprocess
import sys
import tempfile


def run_tidy(tidy, arguments):
    os.execv(tidy, [tidy] + arguments)


def identity(path):
    """A file as ccache knows a compiler: its path, size and time."""
    status = os.stat(path)
    return f"{path} {status.st_size} {status.st_mtime_ns}"


def tidy_identities(tidy):
    """clang-tidy's own files: the libraries it loads (libclang-cpp, LLVM's),
    and the headers of its LLVM's compiler (stddef.h, the intrinsics), which
    it reads in place of the build compiler's."""
    program = os.path.realpath(tidy)
    files = []
    listed = subprocess.run(["ldd", program], capture_output=True, text=True, check=False)
    for line in listed.stdout.splitlines():
        parts = line.split("=>")
        if len(parts) == 2 and parts[1].split():
            files.append(os.path.realpath(parts[1].split()[0]))
    headers = os.path.join(os.path.dirname(os.path.dirname(program)), "lib", "clang")
    for folder, _, names in sorted(os.walk(headers)):
        files.extend(os.path.join(folder, name) for name in sorted(names))
    return [identity(path) for path in files if os.path.isfile(path)]


def digest_of_file(path):
    with open(path, "rb") as file:
        return hashlib.file_digest(file, "sha256").hexdigest()


def dependencies(entry, work):
    """The files the compile of ENTRY reads, as absolute paths, or None when
    the compiler cannot list them."""
    compile_command = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    command = []
    skip = False
    for argument in compile_command:
        if skip:
            skip = False
        elif argument in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
        elif argument not in ("-MD", "-MMD"):
            command.append(argument)
    depends = os.path.join(work, "depends")
    listed = subprocess.run(command + ["-M", "-MF", depends, "-o", os.devnull], cwd=entry["directory"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    if listed.returncode != 0:
        return None
    with open(depends, encoding="utf-8") as file:
        text = file.read()
    # make's form: "target: first second \" lines, a space in a name
    # written "\ ".
    text = text.split(":", 1)[1].replace("\\\n", " ").replace("\\ ", "\0")
    return {os.path.realpath(os.path.join(entry["directory"], name.replace("\0", " "))) for name in text.split()}


def main():
    tidy = os.environ.get("MORVANE_TIDY")
    if not tidy:
        sys.exit("tidy_cached.py: MORVANE_TIDY names the clang-tidy to run")
    arguments = sys.argv[1:]
    cache = os.environ.get("MORVANE_TIDY_CACHE", "")
    build = ""
    for argument, following in zip(arguments, arguments[1:] + [""]):
        if argument.startswith("-p="):
            build = argument[len("-p="):]
        elif argument == "-p":
            build = following
    database = os.path.join(build, "compile_commands.json")
    # Anything else (-list-checks, a file without a compile command) runs as is.
    if not cache or not arguments or not build or not os.path.isfile(database):
        run_tidy(tidy, arguments)
    source = arguments[-1]
    with open(database, encoding="utf-8") as file:
        entries = [entry for entry in json.load(file) if entry["file"] == source]
    if not entries:
        run_tidy(tidy, arguments)

    key = hashlib.sha256()
    base = os.environ.get("MORVANE_TIDY_BASEDIR", "")
    bases = {base, os.path.realpath(base)} if base else set()

    def add(text):
        for base in sorted(bases, key=len, reverse=True):
            text = text.replace(base, "<base>")
        key.update(text.encode())
        key.update(b"\n")

    add(digest_of_file(os.path.realpath(tidy)))
    for line in tidy_identities(tidy):
        add(line)
    for argument in arguments:
        add(argument)
    inputs = set()
    listed = True
    with tempfile.TemporaryDirectory() as work:
        # clang-tidy checks a file once for each of its compile commands.
        for entry in entries:
            add(json.dumps(entry, sort_keys=True))
            read = dependencies(entry, work)
            if read is None:
                listed = False
                break
            inputs |= read
    if not listed:
        run_tidy(tidy, arguments)
    configurations = set()
    for path in inputs:
        folder = os.path.dirname(path)
        while True:
            configuration = os.path.join(folder, ".clang-tidy")
            if os.path.isfile(configuration):
                configurations.add(configuration)
            if folder == os.path.dirname(folder):
                break
            folder = os.path.dirname(folder)
    for path in sorted(inputs | configurations):
        add(path + " " + digest_of_file(path))

    os.makedirs(cache, exist_ok=True)
    record = os.path.join(cache, key.hexdigest())
    if os.path.isfile(record):
        # Touched, so that the records used keep clear of the test
        # command's sweep of those unused for a month.
        os.utime(record)
        return 0
    status = subprocess.run([tidy] + arguments, check=False).returncode
    if status == 0:
        with open(record, "w", encoding="utf-8"):
            pass
    return status


if __name__ == "__main__":
    sys.exit(main())
