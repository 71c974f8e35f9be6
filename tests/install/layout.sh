# Shared by the install tests: what an install must hold, relative to its prefix.
# Usage: expected_files BINDIR PROGRAMDIR DATADIR
digits=$(grep -v '^#' "$(dirname -- "$0")/../../assets/digitnames.txt")
if [ "$(echo $digits | wc -w)" -ne 10 ]; then
    echo "FAIL: assets/digitnames.txt does not hold ten digit names" >&2
    exit 1
fi
icon_sizes="16 32 48 128 256"

expected_files() {
    echo "$1/novantara"
    echo "$2/novantara"
    for d in $digits; do for v in "" @2x @3x; do echo "$2/immagini/$d$v.jpg"; done; done
    echo "$3/applications/novantara.desktop"
    for s in $icon_sizes; do echo "$3/icons/hicolor/${s}x$s/apps/novantara.png"; done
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
