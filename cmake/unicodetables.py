#!/usr/bin/env python3
"""Writes the Unicode property tables of chart/unicodetext.cpp from the Unicode Character
Database that Debian's unicode-data package installs (/usr/share/unicode).

    unicodetables.py <database folder> <output header>

Per code point, in one 16-bit value: the grapheme cluster break class (UAX #29), whether it is
Extended_Pictographic, its Indic conjunct break class, its Arabic joining type and what it
means for a paragraph's direction. Stored in two stages (blocks of code points, each block's
values shared with every equal block). Then the Arabic presentation forms of each letter and
the lam-alef ligatures, from the letters' compatibility decompositions.
"""
import os
import re
import sys

MAX = 0x110000

GCB = ["Other", "CR", "LF", "Control", "Extend", "ZWJ", "Regional_Indicator", "Prepend",
       "SpacingMark", "L", "V", "T", "LV", "LVT"]
INCB = ["None", "Linker", "Consonant", "Extend"]
JOINING = ["U", "R", "L", "D", "C", "T"]
BIDI = {"L": 1, "R": 2, "AL": 3, "LRI": 4, "RLI": 4, "FSI": 4, "PDI": 5}
# The scripts whose viramas link consonants into one cluster (Indic_Conjunct_Break).
CONJUNCT_SCRIPTS = {"Bengali", "Devanagari", "Gujarati", "Malayalam", "Oriya", "Telugu"}

LINE = re.compile(r"^([0-9A-F]{4,6})(?:\.\.([0-9A-F]{4,6}))?\s*;\s*([^#;]+?)\s*(?:[;#].*)?$")


