#!/usr/bin/env python3
"""Checks .bck archives with a reader and a writer of its own, written from the format alone.

The backup program's archives are parsed and extracted here (header, file list, segments,
compressed and stored blocks, volumes); archives written here are restored by the program.
Usage: independent_reader.py PATH_TO_BACKUP_PROGRAM
"""

import os
import random
import struct
import subprocess
import sys
import tempfile
import time
import zlib

CHUNK = 16384
MARGIN = 16484
MARK = b"EC2\0"

checks = {"passed": 0, "failed": 0}


def check(condition, what):
    if condition:
        checks["passed"] += 1
    else:
        checks["failed"] += 1
        print("FAILED:", what)


class FormatError(Exception):
    pass


def volume_name(first, number):
    return os.path.splitext(first)[0] + ".%03d" % number


def dos_stamp(unix_time):
    t = time.localtime(unix_time)
    date = (t.tm_year - 1980) << 9 | t.tm_mon << 5 | t.tm_mday
    clock = t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec // 2
    return date << 16 | clock


def unix_from_stamp(stamp):
    date, clock = stamp >> 16, stamp & 0xFFFF
    return time.mktime(((date >> 9) + 1980, (date >> 5) & 15, date & 31,
                        clock >> 11, (clock >> 5) & 63, (clock & 31) * 2, 0, 0, -1))


