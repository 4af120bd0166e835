#!/usr/bin/env bash
# Prints how much of the ROM catalogue the shipped mapper scripts cover: the
# share of licensed entries and of all entries whose mapper (from the entry's
# header) has a script in mapper/, and the most common mappers still without
# one. With the emulated dumper at hand it adds what its board registry
# (`fcdumper-emu boards`) covers, and names the scripts no emulated board can
# test.
#
#     scripts/catalogue-coverage.sh [CATALOGUE [MAPPER_DIR [FCDUMPER_EMU]]]
#
# CATALOGUE defaults to data/catalogue/nes-catalogue.txt, else ../shared/data/
# beside the repository; MAPPER_DIR to the repository's mapper/; FCDUMPER_EMU
# to the fcdumper-emu of build/run or build/test, when one is built. An entry is
# licensed unless its name carries one of the tags
# Unl, Pirate, Aftermarket, Homebrew, Beta or Proto (numbered forms such as
# "Beta 2" and "Proto 1" included), as the catalogue's README describes.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
catalogue=${1:-}
if [ -z "$catalogue" ]; then
    for candidate in "$root/data/catalogue/nes-catalogue.txt" "$root/data/nes-catalogue.txt" \
        "$root/../shared/data/nes-catalogue.txt"; do
        if [ -r "$candidate" ]; then
            catalogue=$candidate
            break
        fi
    done
fi
[ -n "$catalogue" ] && [ -r "$catalogue" ] || {
    echo "catalogue-coverage: no catalogue found; pass its path" >&2
    exit 1
}

mappers=${2:-$root/mapper}
supported=$(cd "$mappers" && ls -- *.nut | sed 's/\.nut$//' | sort -n | paste -sd' ')

emulator=${3:-}
if [ -z "$emulator" ]; then
    for candidate in "$root/build/run/bin/fcdumper-emu" "$root/build/test/bin/fcdumper-emu"; do
        if [ -x "$candidate" ]; then
            emulator=$candidate
            break
        fi
    done
fi
boards=
if [ -n "$emulator" ]; then
    listing=$("$emulator" boards) || {
        echo "catalogue-coverage: $emulator cannot list its boards" >&2
        exit 1
    }
    boards=$(awk -F'\t' 'NR > 1 { print $1 }' <<<"$listing" | paste -sd' ')
fi

awk -v supported="$supported" -v boards="$boards" '
function hexbyte(s, i,    hi, lo) {
    hi = index("0123456789ABCDEF", toupper(substr(s, 2 * i + 1, 1))) - 1
    lo = index("0123456789ABCDEF", toupper(substr(s, 2 * i + 2, 1))) - 1
    return hi * 16 + lo
}
# Mapper number from a 16-byte header: NES 2.0 adds byte 8 bits 3-0 as bits 11-8.
function mapper(header,    b6, b7, m) {
    b6 = hexbyte(header, 6)
    b7 = hexbyte(header, 7)
    m = int(b6 / 16) + b7 - b7 % 16
    if (int(b7 / 4) % 4 == 2)
        m += (hexbyte(header, 8) % 16) * 256
    return m
}
function licensed(name,    rest, group, n, i, tags, tag) {
    rest = name
    while (match(rest, /\([^)]*\)/)) {
        group = substr(rest, RSTART + 1, RLENGTH - 2)
        rest = substr(rest, RSTART + RLENGTH)
        n = split(group, tags, ",")
        for (i = 1; i <= n; i++) {
            tag = tags[i]
            sub(/^ +/, "", tag)
            sub(/ +$/, "", tag)
            if (tag ~ /^(Unl|Pirate|Aftermarket|Homebrew|Beta|Proto)( |$)/)
                return 0
        }
    }
    return 1
}
BEGIN {
    n = split(supported, list, " ")
    for (i = 1; i <= n; i++)
        have[list[i]] = 1
    emulated = split(boards, boardList, " ")
    for (i = 1; i <= emulated; i++)
        board[boardList[i]] = 1
}
/\.nes$/ { name = $0; next }
/^[0-9A-Fa-f]+,[0-9A-Fa-f]+,[0-9A-Fa-f]+$/ {
    split($0, fields, ",")
    m = mapper(fields[3])
    all++
    if (m in have) allCovered++
    if (licensed(name)) {
        lic++
        if (m in have) licCovered++
        else missing[m]++
        if (m in board) licEmulated++
    }
}
END {
    if (lic == 0 || all == 0) {
        print "catalogue-coverage: no entries read" > "/dev/stderr"
        exit 1
    }
    printf "Scripts for %d mappers: %s\n", n, supported
    printf "Licensed entries: %d of %d covered (%.1f %%)\n", licCovered, lic, 100 * licCovered / lic
    printf "All entries:      %d of %d covered (%.1f %%)\n", allCovered, all, 100 * allCovered / all
    line = ""
    for (shown = 0; shown < 10; shown++) {
        best = -1
        for (m in missing)
            if (best < 0 || missing[m] > missing[best] || (missing[m] == missing[best] && m + 0 < best + 0))
                best = m
        if (best < 0)
            break
        line = line (line == "" ? "" : ", ") best " (" missing[best] ")"
        delete missing[best]
    }
    if (line != "")
        printf "Most common licensed mappers without a script: %s\n", line
    if (emulated > 0) {
        printf "Emulated boards for %d mappers: %s\n", emulated, boards
        printf "Licensed entries on emulated boards: %d of %d (%.1f %%)\n", licEmulated, lic, 100 * licEmulated / lic
        untested = ""
        for (i = 1; i <= n; i++)
            if (!(list[i] in board))
                untested = untested (untested == "" ? "" : " ") list[i]
        if (untested != "")
            printf "Scripts without an emulated board to test them on: %s\n", untested
    }
}
' "$catalogue"
