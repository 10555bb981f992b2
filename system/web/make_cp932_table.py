#!/usr/bin/python3
# Writes code page 932 as glibc's iconv has it, which the Linux build converts with, as
# tables for a build whose C library has no such code page (emscripten's musl): every
# single byte and byte pair decoded, every code point of the Basic Multilingual Plane
# encoded, many-to-one mappings included (U+301C and U+FF5E both encode as 81 60).
#   /usr/bin/python3 make_cp932_table.py OUTPUT.inc [CODE-POINTS.txt]
# The second file, where named, lists the code points that a text of the code page can
# hold, one a line in hexadecimal, as fontTools' subsetter takes them.
import ctypes
import ctypes.util
import errno
import sys

libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
libc.iconv_open.restype = ctypes.c_void_p
libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
libc.iconv.restype = ctypes.c_size_t
libc.iconv.argtypes = [ctypes.c_void_p] + [ctypes.POINTER(ctypes.c_char_p),
                                            ctypes.POINTER(ctypes.c_size_t)] * 2
FAILED = ctypes.c_size_t(-1).value


def convert(cd, data):
    """The bytes out, or the errno of the stop."""
    libc.iconv(cd, None, None, None, None)
    source = ctypes.create_string_buffer(data, len(data))
    target = ctypes.create_string_buffer(16)
    inp, left = ctypes.c_char_p(ctypes.addressof(source)), ctypes.c_size_t(len(data))
    outp, room = ctypes.c_char_p(ctypes.addressof(target)), ctypes.c_size_t(16)
    ctypes.set_errno(0)
    if libc.iconv(cd, ctypes.byref(inp), ctypes.byref(left), ctypes.byref(outp),
                  ctypes.byref(room)) == FAILED or left.value:
        return ctypes.get_errno()
    return target.raw[:16 - room.value]


def opened(to, source):
    cd = libc.iconv_open(to, source)
    if cd in (None, FAILED):
        sys.exit("make_cp932_table: this C library's iconv has no CP932")
    return cd


decoder = opened(b"UTF-32BE", b"CP932")
encoder = opened(b"CP932", b"UTF-32BE")

INVALID, LEAD = 0xFFFF, 0xFFFE
single = []
for byte in range(256):
    out = convert(decoder, bytes([byte]))
    if out == errno.EINVAL:
        single.append(LEAD)
    elif isinstance(out, int):
        single.append(INVALID)
    else:
        single.append(int.from_bytes(out, "big"))
leads = [b for b in range(256) if single[b] == LEAD]
pairs = []
for lead in leads:
    for trail in range(256):
        out = convert(decoder, bytes([lead, trail]))
        code = 0 if isinstance(out, int) or len(out) != 4 else int.from_bytes(out, "big")
        if code > 0xFFFF or code in (INVALID, LEAD):
            sys.exit("make_cp932_table: a pair beyond the tables' reach")
        pairs.append(code)
encoded = []
for code in range(0x10000):
    if 0xD800 <= code < 0xE000:
        continue
    out = convert(encoder, code.to_bytes(4, "big"))
    if isinstance(out, bytes) and out:
        encoded.append((code, int.from_bytes(out, "big")))


def rows(values, width=16):
    return "\n".join("    " + ", ".join(str(v) for v in values[i:i + width]) + ","
                     for i in range(0, len(values), width))


with open(sys.argv[1], "w") as out:
    out.write("// Written by make_cp932_table.py from glibc's CP932.\n")
    out.write(f"constexpr char16_t kSingleByte[256] = {{\n{rows(single)}\n}};\n")
    out.write(f"constexpr unsigned char kLeadBytes[{len(leads)}] = {{\n{rows(leads)}\n}};\n")
    out.write(f"constexpr char16_t kBytePairs[{len(pairs)}] = {{\n{rows(pairs)}\n}};\n")
    out.write("// Each code point's bytes, in the order of the code points.\n")
    braced = [f"{{{code}, {bytes_}}}" for code, bytes_ in encoded]
    out.write(f"constexpr char16_t kEncoded[{len(encoded)}][2] = {{\n{rows(braced, 8)}\n}};\n")

if len(sys.argv) > 2:
    held = sorted({c for c in single if c not in (INVALID, LEAD)} | {c for c in pairs if c})
    with open(sys.argv[2], "w") as out:
        out.write("".join(f"{c:04X}\n" for c in held))
