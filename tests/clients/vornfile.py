"""USER.BBS for the client tests, written apart from the programs: hostile user files, and a
reader that decodes them into the values every export must give back.

The record is 240 bytes, little-endian; texts are NUL-terminated unless they fill their array;
the stride in 20-byte blocks is byte 161 of record 0 (0 meaning 9)."""
import random
import struct

TEXTS = {"name": (0, 36), "city": (36, 36), "alias": (72, 21), "phone": (93, 15), "pwd": (112, 16),
         "msg": (214, 10), "files": (224, 10)}
KEYLETTERS = "12345678ABCDEFGHIJKLMNOPQRSTUVWX"
ACCESS = {-2: "TWIT", 0: "DISGRACE", 1: "LIMITED", 2: "NORMAL", 3: "WORTHY", 4: "PRIVIL", 5: "FAVORED",
          6: "EXTRA", 7: "CLERK", 8: "ASSTSYSOP", 10: "SYSOP", 11: "HIDDEN"}
HELP = {2: "EXPERT", 4: "REGULAR", 6: "NOVICE", 32: "HOTFLASH"}
VIDEO = {0: "TTY", 1: "ANSI", 2: "AVATAR"}
FLAGS = [("hotkeys", 135, 0x01), ("notavail", 135, 0x02), ("fsr", 135, 0x04), ("nerd", 135, 0x08),
         ("noulist", 135, 0x10), ("badlogon", 138, 0x01), ("ibmchars", 138, 0x02), ("bored", 138, 0x08),
         ("more", 138, 0x10), ("configured", 138, 0x40), ("cls", 138, 0x80)]
COLUMNS = ["number", "name", "city", "alias", "phone", "times", "help", "help_level", "video", "video_mode"] + \
          [f[0] for f in FLAGS] + \
          ["priv", "priv_level", "delflag", "width", "len", "credit", "debit", "xp_priv", "xp_priv_level",
           "xp_date", "xp_mins", "xp_flag", "ludate", "keys", "lang", "proto", "up", "down", "msg", "files",
           "compress"]
CSVHEADER = ("NAME,CITY,ALIAS,PHONE,PASSWORD,TIMES,HELP,VIDEO,HOTKEYS,NOTAVAIL,FSR,NERD,NOULIST,BADLOGON,"
             "IBMCHARS,BORED,MORE,CONFIGURED,CLS,PRIV,DELFLAG,WIDTH,LEN,CREDIT,DEBIT,XP_PRIV,XP_DATE,XP_MINS,"
             "XP_FLAG,LUDATE,KEYS,LANG,PROTO,UP,DOWN,MSG,FILES,COMPRESS").split(",")


def dosdate(year, month, day):
    return ((year - 1980) << 9) | (month << 5) | day