class Volumes:
    def __init__(self, first):
        self.first, self.number = first, 1
        self._open(first)
        self.sizes = []

    def _open(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        self.pos = 0

    def take(self, n):
        if n < 0 or self.pos + n > len(self.data):
            raise FormatError("archive ends early at %d" % self.pos)
        b = self.data[self.pos:self.pos + n]
        self.pos += n
        return b

    def i32(self):
        return struct.unpack("<i", self.take(4))[0]

    def switch(self, number):
        if number != self.number + 1:
            raise FormatError("volume %d after %d" % (number, self.number))
        self.number = number
        self._open(volume_name(self.first, number))
        self.sizes.append(len(self.data))


def read_segment(vol, max_size, layout):
    if vol.take(4) != MARK:
        raise FormatError("no segment mark at %d" % (vol.pos - 4))
    out = bytearray()
    while True:
        at = vol.pos
        length = vol.i32()
        if length == 0:
            return bytes(out)
        if not 0 < abs(length) <= CHUNK:
            raise FormatError("block length %d" % length)
        layout.append((vol.number, at, length))
        if max_size and at >= max_size - MARGIN:
            raise FormatError("block at %d in volume %d starts in the margin" % (at, vol.number))
        payload = vol.take(abs(length))
        if length > 0:
            d = zlib.decompressobj()
            chunk = d.decompress(payload, CHUNK + 1)
            if not d.eof or d.unused_data or len(chunk) > CHUNK:
                raise FormatError("block at %d is not one zlib stream of a chunk" % at)
        else:
            chunk = payload
        out += chunk


def read_archive(first, max_size=0):
    """Returns title, total bytes, files count, entries [(name, stamp, data)], block layout,
    and whether every later volume starts with a segment mark."""
    vol = Volumes(first)
    title = vol.take(vol.i32()).decode("utf-8", "surrogateescape")
    total, count = vol.i32(), vol.i32()
    entries, layout, marks_first = [], [], []
    while True:
        n = vol.i32()
        if n == 0:
            return title, total, count, entries, layout, all(marks_first)
        name = vol.take(n).decode("utf-8", "surrogateescape")
        if name.startswith("NEXT:DISK"):
            if len(name) != 12 or not name[9:].isdigit():
                raise FormatError("volume record " + name)
            vol.switch(int(name[9:]))
            marks_first.append(vol.data[:4] == MARK)
            if not entries:
                raise FormatError("volume record before any entry")
            name, stamp, data = entries[-1]
            entries[-1] = (name, stamp, data + read_segment(vol, max_size, layout))
            continue
        stamp = struct.unpack("<I", vol.take(4))[0]
        entries.append((name, stamp, read_segment(vol, max_size, layout)))


def make_tree(root):
    rng = random.Random(7)
    words = [b"Cash", b"Sales", b"1101", b"2024-01-31", b"Branch", b"Vendor", b"0.000", b"\n"]

    def text(n):
        return b" ".join(rng.choice(words) for _ in range(n // 4))[:n]

    files = {
        "master.db": text(70000),
        "1/2024/year.db": text(200000),
        "1/2024/scan.bin": bytes(rng.getrandbits(8) for _ in range(60000)),
        "1/2023/chunk.dat": text(CHUNK),
        "EmptyData/empty.txt": b"",
        "SqlFiles/report.sql": b"SELECT * FROM AccData",
    }
    stamp = int(time.mktime((2024, 3, 1, 10, 0, 0, 0, 0, -1)))
    for i, (rel, data) in enumerate(sorted(files.items())):
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        os.utime(path, (stamp + 2 * i, stamp + 2 * i))
    return files


def listing_order(root):
    """Full paths in the order of a " /s" pattern: subfolders first, names in byte order."""
    out = []
    names = sorted(os.listdir(root), key=os.fsencode)
    for n in names:
        p = os.path.join(root, n)
        if os.path.isdir(p) and not os.path.islink(p):
            out += listing_order(p)
    return out + [os.path.join(root, n) for n in names if os.path.isfile(os.path.join(root, n))]


def run(program, *args):
    return subprocess.run([program, *args], capture_output=True, text=True)


def check_program_archives(program, work):
    root = os.path.join(work, "Data")
    files = make_tree(root)
    order = listing_order(root)
    for level, max_size in [("fastest", 0), ("none", 0), ("default", 0), ("max", 0), ("fastest", 40000)]:
        what = "%s/%d: " % (level, max_size)
        archive = os.path.join(work, "p-%s-%d.bck" % (level, max_size))
        r = run(program, "create", "--out", archive, "--title", "Nightly", "--level", level,
                "--max-size", str(max_size), root + "/*.* /s")
        check(r.returncode == 0, what + "create: " + r.stderr)
        try:
            title, total, count, entries, layout, marks_first = read_archive(archive, max_size)
        except FormatError as e:
            check(False, what + str(e))
            continue
        check(title == "Nightly", what + "title")
        check(count == len(files), what + "files count %d" % count)
        check([e[0] for e in entries] == ["FILE:LIST"] + order, what + "entry order")
        lines = ["%s\t%d=%d" % (p, dos_stamp(os.stat(p).st_mtime), os.stat(p).st_size) for p in order]
        list_text = "".join(line + "\r\n" for line in lines).encode()
        check(entries[0][2] == list_text, what + "file list")
        check(total == sum(len(d) for d in files.values()) + len(list_text), what + "total bytes")
        for name, stamp, data in entries[1:]:
            with open(name, "rb") as f:
                check(data == f.read(), what + "content of " + name)
            check(stamp == dos_stamp(os.stat(name).st_mtime), what + "stamp of " + name)
        stored = any(length < 0 for _, _, length in layout)
        check(stored, what + "the random file's chunks are stored")
        if level != "none":
            check(any(length > 0 for _, _, length in layout), what + "compressed blocks")
        if max_size:
            volumes = max(v for v, _, _ in layout)
            check(volumes > 3 and os.path.exists(volume_name(archive, volumes)), what + "volumes")
            check(marks_first, what + "later volumes start with a segment mark")


def zlib_block(chunk, level=6):
    z = zlib.compress(chunk, level)
    return struct.pack("<i", len(z)) + z


def stored_block(chunk):
    return struct.pack("<i", -len(chunk)) + chunk


def entry(name, stamp):
    n = name.encode()
    return struct.pack("<i", len(n)) + n + struct.pack("<I", stamp)


def check_own_archives(program, work):
    """Archives written here, as another system (backslashes, drive letter) would write them."""
    stamp = dos_stamp(time.mktime((2023, 7, 8, 9, 10, 12, 0, 0, -1)))
    rng = random.Random(3)
    noise = bytes(rng.getrandbits(8) for _ in range(CHUNK))
    text = (b"Trial balance line\r\n" * 2000)[:2 * CHUNK]
    names = ["c:\\Pelgrove\\Data\\1\\2024\\year.db", "c:\\Pelgrove\\Data\\empty.txt"]
    list_text = "".join("%s\t%d=%d\r\n" % (n, stamp, s) for n, s in zip(names, [len(text) + len(noise), 0])).encode()

    body = struct.pack("<i", 2) + b"py" + struct.pack("<ii", len(text) + len(noise) + len(list_text), 2)
    body += entry("FILE:LIST", stamp) + MARK + zlib_block(list_text) + struct.pack("<i", 0)
    first = body + entry(names[0], stamp) + MARK + zlib_block(text[:CHUNK], 9) + struct.pack("<i", 0)
    first += struct.pack("<i", 12) + b"NEXT:DISK002"
    second = MARK + zlib_block(text[CHUNK:], 1) + stored_block(noise) + struct.pack("<i", 0)
    second += entry(names[1], stamp) + MARK + struct.pack("<i", 0) + struct.pack("<i", 0)
    archive = os.path.join(work, "own.bck")
    with open(archive, "wb") as f:
        f.write(first)
    with open(volume_name(archive, 2), "wb") as f:
        f.write(second)

    out = os.path.join(work, "restored")
    r = run(program, "restore", "--to", out, "--full-path", archive)
    check(r.returncode == 0 and r.stdout == "2 files of 2 restored\n", "restore own archive: " + r.stdout + r.stderr)
    year = os.path.join(out, "Pelgrove", "Data", "1", "2024", "year.db")
    if os.path.exists(year):
        with open(year, "rb") as f:
            check(f.read() == text + noise, "restored content across volumes")
        check(int(os.stat(year).st_mtime) == int(unix_from_stamp(stamp)), "restored date")
    else:
        check(False, "restored file " + year)
    empty = os.path.join(out, "Pelgrove", "Data", "empty.txt")
    check(os.path.exists(empty) and os.path.getsize(empty) == 0, "restored empty file")
    r = run(program, "list", archive)
    check(r.returncode == 0 and "Title: py\nFiles: 2\n" in r.stdout and names[0] + "\t" in r.stdout,
          "list own archive: " + r.stdout + r.stderr)


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="orbalt-reader-") as work:
        try:
            check_program_archives(program, work)
            check_own_archives(program, work)
        except Exception as e:  # a crash of the checker is a failure, not a pass
            check(False, "checker stopped: %r" % e)
    print("%d passed, %d failed" % (checks["passed"], checks["failed"]))
    return 1 if checks["failed"] else 0


if __name__ == "__main__":
    sys.exit(main())
