#!/usr/bin/env bash
# Builds the packages of the source tree's commit twice, each from a clean clone in a folder of
# its own, as a user would, varying what reproducible-builds checks vary (the path, the umask,
# the time zone, the locale, the number of jobs, the time), and compares them byte for byte.
# Then, when SHA256SUMS records the packages of this same source, compares them with it too.
# Usage: rebuild_twice.sh deb|windows SOURCE_DIR WORK_DIR [SUMS_OUT]
#   deb: the Debian package (release preset, cpack); windows: the installer and the zip.
#   SUMS_OUT gets the "SHA-256  package" lines when both builds agree.
# Prints "SHA-256  package" for each; on a difference, what differs (diffoscope, or cmp).
# Only committed work is built: the clones are of HEAD. 77: no git checkout to clone (not in CI).
set -euo pipefail
kind=$1 src=$2 work=$3 sums_out=${4:-}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

case $kind in
    deb) made=('build/*.deb') ;;
    windows) made=('build-windows/*-setup.exe' 'build-windows/*.zip') ;;
    *) echo "FAIL: kind is deb or windows, not '$kind'" >&2; exit 2 ;;
esac
fail() { echo "FAIL: $*" >&2; exit 1; }

if ! commit=$(git -C "$src" rev-parse --verify --quiet HEAD 2>/dev/null); then
    [[ -n "${CI:-}" ]] && fail "$src is not a git checkout: nothing to clone"
    echo "SKIP: $src is not a git checkout: nothing to clone"
    exit 77
fi
echo "commit: $commit"
[[ -z "$(git -C "$src" status --porcelain --untracked-files=no)" ]] ||
    echo "note: uncommitted changes in $src are not in the packages built here"

rm -rf "$work"
mkdir -p "$work"

# build NAME FOLDER UMASK TZ LC_ALL JOBS: one clean clone, built as the README says.
build() {
    local name=$1 dir=$work/$2 start
    start=$(date +%s)
    git clone --quiet --shared --no-checkout "$src" "$dir"
    git -C "$dir" checkout --quiet --detach "$commit"
    # Chained: errexit does not reach into a subshell tested by ||.
    (
        cd "$dir" && umask "$3" && export TZ=$4 LC_ALL=$5 && unset SOURCE_DATE_EPOCH &&
            case $kind in
                deb)
                    cmake --preset release -DBUILD_TESTING=OFF >"$work/$name.log" &&
                        cmake --build build --parallel "$6" >>"$work/$name.log" &&
                        (cd build && cpack -G DEB >>"$work/$name.log" 2>&1)
                    ;;
                windows)
                    cmake --preset windows -DBUILD_TESTING=OFF >"$work/$name.log" &&
                        cmake --build build-windows --target windows-packages --parallel "$6" \
                            >>"$work/$name.log"
                    ;;
            esac
    ) 2>&1 || { tail -n 40 "$work/$name.log"; fail "build $name failed ($work/$name.log)"; }
    echo "build $name: $2, umask $3, TZ=$4, LC_ALL=$5, $6 jobs: $(($(date +%s) - start)) s"
}
# The second starts when the first is done, so at another time; TZ=XYZ-14 is UTC+14 without
# needing tzdata; LC_ALL=C is not UTF-8.
one=one/novantara two=second/elsewhere/nv
build first $one 0022 UTC C.UTF-8 "$jobs"
build second $two 0002 XYZ-14 C $((jobs + 1))

# The patterns are expanded in the clone.
# shellcheck disable=SC2068
sums() { (cd "$work/$1" && sha256sum ${made[@]}); }
sums $one >"$work/first.sha256" || fail "the first build made no ${made[*]}"
sums $two >"$work/second.sha256" || fail "the second build made no ${made[*]}"
cat "$work/first.sha256"
if ! cmp -s "$work/first.sha256" "$work/second.sha256"; then
    echo "second build:"
    cat "$work/second.sha256"
    for f in $(awk '{ print $2 }' "$work/first.sha256"); do
        a=$work/$one/$f b=$work/$two/$f
        cmp -s "$a" "$b" && continue
        if command -v diffoscope >/dev/null; then
            diffoscope --text "$work/$(basename "$f").diffoscope" "$a" "$b" >/dev/null 2>&1 || true
            echo "== diffoscope $f (whole report: $work/$(basename "$f").diffoscope)"
            head -n 300 "$work/$(basename "$f").diffoscope"
        else
            echo "== $f: $(cmp -l "$a" "$b" | wc -l) bytes differ (diffoscope says where); first:"
            cmp -l "$a" "$b" | head -n 20
        fi
    done
    fail "two builds of $commit gave different packages"
