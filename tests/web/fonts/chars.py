#!/usr/bin/python3
# The characters the game can draw: printable ASCII, and every other
# character in its sources' texts and the catalogues. Prints them once each.
import pathlib
import sys

root = pathlib.Path(sys.argv[1])
chars = {chr(c) for c in range(0x20, 0x7F)}
files = sorted(root.glob("src/**/*.cpp")) + sorted(root.glob("src/**/*.h")) + sorted(root.glob("po/*.po"))
for path in files:
    chars.update(c for c in path.read_text(encoding="utf-8") if ord(c) >= 0x80)
chars.discard("\ufeff")
sys.stdout.write("".join(sorted(chars)))
