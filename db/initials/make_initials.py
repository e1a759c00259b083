#!/usr/bin/env python3
"""Writes the character table of the initials routine (BM_HZSM00) as a migration.

Run once, by hand, on a machine that has Debian's input-method data installed:

    apt-get install rime-data-pinyin-simp rime-data-luna-pinyin rime-data-wubi
    python3 db/initials/make_initials.py > db/migrations/0012_initials_data.sql

The packages are only the source of the table; neither the program nor the database
needs them at run time.

Which characters: every Chinese character that GBK can encode (the code page of the
workstations) and for which a reading is known.

Pinyin initial: the first letter of the character's most common reading.
  - "Most common" is the reading with the greatest weight in pinyin_simp (the simplified
    Chinese dictionary, weights from word frequencies). A tie, or a character that
    pinyin_simp lacks (mostly traditional forms), goes to the greatest percentage in
    luna_pinyin, then to the reading listed first there.
  - A few characters whose common reading is not the one they have in the names of
    medical goods are fixed by hand in OVERRIDES below.
  - Readings with ü are spelt with v ("lv"), so the initial is always a-z.

Wubi initial: the first key of the character's wubi 86 code (the first root), taken from
the longest code that wubi86 lists for it; the short codes start with the same key.
Codes that begin with "z" (the wildcard key) are not codes of their own and are skipped.
A character without a wubi code gets no wubi initial.
"""

import re
import sys
from collections import defaultdict

RIME = "/usr/share/rime-data"
PINYIN_SIMP = f"{RIME}/pinyin_simp.dict.yaml"
LUNA_PINYIN = f"{RIME}/luna_pinyin.dict.yaml"
WUBI86 = f"{RIME}/wubi86.dict.yaml"

# Readings of medical terms that differ from the character's most common reading.
OVERRIDES = {
    "膀": "p",  # 膀胱 (bladder): pang, not bang as in 肩膀
}

CHUNK = 50  # characters per tuple in the generated file


def entries(path):
    """Yields the tab-separated fields of a Rime dictionary's data lines."""
    body = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not body:
                body = line == "..."
                continue
            if not line or line.startswith("#"):
                continue
            yield line.split("\t")


def is_han(ch):
    cp = ord(ch)
    return (0x4E00 <= cp <= 0x9FFF or 0x3400 <= cp <= 0x4DBF
            or 0xF900 <= cp <= 0xFAFF or cp == 0x3007)


def in_gbk(ch):
    try:
        ch.encode("gbk")
        return True
    except UnicodeEncodeError:
        return False


def wanted(ch):
    return len(ch) == 1 and is_han(ch) and in_gbk(ch)


def weight(text):
    text = text.strip().rstrip("%")
    try:
        return float(text)
    except ValueError:
        return 0.0


def load_simp():
    readings = defaultdict(dict)
    for fields in entries(PINYIN_SIMP):
        if len(fields) < 2 or not wanted(fields[0]):
            continue
        py = fields[1].strip()
        if not re.fullmatch(r"[a-z]+", py):
            continue
        w = weight(fields[2]) if len(fields) > 2 else 0.0
        readings[fields[0]][py] = max(w, readings[fields[0]].get(py, 0.0))
    return readings


def load_luna():
    readings = defaultdict(list)  # in file order: (reading, percentage)
    for fields in entries(LUNA_PINYIN):
        if len(fields) < 2 or not wanted(fields[0]):
            continue
        py = fields[1].strip()
        if not re.fullmatch(r"[a-z]+", py):
            continue
        w = weight(fields[2]) if len(fields) > 2 else 0.0
        readings[fields[0]].append((py, w))
    return readings


def load_wubi():
    codes = {}
    for fields in entries(WUBI86):
        if len(fields) < 2 or not wanted(fields[0]):
            continue
        code = fields[1].strip()
        if not re.fullmatch(r"[a-y][a-z]*", code):
            continue
        if len(code) > len(codes.get(fields[0], "")):
            codes[fields[0]] = code
    return codes


def pinyin_initial(ch, simp, luna):
    if ch in OVERRIDES:
        return OVERRIDES[ch]
    luna_rank = {}
    for pos, (py, w) in enumerate(luna.get(ch, [])):
        luna_rank.setdefault(py, (w, -pos))
    if ch in simp:
        best = max(simp[ch].items(),
                   key=lambda kv: (kv[1], luna_rank.get(kv[0], (0.0, -999))))
        return best[0][0]
    if ch in luna:
        best = max(luna_rank.items(), key=lambda kv: kv[1])
        return best[0][0]
    return None


def main():
    simp = load_simp()
    luna = load_luna()
    wubi = load_wubi()

    groups = defaultdict(list)
    for ch in sorted(set(simp) | set(luna)):
        py = pinyin_initial(ch, simp, luna)
        if py is None:
            continue
        wb = wubi[ch][0] if ch in wubi else None
        groups[(py, wb)].append(ch)

    total = sum(len(v) for v in groups.values())
    out = sys.stdout
    out.write("-- Pinyin and wubi initials of the Chinese characters, read by the initials\n"
              "-- routine (SP_YK_GETPYWB). Generated by db/initials/make_initials.py from\n"
              "-- Debian's rime-data-pinyin-simp, rime-data-luna-pinyin and rime-data-wubi;\n"
              "-- the script tells how readings were chosen. Do not edit by hand: change the\n"
              "-- script and add a new migration.\n"
              f"-- {total} characters, grouped by (pinyin initial, wubi initial).\n\n")
    out.write("create table BM_HZSM00 (\n"
              "    HZ0000  varchar(1)   primary key,    -- the character\n"
              "    PYSM00  char(1)      not null,       -- pinyin initial, a-z\n"
              "    WBSM00  char(1)                      -- wubi 86 initial, a-y; none when unknown\n"
              ");\n\n")
    out.write("insert into BM_HZSM00 (HZ0000, PYSM00, WBSM00)\n"
              "select c, v.py, v.wb\n"
              "  from (values\n")
    rows = []
    for (py, wb) in sorted(groups, key=lambda k: (k[0], k[1] or "~")):
        chars = "".join(groups[(py, wb)])
        for i in range(0, len(chars), CHUNK):
            wb_sql = f"'{wb}'" if wb else "null"
            rows.append(f"    ('{py}', {wb_sql}, '{chars[i:i + CHUNK]}')")
    out.write(",\n".join(rows))
    out.write("\n  ) v(py, wb, hz),\n"
              "  string_to_table(v.hz, null) c;\n")


if __name__ == "__main__":
    main()
