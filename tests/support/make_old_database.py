#!/usr/bin/env python3
"""Writes a small station database in the older program's file format (a Jet 4 file, 4 KB pages) for the tests.

    make_old_database.py OUT.mdb

No tool on Linux writes such files, so this one is laid out by hand from the format notes that come with
mdbtools (HACKING.md of the mdbtools-dev package): page 0 the database definition (its block from 0x18 masked
with RC4 and the key 0x6b39dac7, encoding key 0: pages are not masked), page 1 the usage maps of every table,
then for each table its definition page and one data page. Every table has one data page and no indexes; text
is stored as plain UCS-2 (no compression), which is what makes the non-Latin texts below possible.

The tables are the older program's: Stations in its 24-column form (Rating holds the stream type in its low 16
bits and the rating in its high 16 bits), FavFolders and RecWishList, plus the catalogue MSysObjects that names
them. `mdb-tables` and `mdb-export` (package mdbtools) read the result.
"""
import datetime
import struct
import sys

PAGE = 4096

BOOL, INT, LONG, DATETIME, TEXT, OLE = 0x01, 0x03, 0x04, 0x08, 0x0A, 0x0B
FIXED_SIZE = {BOOL: 0, INT: 2, LONG: 4, DATETIME: 8}

# Catalogue flags of a system object; user tables have 0.
SYSTEM_FLAGS = -0x7FFFFFFE  # 0x80000002

FAV_FOLDERS = [(1, "Jazz & Blues"), (2, "Café Русский")]

# (ID, URL, Name, Genre, Country, Favorite, rating, stream type, Bitrate, Played, DateAdded, Scheduled)
STATIONS = [
    ("OLD0001", "http://127.0.0.1:1/cafe", "Café ©, Жанр", "Жанр", "France", 2, 4, 1, 128, 7,
     datetime.datetime(2005, 3, 4, 5, 6, 7), True),
    ("OLD0002", "http://127.0.0.1:1/jazz", "Jazz Radio", "Jazz", "USA", 1, 0, 4, 64, 0,
     datetime.datetime(2006, 11, 30, 20, 0, 0), False),
    ("OLD0003", "http://127.0.0.1:1/root", "Root Station", "Pop", "UK", -1, 2, 3, 32, 1, None, False),
    # Not a favourite: the import leaves it where it is.
    ("OLD0004", "http://127.0.0.1:1/plain", "Plain Station", "Rock", "Germany", 0, 0, 1, 128, 3, None, False),
]

WISHES = [(1, "<CR>Air", "Sexy Boy"), (2, "<YV>Björk", "Jóga")]


def rc4(key, data):
    state = list(range(256))
    j = 0
    for i in range(256):
        j = (j + state[i] + key[i % len(key)]) & 0xFF
        state[i], state[j] = state[j], state[i]
    i = j = 0
    out = bytearray()
    for byte in data:
        i = (i + 1) & 0xFF
        j = (j + state[i]) & 0xFF
        state[i], state[j] = state[j], state[i]
        out.append(byte ^ state[(state[i] + state[j]) & 0xFF])
    return bytes(out)


def ucs2(text):
    return text.encode("utf-16-le")


def access_date(moment):
    """Days since 1899-12-30, the time of day as the fraction."""
    delta = moment - datetime.datetime(1899, 12, 30)
    return delta.days + delta.seconds / 86400.0


