#!/usr/bin/env python3
"""clang-tidy's verdicts kept between runs, for scripts/style.sh.

  tidy_cache.py select ROOT BUILD CACHE JOBS
      prints, one a line, a regular expression for each translation unit of
      BUILD/compile_commands.json under ROOT/(src|tools|tests|bench)/ that
      has to be linted: those not linted clean before with the same text;
      notes every unit's key in BUILD/tidy-keys
  tidy_cache.py keep BUILD CACHE
      marks every unit of BUILD/tidy-keys linted clean (style.sh calls it
      when clang-tidy found nothing)

A unit's key is the hash of clang-tidy's version, .clang-tidy, its compile
command and its text as clang's preprocessor reads it (every header it
includes), with ROOT written as one word: a change anywhere in what the
linter reads lints it again, and a fresh clone elsewhere of the same
commit finds the verdicts of the last one.
"""
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys


def key_of(entry, root, salt):
    args = shlex.split(entry["command"])
    # The same flags through clang's preprocessor, as clang-tidy reads them.
    out = []
    skip = False
    for a in args[1:]:
        if skip:
            skip = False
            continue
        if a == "-o":
            skip = True
            continue
        out.append(a)
    run = subprocess.run(["clang++", "-E", "-P", *out, "-o", "-"], cwd=entry["directory"],
                         capture_output=True, check=False)
    if run.returncode != 0:
        return None  # linted, so the linter says what is wrong
    h = hashlib.sha256(salt)
    h.update(" ".join(out).replace(root, "@ROOT@").encode())
    h.update(run.stdout.replace(root.encode(), b"@ROOT@"))
    return h.hexdigest()


def select(root, build, cache, jobs):
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    mine = re.compile(re.escape(root) + "/(src|tools|tests|bench)/")
    entries = [e for e in entries if mine.search(e["file"])]
    version = subprocess.run(["clang-tidy", "--version"], capture_output=True, check=False).stdout
    with open(os.path.join(root, ".clang-tidy"), "rb") as f:
        salt = version + f.read()
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        keys = list(pool.map(lambda e: key_of(e, root, salt), entries))
    with open(os.path.join(build, "tidy-keys"), "w", encoding="utf-8") as f:
        for e, k in zip(entries, keys):
            if k is not None:
                f.write(k + "\n")
    for e, k in zip(entries, keys):
        if k is None or not os.path.exists(os.path.join(cache, k[:2], k)):
            print("^" + re.escape(e["file"]) + "$")


def keep(build, cache):
    with open(os.path.join(build, "tidy-keys"), encoding="utf-8") as f:
        for k in f.read().split():
            os.makedirs(os.path.join(cache, k[:2]), exist_ok=True)
            with open(os.path.join(cache, k[:2], k), "w", encoding="utf-8"):
                pass


if __name__ == "__main__":
    if len(sys.argv) == 6 and sys.argv[1] == "select":
        select(sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5]))
    elif len(sys.argv) == 4 and sys.argv[1] == "keep":
        keep(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