def ranges(path):
    """(first, last, value) of each data line of a property file."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = LINE.match(line.strip())
            if m:
                first = int(m.group(1), 16)
                last = int(m.group(2), 16) if m.group(2) else first
                yield first, last, m.group(3)


def read_unicode_data(path):
    """General category, canonical combining class and decomposition of every code point."""
    gc = {}
    ccc = {}
    decomposition = {}
    first = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split(";")
            cp = int(fields[0], 16)
            if fields[1].endswith(", First>"):
                first = cp
                continue
            span = range(first, cp + 1) if fields[1].endswith(", Last>") else (cp,)
            first = None
            for c in span:
                gc[c] = fields[2]
                if fields[3] != "0":
                    ccc[c] = int(fields[3])
            if fields[5]:
                decomposition[cp] = fields[5]
    return gc, ccc, decomposition


def main():
    folder, output = sys.argv[1], sys.argv[2]
    path = lambda *p: os.path.join(folder, *p)

    gc, ccc, decomposition = read_unicode_data(path("UnicodeData.txt"))

    gcb = [0] * MAX
    for first, last, value in ranges(path("auxiliary", "GraphemeBreakProperty.txt")):
        for c in range(first, last + 1):
            gcb[c] = GCB.index(value)

    pictographic = [False] * MAX
    for first, last, value in ranges(path("emoji", "emoji-data.txt")):
        if value == "Extended_Pictographic":
            for c in range(first, last + 1):
                pictographic[c] = True

    # Joining types: those ArabicShaping.txt lists; of the others, marks and format
    # characters are transparent and the rest do not join.
    joining = [0] * MAX
    for c, category in gc.items():
        if category in ("Mn", "Me", "Cf"):
            joining[c] = JOINING.index("T")
    with open(path("ArabicShaping.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.split("#")[0].strip()
            if line:
                fields = [x.strip() for x in line.split(";")]
                joining[int(fields[0], 16)] = JOINING.index(fields[2])

    # Indic conjunct breaks, derived as Unicode 15.1 defines them: a virama of the scripts
    # above links, their consonants are linked, and marks that sit on a letter (a combining
    # class other than 0) and the zero-width joiner may stand between them.
    script = {}
    for first, last, value in ranges(path("Scripts.txt")):
        if value in CONJUNCT_SCRIPTS:
            for c in range(first, last + 1):
                script[c] = value
    incb = [0] * MAX
    for first, last, value in ranges(path("IndicSyllabicCategory.txt")):
        for c in range(first, last + 1):
            if c in script and value == "Virama":
                incb[c] = INCB.index("Linker")
            elif c in script and value == "Consonant":
                incb[c] = INCB.index("Consonant")
    for c in range(MAX):
        if incb[c] == 0 and ((GCB[gcb[c]] == "Extend" and c in ccc) or GCB[gcb[c]] == "ZWJ"):
            incb[c] = INCB.index("Extend")

    bidi = [0] * MAX
    bidi_file = path("extracted", "DerivedBidiClass.txt")
    aliases = {"Left_To_Right": "L", "Right_To_Left": "R", "Arabic_Letter": "AL"}
    with open(bidi_file, encoding="utf-8") as f:
        for line in f:
            m = re.match(r"^# @missing: ([0-9A-F]+)\.\.([0-9A-F]+); (\w+)", line)
            if m:
                value = BIDI.get(aliases.get(m.group(3), ""), 0)
                for c in range(int(m.group(1), 16), int(m.group(2), 16) + 1):
                    bidi[c] = value
    for first, last, value in ranges(bidi_file):
        for c in range(first, last + 1):
            bidi[c] = BIDI.get(value, 0)

    values = [gcb[c] | (pictographic[c] << 4) | (incb[c] << 5) | (joining[c] << 7) | (bidi[c] << 10)
              for c in range(MAX)]

    # Two stages: the block of each code point, and the blocks' values.
    shift = 7
    size = 1 << shift
    blocks = {}
    index = []
    data = []
    for b in range(MAX >> shift):
        block = tuple(values[b << shift:(b + 1) << shift])
        if block not in blocks:
            blocks[block] = len(blocks)
            data.extend(block)
        index.append(blocks[block])

    # Presentation forms: isolated, final, initial, medial of each letter; the lam-alef
    # ligatures, isolated and final, by their alef.
    tags = ["<isolated>", "<final>", "<initial>", "<medial>"]
    forms = {}
    ligatures = {}
    for cp in sorted(decomposition):
        if not (0xFB50 <= cp <= 0xFDFF or 0xFE70 <= cp <= 0xFEFF):
            continue
        parts = decomposition[cp].split()
        if parts[0] not in tags:
            continue
        form = tags.index(parts[0])
        chars = [int(p, 16) for p in parts[1:]]
        if len(chars) == 1:
            forms.setdefault(chars[0], [0, 0, 0, 0])
            if forms[chars[0]][form] == 0:
                forms[chars[0]][form] = cp
        elif 0xFEF5 <= cp <= 0xFEFC and len(chars) == 2 and chars[0] == 0x0644 and form < 2:
            ligatures.setdefault(chars[1], [0, 0])[form] = cp

    version = "unknown"
    with open(bidi_file, encoding="utf-8") as f:
        m = re.search(r"DerivedBidiClass-([\d.]+)\.txt", f.readline())
        if m:
            version = m.group(1)

    out = []
    out.append("// Written by cmake/unicodetables.py from the Unicode Character Database %s." % version)
    out.append("#pragma once")
    out.append('#define UNICODE_TABLES_VERSION "%s"' % version)
    out.append("const int kUnicodeBlockShift = %d;" % shift)
    out.append("const unsigned short kUnicodeBlocks[%d] = {" % len(index))
    for i in range(0, len(index), 24):
        out.append(",".join(str(x) for x in index[i:i + 24]) + ",")
    out.append("};")
    out.append("const unsigned short kUnicodeValues[%d] = {" % len(data))
    for i in range(0, len(data), 24):
        out.append(",".join(str(x) for x in data[i:i + 24]) + ",")
    out.append("};")
    out.append("struct UnicodeArabicForms { unsigned short letter, forms[4]; };")
    out.append("const UnicodeArabicForms kUnicodeArabicForms[%d] = {" % len(forms))
    for letter in sorted(forms):
        out.append("{0x%04X,{0x%04X,0x%04X,0x%04X,0x%04X}}," % ((letter,) + tuple(forms[letter])))
    out.append("};")
    out.append("struct UnicodeLamAlef { unsigned short alef, isolated, final; };")
    out.append("const UnicodeLamAlef kUnicodeLamAlef[%d] = {" % len(ligatures))
    for alef in sorted(ligatures):
        out.append("{0x%04X,0x%04X,0x%04X}," % ((alef,) + tuple(ligatures[alef])))
    out.append("};")

    text = "\n".join(out) + "\n"
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    tmp = output + ".tmp"
    with open(tmp, "w", encoding="ascii") as f:
        f.write(text)
    os.replace(tmp, output)


if __name__ == "__main__":
    main()
