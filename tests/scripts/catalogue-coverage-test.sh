#!/usr/bin/env bash
# scripts/catalogue-coverage.sh on a small catalogue: tags that make an entry
# unlicensed (also numbered and in a comma list), a title that merely starts
# like a tag, iNES 1.0 and NES 2.0 headers (mapper bits 11-8, submapper).
set -euo pipefail
script=${1:?usage: catalogue-coverage-test.sh PATH/TO/catalogue-coverage.sh}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/mapper"
touch "$work/mapper/0.nut"
cat >"$work/catalogue.txt" <<'CATALOGUE'
Alpha (Japan).nes
11111111,22222222,4E45531A020100000000000000000000

Beta Game (USA) (Beta 2).nes
11111111,22222222,4E45531A020100000000000000000000

Gamma (World) (Unl).nes
11111111,22222222,4E45531A020150000000000000000000

Delta (Japan, USA) (Rev 1).nes
11111111,22222222,4E45531A020150000000000000000000

Epsilon (Europe) (Proto).nes
11111111,22222222,4E45531A020100000000000000000000

Zeta (USA) (Homebrew, Aftermarket).nes
11111111,22222222,4E45531A020100000000000000000000

Eta (China).nes
11111111,22222222,4E45531A020100080100000000000000

Iota (Asia).nes
11111111,22222222,4E45531A020100081000000000000000

Protocol Droid (USA).nes
11111111,22222222,4E45531A020100000000000000000000
CATALOGUE

# An emulated dumper whose registry has mappers 5 and 256, not 0.
cat >"$work/fcdumper-emu" <<'EMULATOR'
#!/usr/bin/env bash
[ "$1" = boards ] || exit 2
printf 'mapper\tboard\n5\tExROM (MMC5)\n256\tOneBus\n'
EMULATOR
chmod +x "$work/fcdumper-emu"

out=$("$script" "$work/catalogue.txt" "$work/mapper" "$work/fcdumper-emu")
expect() {
    grep -qxF "$1" <<<"$out" || { printf 'missing line: %s\nin:\n%s\n' "$1" "$out" >&2; exit 1; }
}
expect "Scripts for 1 mappers: 0"
expect "Licensed entries: 3 of 5 covered (60.0 %)"
expect "All entries:      6 of 9 covered (66.7 %)"
expect "Most common licensed mappers without a script: 5 (1), 256 (1)"
expect "Emulated boards for 2 mappers: 5 256"
expect "Licensed entries on emulated boards: 2 of 5 (40.0 %)"
expect "Scripts without an emulated board to test them on: 0"

printf '#!/usr/bin/env bash\nexit 1\n' >"$work/broken-emu"
chmod +x "$work/broken-emu"
if "$script" "$work/catalogue.txt" "$work/mapper" "$work/broken-emu" 2>/dev/null; then
    echo "an emulator that cannot list its boards must fail" >&2
    exit 1
fi

if "$script" "$work/missing.txt" "$work/mapper" 2>/dev/null; then
    echo "a missing catalogue must fail" >&2
    exit 1
fi
echo "catalogue-coverage: all checks passed"