fi
echo "the two builds are the same, byte for byte"
[[ -z "$sums_out" ]] || cp "$work/first.sha256" "$sums_out"

# Both builds share the Windows library cache, so a path of it in a DLL would not show above,
# yet would differ for anyone whose cache is elsewhere.
if [[ $kind == windows ]]; then
    cache=$(dirname "$(bash "$src/cmake/windows-deps.sh" --prefix)")
    found=$(grep -rlF "$cache" "$work/$one/build-windows/package" || true)
    [[ -z "$found" ]] || fail "the packages name the library cache ($cache) in: $found"
    # Nor would the time the cache was linked: an export table's time stamp is none, or the
    # source's date as in the header, or that of a file of Debian's own (MinGW's runtime).
    while IFS= read -r -d '' binary; do
        # The header's time as objdump writes it (local time), the export table's in hex.
        dump=$(TZ=UTC x86_64-w64-mingw32-objdump -p "$binary")
        header=$(TZ=UTC date -d "$(awk -F'\t+' '/^Time\/Date\t/ { print $2; exit }' <<<"$dump")" +%s)
        for stamp in $(awk '/^Time\/Date stamp/ { print $NF }' <<<"$dump"); do
            (( 16#$stamp == 0 || 16#$stamp == header )) && continue
            dpkg -S "*/$(basename "$binary")" >/dev/null 2>&1 ||
                fail "$binary carries the time stamp $stamp, neither none nor the source's date"
        done
    done < <(find "$work/$one/build-windows/package" \( -name '*.dll' -o -name '*.exe' \) -print0)
fi

# SHA256SUMS: "SHA-256  path" lines, and comments naming the commit they were built from and
# the tools' versions ("#   package version"), which the packages depend on as much.
# tools_differ FILE: the recorded tools whose version here is another.
tools_differ() {
    local package version here out=()
    while read -r package version; do
        here=$(dpkg-query -W -f='${Version}' "$package" 2>/dev/null || echo none)
        [[ "$here" == "$version" ]] || out+=("$package $version, here $here")
    done < <(sed -n 's/^#   \([^ ]*\) \([^ ]*\)$/\1 \2/p' "$1")
    (IFS=';'; echo "${out[*]}")
}
recorded=$src/SHA256SUMS
if [[ -f "$recorded" ]]; then
    at=$(sed -n 's/^# .*commit \([0-9a-f]\{40\}\).*/\1/p' "$recorded" | head -n 1)
    if [[ -z "$at" ]]; then
        fail "$recorded names no commit ('# ... commit <40 hex digits>')"
    elif ! git -C "$src" cat-file -e "$at^{commit}" 2>/dev/null; then
        echo "SHA256SUMS records commit $at, which this clone lacks: not compared"
    elif ! git -C "$src" diff --quiet "$at" "$commit" -- . ':!SHA256SUMS'; then
        echo "SHA256SUMS records commit $at, whose source differs from this one: not compared"
    elif ! tools_differ=$(tools_differ "$recorded") || [[ -n "$tools_differ" ]]; then
        echo "SHA256SUMS records commit $at, built with other tools ($tools_differ): not compared"
    else
        while read -r sum path; do
            want=$(awk -v p="$path" '$1 !~ /^#/ && $2 == p { print $1 }' "$recorded")
            [[ -n "$want" ]] || fail "SHA256SUMS records commit $at, the same source, but not $path"
            [[ "$want" == "$sum" ]] || fail "$path is $sum; SHA256SUMS records $want"
        done <"$work/first.sha256"
        echo "the packages are the ones SHA256SUMS records for commit $at"
    fi
fi
rm -rf "$work"