def dostime(hour, minute, second):
    return (hour << 11) | (minute << 5) | (second // 2)


# Date and time words a real board never writes, and some it does: month 0 and 13 to 15, day 0
# and past the month's end (with the leap years right), hour 24 and up, minute 60 and up,
# second 60 and 62, the all-zero "no date", every bit set.
STAMPS = [(0, 0), (0xFFFF, 0xFFFF), (dosdate(1996, 12, 31), 0), (dosdate(1996, 12, 31), dostime(23, 59, 58)),
          (dosdate(1980, 1, 1), 0), (dosdate(2107, 12, 31), dostime(23, 59, 58)),
          (dosdate(2000, 0, 10), 0), (dosdate(2000, 13, 10), 0), (dosdate(2000, 14, 1), 0), (dosdate(2000, 15, 1), 0),
          (dosdate(2000, 5, 0), 0), (dosdate(2001, 2, 29), 0), (dosdate(2000, 2, 29), 0), (dosdate(2100, 2, 29), 0),
          (dosdate(2004, 2, 29), 0), (dosdate(1999, 4, 31), 0), (dosdate(1999, 4, 30), 0), (dosdate(1999, 1, 31), 0),
          (dosdate(1995, 6, 12), dostime(24, 0, 0)), (dosdate(1995, 6, 12), dostime(31, 0, 0)),
          (dosdate(1995, 6, 12), dostime(12, 60, 0)), (dosdate(1995, 6, 12), dostime(12, 63, 0)),
          (dosdate(1995, 6, 12), 30), (dosdate(1995, 6, 12), 31), (dosdate(1995, 6, 12), 29)]


def record(fields):
    """240 stored bytes from a dict of fields; texts are bytes, cut to their arrays."""
    b = bytearray(240)
    for name, (offset, size) in TEXTS.items():
        text = fields.get(name, b"")[:size]
        b[offset:offset + len(text)] = text
        if len(text) < size:
            b[offset + len(text)] = 0
            filler = fields.get("filler", 0)  # bytes after the NUL mean nothing
            for i in range(offset + len(text) + 1, offset + size):
                b[i] = filler
    struct.pack_into("<HH", b, 108, fields.get("lastread_ptr", 0), fields.get("timeremaining", 0))
    struct.pack_into("<H", b, 128, fields.get("times", 0))
    b[130] = fields.get("help", 0)
    b[133] = fields.get("video", 0)
    b[134] = fields.get("nulls", 0)
    b[135] = fields.get("bits", 0)
    struct.pack_into("<HH", b, 138, fields.get("bits2", 0), fields.get("priv", 0))
    b[161] = fields.get("struct_len", 12)
    struct.pack_into("<HH", b, 162, fields.get("time", 0), fields.get("delflag", 0))
    b[174] = fields.get("width", 0)
    b[175] = fields.get("len", 0)
    struct.pack_into("<HHHHHi", b, 176, fields.get("credit", 0), fields.get("debit", 0), fields.get("xp_priv", 0),
                     fields.get("xp_date", 0), fields.get("xp_time", 0), fields.get("xp_mins", 0))
    b[190] = fields.get("xp_flag", 0)
    struct.pack_into("<HHI", b, 192, fields.get("ludate", 0), fields.get("lutime", 0), fields.get("xkeys", 0))
    b[200] = fields.get("lang", 0)
    b[201] = fields.get("def_proto", 0)
    struct.pack_into("<iii", b, 202, fields.get("up", 0), fields.get("down", 0), fields.get("downtoday", 0))
    b[234] = fields.get("compress", 0)
    for offset in (131, 132, 136, 137, 191, 235) + tuple(range(142, 161)) + tuple(range(166, 174)):
        b[offset] = fields.get("filler", 0)
    return bytes(b)


def hostileusers(count, seed=1996):
    """count users: every byte 1-255 in every text, quotes, backslashes and line breaks, the
    widest numbers, every kind of date and time, levels with and without names; then random
    users, random bytes in every field."""
    every = bytes(range(1, 256))
    specials = [b'"', b"'", b"\\", b"\r\n", b"\n", b"\r", b"\t", b"\x1b[2J", b"\x7f", b"\x1a", b",", b";",
                b"''", b'""', b"\\'", b"--", b"/*", b"\x9b", b"\xff", b"\xe2\x80\xa8", b"NULL", b"null", b"\x00x",
                # What a spreadsheet reads as one character, _xHHHH_, which must stay the text it is.
                b"_x0041_", b"_x005F_", b"_xABCD_", b"_x"]
    users = []
    for start in range(0, 255, 36):  # every byte in name and city, and in each shorter text
        piece = every[start:start + 36]
        users.append({"name": piece, "city": piece[::-1], "alias": piece[:21], "phone": piece[-15:],
                      "msg": piece[:10], "files": piece[-10:], "pwd": piece[:16]})
    for s in specials:
        users.append({"name": s * (36 // len(s)), "city": b"A" + s + b"B", "alias": s, "phone": s + s, "msg": s,
                      "files": s[:10], "filler": 0x41})
    widest = {"times": 65535, "help": 32, "video": 2, "bits": 0xFF, "bits2": 0xFFFF, "priv": 65535, "delflag": 65535,
              "width": 255, "len": 255, "credit": 65535, "debit": 65535, "xp_priv": 32768, "xp_mins": -2 ** 31,
              "xp_flag": 255, "xkeys": 0xFFFFFFFF, "lang": 255, "def_proto": 255, "up": 2 ** 31 - 1, "down": -2 ** 31,
              "compress": 255, "name": b"\xb0" * 36, "city": b'"' * 36}
    users.append(widest)
    for date, time in STAMPS:
        users.append({"name": b"STAMP", "xp_date": date, "xp_time": time, "ludate": date, "lutime": time})
    for level in (65534, 65535, 0, 1, 8, 9, 10, 11, 12, 32767, 32768, 65533):
        users.append({"name": b"LEVEL", "priv": level, "xp_priv": (level + 1) & 0xFFFF})
    for code in (0, 1, 2, 3, 4, 5, 6, 7, 31, 32, 33, 255):
        users.append({"name": b"CODES", "help": code, "video": code})
    rnd = random.Random(seed)
    while len(users) < count:
        u = {name: bytes(rnd.randrange(256) for _ in range(rnd.randrange(size + 1)))
             for name, (_, size) in TEXTS.items()}
        for key, bits in (("times", 16), ("help", 8), ("video", 8), ("nulls", 8), ("bits", 8), ("bits2", 16),
                          ("priv", 16), ("delflag", 16), ("width", 8), ("len", 8), ("credit", 16), ("debit", 16),
                          ("xp_priv", 16), ("xp_date", 16), ("xp_time", 16), ("xp_flag", 8), ("ludate", 16),
                          ("lutime", 16), ("xkeys", 32), ("lang", 8), ("def_proto", 8), ("compress", 8),
                          ("filler", 8)):
            u[key] = rnd.getrandbits(bits)
        for key in ("xp_mins", "up", "down", "downtoday"):
            u[key] = rnd.randrange(-2 ** 31, 2 ** 31)
        if rnd.random() < 0.5:  # real dates half the time
            stamp = rnd.choice(STAMPS)
            u["xp_date"], u["xp_time"] = stamp
        users.append(u)
    return users[:count]


def userfile(users):
    return b"".join(record(u) for u in users)


# ---- The reader: what the exports must hold ------------------------------------------------

def text(rec, name):
    offset, size = TEXTS[name]
    raw = rec[offset:offset + size]
    return raw.split(b"\0", 1)[0]


def stamp(date, time):
    """YYYY-MM-DDTHH:MM:SS, or None where the words are no real date and time."""
    year, month, day = (date >> 9) + 1980, (date >> 5) & 15, date & 31
    hour, minute, second = time >> 11, (time >> 5) & 63, (time & 31) * 2
    if not 1 <= month <= 12 or day < 1:
        return None
    leap = year % 4 == 0 and (year % 100 != 0 or year % 400 == 0)
    last = [31, 29 if leap else 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31][month - 1]
    if day > last or hour > 23 or minute > 59 or second > 59:
        return None
    return "%04d-%02d-%02dT%02d:%02d:%02d" % (year, month, day, hour, minute, second)


def signed16(v):
    return v - 65536 if v >= 32768 else v


def records(data):
    """The stored records a scan reads: from user 0 up to the first that is not whole."""
    if len(data) < 162:
        return []
    stride = 20 * (data[161] or 9)
    wanted = min(stride, 240)
    out = []
    n = 0
    while n < 65536 and n * stride + wanted <= len(data):
        out.append(data[n * stride:n * stride + wanted].ljust(240, b"\0"))
        n += 1
    return out


def decode(number, rec):
    """The schema's values of one stored record, as Python values."""
    u16 = lambda off: struct.unpack_from("<H", rec, off)[0]
    i32 = lambda off: struct.unpack_from("<i", rec, off)[0]
    keys = struct.unpack_from("<I", rec, 196)[0]
    v = {"number": number}
    for name in ("name", "city", "alias", "phone"):
        v[name] = text(rec, name).decode("cp437")
    v["times"] = u16(128)
    v["help"], v["help_level"] = HELP.get(rec[130]), rec[130]
    v["video"], v["video_mode"] = VIDEO.get(rec[133]), rec[133]
    for name, offset, mask in FLAGS:
        v[name] = bool(rec[offset] & mask)
    v["priv"], v["priv_level"] = ACCESS.get(signed16(u16(140))), u16(140)
    v["delflag"], v["width"], v["len"], v["credit"], v["debit"] = u16(164), rec[174], rec[175], u16(176), u16(178)
    v["xp_priv"], v["xp_priv_level"] = ACCESS.get(signed16(u16(180))), u16(180)
    v["xp_date"] = stamp(u16(182), u16(184))
    v["xp_mins"], v["xp_flag"] = i32(186), rec[190]
    v["ludate"] = stamp(u16(192), u16(194))
    v["keys"] = "".join(KEYLETTERS[k] for k in range(32) if keys >> k & 1)
    v["lang"], v["proto"], v["up"], v["down"] = rec[200], rec[201], i32(202), i32(206)
    v["msg"], v["files"] = text(rec, "msg").decode("cp437"), text(rec, "files").decode("cp437")
    v["compress"] = rec[234]
    assert list(v) == COLUMNS
    return v


def csvrow(rec, isodates=False):
    """The CSV's 38 cells of one stored record, as csv.reader gives them back (cp437)."""
    u16 = lambda off: struct.unpack_from("<H", rec, off)[0]
    keys = struct.unpack_from("<I", rec, 196)[0]

    def date(off):
        d = u16(off)
        if isodates:
            s = stamp(d, 0)
            return s[:10] if s else ""
        return "%04d%02d%02d" % ((d >> 9) + 1980, (d >> 5) & 15, d & 31)

    v = decode(0, rec)
    yn = lambda flag: "Y" if v[flag] else "N"
    return [v["name"], v["city"], v["alias"], v["phone"], "", str(v["times"]), v["help"] or "", v["video"] or ""] + \
           [yn(f[0]) for f in FLAGS] + \
           [v["priv"] or "", str(v["delflag"]), str(v["width"]), str(v["len"]), str(v["credit"]), str(v["debit"]),
            v["xp_priv"] or "", date(182), str(v["xp_mins"]), str(v["xp_flag"]), date(192),
            "".join(KEYLETTERS[k] if keys >> k & 1 else " " for k in range(32)), str(v["lang"]), str(v["proto"]),
            str(v["up"]), str(v["down"]), v["msg"], v["files"], str(v["compress"])]
