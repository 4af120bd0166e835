#!/usr/bin/env bash
# The desktop entry, the AppStream metainfo, the icon, the manual pages and
# the bash completion: valid for the tools that read them, and in step with
# the programs' own --help.
#
#     check_installed_files.sh SOURCE_DIR BUILD_DIR APPSTREAM_ID
set -uo pipefail

source_dir=$1
build=$2
appstream_id=$3
bin=$build/bin
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Desktop entry and metainfo, with the validators distributions use. No network:
# the URLs are not fetched.
desktop-file-validate "$source_dir/packaging/fcdumper.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$build/packaging/$appstream_id.metainfo.xml" ||
    fail "appstreamcli validate"
grep -q "<launchable type=\"desktop-id\">fcdumper.desktop</launchable>" \
    "$build/packaging/$appstream_id.metainfo.xml" || fail "the metainfo does not launch fcdumper.desktop"

# The PNG icon: width and height in its IHDR chunk (bytes 16-23, big-endian).
png=$build/packaging/fcdumper.png
size=$(od -An -tu1 -j16 -N8 "$png" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }')
[ "$size" = "256x256" ] || fail "fcdumper.png is $size, not 256x256"

# Manual pages: man reports no formatting problem.
for page in fcdumper fcdumper-cli fcdumper-emu; do
    file=$build/packaging/man/$page.1.gz
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page(1): $warnings"
done

# Every command and option the programs' --help names is in their manual page
# (as roff writes it: each '-' escaped).
mentions() {  # PAGE WORD
    local roff=${2//-/\\-}
    grep -qF -- "$roff" "$build/packaging/man/$1.1"
}
commands=$("$bin/fcdumper-cli" --help | awk '$1 == "fcdumper-cli" && $2 ~ /^[a-z]/ { print $2 }')
[ -n "$commands" ] || fail "fcdumper-cli --help lists no commands"
for command in $commands; do
    mentions fcdumper-cli "$command" || fail "fcdumper-cli(1) lacks the command $command"
done
for option in $("$bin/fcdumper-cli" --help | grep -o -- '--[a-z][a-z0-9-]*' | sort -u); do
    mentions fcdumper-cli "$option" || fail "fcdumper-cli(1) lacks $option"
done
for option in $("$bin/fcdumper-emu" --help | grep -o -- '--[a-z][a-z0-9-]*' | sort -u); do
    mentions fcdumper-emu "$option" || fail "fcdumper-emu(1) lacks $option"
done

# Bash completion, against the built fcdumper-cli. Mapper 251 has no shipped
# script: it is offered because the user has one.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data/fcdumper/mapper"
: >"$work/data/fcdumper/mapper/251.nut"
complete_line() {  # the words of a command line, the last one being completed
    PATH="$bin:$PATH" XDG_DATA_HOME="$work/data" bash -c '
        source "$1"; shift
        COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
        _fcdumper_cli
        printf "%s\n" "${COMPREPLY[@]}" | sort' _ \
        "$source_dir/packaging/fcdumper-cli.bash-completion" "$@"
}
expect_completion() {  # EXPECTED (space separated) -- WORDS...
    local expected=$1
    shift 2
    local got
    got=$(complete_line "$@" | tr '\n' ' ' | sed 's/ $//')
    [ "$got" = "$expected" ] || fail "completing '$*': got '$got', expected '$expected'"
}
expect_completion "$(printf '%s\n' $commands --help --version | sort | tr '\n' ' ' | sed 's/ $//')" \
    -- fcdumper-cli ""
expect_completion "db-entry devices dump" -- fcdumper-cli d
expect_completion "nes2" -- fcdumper-cli dump game.nes --header n
expect_completion "--mapper --mirroring" -- fcdumper-cli dump --m
expect_completion "--title" -- fcdumper-cli db-entry game.nes --t
expect_completion "16K" -- fcdumper-cli read-ram game.sav --ram 1
expect_completion "" -- fcdumper-cli dump game.nes --title ""
mappers=$(complete_line fcdumper-cli dump game.nes --mapper "" | tr '\n' ' ')
for m in 0 1 4 206 251; do
    [[ " $mappers" == *" $m "* ]] || fail "--mapper does not offer $m (offers: $mappers)"
done

# Every value the completion offers is one fcdumper-cli accepts: with mapper
# 250, which has no script, an accepted line fails at the script (1), a
# refused one as a usage error (2).
for option in --mirroring --prg --chr --ram; do
    for value in $(complete_line fcdumper-cli dump game.nes "$option" ""); do
        XDG_DATA_HOME="$work/data" "$bin/fcdumper-cli" dump "$work/x.nes" --mapper 250 \
            "$option" "$value" >/dev/null 2>&1
        status=$?
        [ $status -eq 1 ] || fail "fcdumper-cli refuses $option $value offered by the completion (status $status)"
    done
done

[ $failures -eq 0 ] || exit 1
echo "installed files: all checks passed"