class Table:
    def __init__(self, name, columns, rows, system=False):
        self.name = name
        self.columns = columns  # [(name, type, text length in characters)]
        self.rows = rows  # [[value per column]], None for null
        self.system = system
        self.tdef_page = 0
        self.data_page = 0
        self.usage_row = 0

    def layout(self):
        """Each column's (number, fixed offset or var index)."""
        fixed_at, var_index, placed = 0, 0, []
        for number, (_, kind, _) in enumerate(self.columns):
            if kind in FIXED_SIZE:
                placed.append((number, True, fixed_at, 0))
                fixed_at += FIXED_SIZE[kind]
            else:
                placed.append((number, False, 0, var_index))
                var_index += 1
        return placed, fixed_at, var_index

    def definition(self, usage_page):
        placed, _, var_count = self.layout()
        count = len(self.columns)
        page = bytearray(PAGE)
        page[0], page[1] = 0x02, 0x01
        body = bytearray()
        body += struct.pack("<I", 0)  # length, filled in below
        body += struct.pack("<I", 0)
        body += struct.pack("<I", len(self.rows))
        body += struct.pack("<I", 0)  # next autonumber
        body += bytes([0x01, 0, 0, 0])
        body += struct.pack("<I", 0)
        body += bytes(8)
        body += bytes([0x53 if self.system else 0x4E])
        body += struct.pack("<HHH", count, var_count, count)
        body += struct.pack("<II", 0, 0)  # logical and real indexes
        body += struct.pack("<I", (usage_page << 8) | self.usage_row)
        body += struct.pack("<I", (usage_page << 8) | (self.usage_row + 1))
        for (name, kind, length), (number, fixed, fixed_at, var_index) in zip(self.columns, placed):
            size = length * 2 if kind == TEXT else FIXED_SIZE.get(kind, 0)
            flags = (0x01 if fixed else 0) | 0x02
            sort_order = 0x409 if kind == TEXT else 0
            body += bytes([kind]) + struct.pack("<I", 0)
            body += struct.pack("<HHHHH", number, var_index, number, sort_order, 0)
            body += bytes([flags, 0]) + struct.pack("<I", 0)
            body += struct.pack("<HH", fixed_at, size)
        for name, _, _ in self.columns:
            encoded = ucs2(name)
            body += struct.pack("<H", len(encoded)) + encoded
        body += struct.pack("<H", 0xFFFF)
        struct.pack_into("<I", body, 0, len(body))
        page[8:8 + len(body)] = body
        struct.pack_into("<H", page, 2, PAGE - 8 - len(body) - 8)
        return page

    def row_bytes(self, values):
        placed, fixed_size, var_count = self.layout()
        count = len(self.columns)
        fixed = bytearray(fixed_size)
        variable = []
        mask = bytearray((count + 7) // 8)
        for (name, kind, length), (number, is_fixed, fixed_at, var_index), value in zip(
                self.columns, placed, values):
            present = value is not None and not (kind == BOOL and not value)
            if present:
                mask[number // 8] |= 1 << (number % 8)
            if kind == BOOL:
                continue
            if is_fixed:
                if value is None:
                    continue
                if kind == INT:
                    struct.pack_into("<h", fixed, fixed_at, value)
                elif kind == LONG:
                    struct.pack_into("<i", fixed, fixed_at, value)
                elif kind == DATETIME:
                    struct.pack_into("<d", fixed, fixed_at, access_date(value))
            else:
                if value is not None and len(value) > length:
                    raise ValueError(f"{name}: longer than {length} characters")
                variable.append(b"" if value is None else ucs2(value))
        row = bytearray(struct.pack("<H", count)) + fixed
        offsets = []
        for data in variable:
            offsets.append(len(row))
            row += data
        offsets.append(len(row))  # the end of the variable data
        for offset in reversed(offsets):
            row += struct.pack("<H", offset)
        row += struct.pack("<H", var_count)
        row += mask
        return bytes(row)

    def data(self):
        return data_page(self.tdef_page, [self.row_bytes(values) for values in self.rows])


def data_page(owner, rows):
    page = bytearray(PAGE)
    page[0], page[1] = 0x01, 0x01
    struct.pack_into("<I", page, 4, owner)
    struct.pack_into("<H", page, 12, len(rows))
    end = PAGE
    for index, row in enumerate(rows):
        start = end - len(row)
        if start < 14 + 2 * len(rows):
            raise ValueError("the rows do not fit one page")
        page[start:end] = row
        struct.pack_into("<H", page, 14 + 2 * index, start)
        end = start
    struct.pack_into("<H", page, 2, end - (14 + 2 * len(rows)))
    return page


def usage_map(pages):
    bitmap = bytearray(64)
    for number in pages:
        bitmap[number // 8] |= 1 << (number % 8)
    return bytes([0]) + struct.pack("<I", 0) + bytes(bitmap)


def header_page():
    page = bytearray(PAGE)
    page[0:4] = bytes([0x00, 0x01, 0x00, 0x00])
    page[4:20] = b"Standard Jet DB\0"
    struct.pack_into("<I", page, 0x14, 1)  # Jet 4
    block = bytearray(128)
    struct.pack_into("<H", block, 0x3C - 0x18, 1252)  # code page
    struct.pack_into("<I", block, 0x3E - 0x18, 0)  # encoding key: pages stay in the clear
    struct.pack_into("<H", block, 0x6E - 0x18, 0x409)  # sort order
    page[0x18:0x18 + 128] = rc4(struct.pack("<I", 0x6B39DAC7), bytes(block))
    return page


def station_row(entry):
    (sid, url, name, genre, country, favorite, rating, stream_type, bitrate, played, added, scheduled) = entry
    # ID, URL, WebSite, Genre, Name, Region, Country, Network, Comment, Rating, Bitrate, State, Played,
    # CompressorLevel, Favorite, Scheduled, DownloadAlbumCovers, DelaySeconds, Preset, Logo, DSPPlugin,
    # DSPPluginEnabled, DateAdded, DateLastPlayed
    return [sid, url, "http://www.example.com/" + sid.lower(), genre, name, "Europe" if country != "USA" else "",
            country, "Net " + sid[-1], "note " + sid, (rating << 16) | stream_type, bitrate, 0, played, 0, favorite,
            scheduled, 1, 0, 0, None, None, False, added, None]


def make_tables():
    text = lambda name, length=255: (name, TEXT, length)
    stations = Table("Stations", [
        text("ID", 50), text("URL"), text("WebSite"), text("Genre"), text("Name"), text("Region"),
        text("Country"), text("Network"), text("Comment"), ("Rating", LONG, 0), ("Bitrate", LONG, 0),
        ("State", LONG, 0), ("Played", LONG, 0), ("CompressorLevel", LONG, 0), ("Favorite", LONG, 0),
        ("Scheduled", BOOL, 0), ("DownloadAlbumCovers", LONG, 0), ("DelaySeconds", LONG, 0),
        ("Preset", LONG, 0), text("Logo"), text("DSPPlugin"), ("DSPPluginEnabled", BOOL, 0),
        ("DateAdded", DATETIME, 0), ("DateLastPlayed", DATETIME, 0)], [station_row(s) for s in STATIONS])
    folders = Table("FavFolders", [("FavID", LONG, 0), text("FavFolder")], [list(f) for f in FAV_FOLDERS])
    wishes = Table("RecWishList", [("ID", LONG, 0), text("Artist"), text("SongTitle")], [list(w) for w in WISHES])
    return [stations, folders, wishes]


def build():
    user_tables = make_tables()
    catalogue = Table("MSysObjects", [
        ("Id", LONG, 0), ("ParentId", LONG, 0), ("Name", TEXT, 128), ("Type", INT, 0), ("Flags", LONG, 0),
        ("LvProp", OLE, 0)], [], system=True)
    tables = [catalogue] + user_tables
    # Page 0 header, page 1 usage maps, then each table's definition page and data page: the catalogue's
    # definition must be page 2.
    for index, table in enumerate(tables):
        table.tdef_page = 2 + 2 * index
        table.data_page = table.tdef_page + 1
        table.usage_row = 2 * index
    catalogue.rows = [[2, 0, "MSysObjects", 1, SYSTEM_FLAGS, None]] + [
        [t.tdef_page, 0, t.name, 1, 0, None] for t in user_tables]
    maps = []
    for table in tables:
        maps.append(usage_map([table.data_page]))
        maps.append(usage_map([]))
    pages = [header_page(), data_page(0, maps)]
    for table in tables:
        pages.append(table.definition(1))
        pages.append(table.data())
    return b"".join(bytes(p) for p in pages)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], "wb") as out:
        out.write(build())


if __name__ == "__main__":
    main()
