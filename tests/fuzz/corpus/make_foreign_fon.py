#!/usr/bin/env python3
# A FON as other tools write it: an NE image with a FONTDIR and one FNT 2.0 FONT resource and
# no "SNF" resource. Usage: make_foreign_fon.py OUT.fon
import struct, sys
def fnt(face=b"Foreign", height=8, first=0x20, last=0x22):
    n = last - first + 2
    hdr_size = 118
    table = b"".join(struct.pack("<HH", 6, 0) for _ in range(n))  # width, offset placeholder
    bits_at = hdr_size + len(table)
    rows = []
    tbl = b""
    off = bits_at
    for i in range(n):
        tbl += struct.pack("<HH", 6, off)
        off += height
    bits = b"\x55" * (height * n)
    face_at = off
    size = face_at + len(face) + 1
    h = struct.pack("<HI60s", 0x200, size, b"(c) nobody".ljust(60, b"\0"))
    h += struct.pack("<HHHHHHHBBBHBHHBHHBBBBHIIIIB",
        0, 10, 96, 96, 7, 1, 0, 0, 0, 0, 400, 0, 6, height, 0x31, 6, 6, first, last, 0x1F, 0,
        2, 0, face_at, 0, bits_at, 0)
    h = h[:hdr_size].ljust(hdr_size, b"\0")
    return h + tbl + bits + face + b"\0"
def fon(resources, shift=4):
    mz = bytearray(b"MZ" + b"\0" * 62)
    struct.pack_into("<I", mz, 60, 0x80)
    mz += b"\0" * (0x80 - len(mz))
    ne = bytearray(64)
    ne[0:2] = b"NE"
    rt_off = 64
    types = {}
    for t, data in resources:
        types.setdefault(t, []).append(data)
    table = struct.pack("<H", shift)
    blobs = []
    data_at = 0x400
    entries = b""
    for t, datas in types.items():
        table += struct.pack("<HHI", t, len(datas), 0)
        for i, d in enumerate(datas):
            d = d + b"\0" * ((-len(d)) % (1 << shift))
            table += struct.pack("<HHHHI", data_at >> shift, len(d) >> shift, 0x1C30, 0x8001 + i, 0)
            blobs.append((data_at, d))
            data_at += len(d)
    table += struct.pack("<H", 0)
    struct.pack_into("<H", ne, 0x24, rt_off)
    struct.pack_into("<H", ne, 0x26, rt_off + len(table))
    out = bytearray(mz + ne + table)
    for at, d in blobs:
        out += b"\0" * (at - len(out))
        out += d
    return bytes(out)
f = fnt()
open(sys.argv[1], "wb").write(fon([(0x8007, b"\1\0" + struct.pack("<H", 1) + f[:113]), (0x8008, f)]))
