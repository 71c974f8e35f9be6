# Shared by the install tests: what an install must hold, relative to its prefix.
# Usage: dirs_file=DIRS_FILE; . layout.sh   (DIRS_FILE, written by CMake, names the folders and tools)
. "$dirs_file"
digits=$(grep -v '^#' "$(dirname -- "$0")/../../assets/digitnames.txt")
if [ "$(echo $digits | wc -w)" -ne 10 ]; then
    echo "FAIL: assets/digitnames.txt does not hold ten digit names" >&2
    exit 1
fi
icon_sizes="16 32 48 128 256"
metainfo="$datadir/metainfo/$appstream_id.metainfo.xml"
man_pages="$mandir/man6/novantara.6.gz $mandir/man6/novantara-draws.6.gz
           $mandir/it/man6/novantara.6.gz $mandir/it/man6/novantara-draws.6.gz"
docs="$docdir/copyright $docdir/changelog.gz $docdir/changelog.Debian.gz"

expected_files() {
    echo "$bindir/novantara"
    echo "$bindir/novantara-draws"
    echo "$progdir/novantara"
    for d in $digits; do for v in "" @2x @3x; do echo "$picdir/immagini/$d$v.jpg"; done; done
    echo "$datadir/applications/novantara.desktop"
    for s in $icon_sizes; do echo "$datadir/icons/hicolor/${s}x$s/apps/novantara.png"; done
    echo "$metainfo"
    for f in $man_pages $docs; do echo "$f"; done
    echo "$datadir/lintian/overrides/novantara"
}

# Decimal values of COUNT bytes of FILE from OFFSET, space separated.
bytes() { # file offset count
    od -An -tu1 -j"$2" -N"$3" "$1" | tr -s ' \n' '  ' | sed 's/^ //; s/ $//'
}

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
failures=0

# The documents of an install under PREFIX, checked as Debian wants them.
check_documents() { # prefix
    # gzip with maximum compression (XFL 2), no file name (FLG 0) and no time stamp.
    for f in $man_pages "$docdir/changelog.gz" "$docdir/changelog.Debian.gz"; do
        [ -f "$1/$f" ] || continue
        [ "$(bytes "$1/$f" 0 10)" = "31 139 8 0 0 0 0 0 2 3" ] ||
            fail "$f is not gzip -9n: header $(bytes "$1/$f" 0 10)"
    done
    for m in $man_pages; do
        [ -f "$1/$m" ] || continue
        title=$(basename "$m" .6.gz | tr a-z A-Z | sed 's/-/\\-/g')
        th=$(gzip -dc "$1/$m" | grep -m 1 '^\.TH ')
        case "$th" in
        ".TH $title 6 "*"\"Novantara $version\""*) ;;
        *) fail "$m is not in section 6 for version $version: $th" ;;
        esac
    done
    if [ -f "$1/$mandir/man6/novantara-draws.6.gz" ]; then
        gzip -dc "$1/$mandir/man6/novantara-draws.6.gz" >"$tmp/draws.6"
        for w in '^\.BI games " N"' '^\.B raw$' '^\.SH OUTPUT FORMATS' 'dieharder \\-a \\-g 200'; do
            grep -q -- "$w" "$tmp/draws.6" || fail "novantara-draws(6) lacks $w"
        done
    fi
    copyright="$1/$docdir/copyright"
    if [ -f "$copyright" ]; then
        head -n 1 "$copyright" |
            grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
            fail "copyright is not in the machine-readable format"
        grep -qx 'Files: \*' "$copyright" || fail "copyright has no 'Files: *' paragraph"
    fi
    changelog="$1/$docdir/changelog.Debian.gz"
    if [ -f "$changelog" ]; then
        gzip -dc "$changelog" | head -n 1 |
            grep -qx "novantara ($deb_version) $deb_distribution; urgency=medium" ||
            fail "changelog.Debian starts '$(gzip -dc "$changelog" | head -n 1)', not version $deb_version"
    fi
    upstream="$1/$docdir/changelog.gz"
    if [ -f "$upstream" ]; then
        gzip -dc "$upstream" | grep -m 1 '^## ' | grep -q "^## $version " ||
            fail "upstream changelog's newest release is not $version"
    fi
    if [ -f "$1/$metainfo" ]; then
        grep -q "<release version=\"$version\"" "$1/$metainfo" ||
            fail "metainfo has no release $version"
        if [ -n "$appstreamcli" ]; then
            # Clean, but for what this release's validator notes on a newer tag (appstream_notes).
            printf '%s\n' "$appstream_notes" | tr ';' '\n' | sed '/^$/d' >"$tmp/as.notes"
            "$appstreamcli" validate --pedantic --no-net --no-color "$1/$metainfo" >"$tmp/as.log" 2>&1 &&
                ! grep '^[EWIP]:' "$tmp/as.log" | sed 's/^[EWIP]: [^ ]* //' |
                    grep -vxF -f "$tmp/as.notes" | grep -q . || {
                cat "$tmp/as.log" >&2
                fail "appstreamcli validate --pedantic is not clean on the metainfo"
            }
        else
            fail "appstreamcli not found (package appstream)"
        fi
    fi
}

# Builds the package from BUILD_DIR into the empty folder OUT and prints its path.
build_deb() { # cpack build_dir out
    "$1" -G DEB --config "$2/CPackConfig.cmake" -B "$3" >"$3/cpack.log" 2>&1 || {
        cat "$3/cpack.log" >&2
        echo "FAIL: cpack failed" >&2
        return 1
    }
    set -- "$3"/*.deb
    [ $# -eq 1 ] && [ -f "$1" ] || { echo "FAIL: cpack made no single .deb: $*" >&2; return 1; }
    echo "$1"
}
