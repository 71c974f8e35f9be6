#!/bin/sh
# Installs the build into a fresh prefix and checks what a desktop needs from it: the files and
# documents, that the launcher starts the program where it was started, even with the pictures
# gone, and that started from anywhere else it shows the installed pictures.
# Usage: install_layout.sh CMAKE BUILD_DIR DIRS_FILE PYTHON E2E_SCRIPT
set -u
cmake=$1 build=$2 python=$4 e2e=$5
dirs_file=$3
. "$(dirname -- "$0")/layout.sh"

tmp=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -- "-$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
# A space in the prefix catches unquoted paths in the launcher.
prefix="$tmp/install root"
"$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || {
    cat "$tmp/install.log" >&2
    echo "FAIL: cmake --install failed (is the build complete?)" >&2
    exit 1
}

for f in $(expected_files); do
    [ -f "$prefix/$f" ] || fail "missing $f"
done

# Launcher and program share a name in different folders: each must be the right kind of file.
[ "$(bytes "$prefix/$progdir/novantara" 0 4)" = "127 69 76 70" ] ||
    fail "$progdir/novantara is not the program"
[ -x "$prefix/$progdir/novantara" ] || fail "$progdir/novantara is not executable"
head -n 1 "$prefix/$bindir/novantara" | grep -qx '#!/bin/sh' || fail "$bindir/novantara is not the launcher"
[ -x "$prefix/$bindir/novantara" ] || fail "$bindir/novantara is not executable"
"$prefix/$bindir/novantara-draws" games 1 | wc -w | grep -qx 90 ||
    fail "$bindir/novantara-draws does not write a game"
check_documents "$prefix"

# Icons: a PNG signature, then IHDR with width and height of the folder's size.
for s in $icon_sizes; do
    png="$prefix/$datadir/icons/hicolor/${s}x$s/apps/novantara.png"
    [ -f "$png" ] || continue
    [ "$(bytes "$png" 0 8)" = "137 80 78 71 13 10 26 10" ] || fail "${s}x$s icon is not a PNG"
    [ "$(bytes "$png" 12 4)" = "73 72 68 82" ] || fail "${s}x$s icon has no IHDR first"
    dims=$(bytes "$png" 16 8 |
           awk '{ printf "%d %d", (($1*256+$2)*256+$3)*256+$4, (($5*256+$6)*256+$7)*256+$8 }')
    [ "$dims" = "$s $s" ] || fail "${s}x$s icon is $dims pixels"
done

desktop="$prefix/$datadir/applications/novantara.desktop"
if [ -f "$desktop" ]; then
    # Keys of the main group only: translated or action groups do not count.
    awk '/^\[/ { main = ($0 == "[Desktop Entry]") } main' "$desktop" >"$tmp/entry"
    for kv in Type=Application Name=Novantara Exec=novantara Icon=novantara Terminal=false \
              'Categories=Game;BoardGame;'; do
        grep -qxF "$kv" "$tmp/entry" || fail "desktop entry lacks $kv"
    done
    grep -qx 'Comment=.*tombola.*' "$tmp/entry" || fail "desktop entry lacks the Italian Comment"
    if [ -n "$desktop_file_validate" ]; then
        "$desktop_file_validate" "$desktop" >&2 || fail "desktop-file-validate rejects the entry"
    else
        fail "desktop-file-validate not found (package desktop-file-utils)"
    fi
fi

# Start the launcher from elsewhere and look at the running program: its executable, its
# working directory (left as it was given: the program finds its installed pictures from its
# own path), and that it is still up after 2 s.
mkdir "$tmp/elsewhere"
ln -s "$prefix/$bindir/novantara" "$tmp/elsewhere/linked-launcher"
want_exe=$(readlink -f -- "$prefix/$progdir/novantara")
want_cwd=$(readlink -f -- "$tmp/elsewhere")
run_launcher() { # how, command...
    how=$1; shift
    # A session of its own, so whatever a faulty launcher leaves behind is ended with it.
    (cd "$tmp/elsewhere" && export QT_QPA_PLATFORM=offscreen && exec setsid "$@") \
        >"$tmp/run.log" 2>&1 &
    pid=$!
    sleep 2
    if kill -0 "$pid" 2>/dev/null; then
        exe=$(readlink "/proc/$pid/exe") cwd=$(readlink "/proc/$pid/cwd")
        kill -- "-$pid"
        wait "$pid" 2>/dev/null
        pid=
        [ "$exe" = "$want_exe" ] || fail "launcher $how ran '$exe', not the program"
        [ "$cwd" = "$want_cwd" ] || fail "launcher $how left the program in '$cwd'"
    else
        wait "$pid"
        fail "program started by launcher $how ended within 2 s (status $?)"
        kill -- "-$pid" 2>/dev/null
        pid=
        cat "$tmp/run.log" >&2
    fi
}
run_launcher "from PATH" env PATH="$prefix/$bindir:$PATH" novantara
run_launcher "through a symlink" ./linked-launcher
# Without its pictures the program still starts (and draws the digits), never the shell's error.
mv "$prefix/$picdir" "$tmp/pictures-away"
run_launcher "without the installed pictures" ./linked-launcher
grep -i "can't cd\|cd:" "$tmp/run.log" >&2 && fail "the launcher still changes folder"
mv "$tmp/pictures-away" "$prefix/$picdir"

# The launcher, started from a folder without pictures, draws with the installed ones.
if [ -n "$python" ]; then
    "$python" "$e2e" --program "$prefix/$bindir/novantara" --cwd "$tmp/elsewhere" Pictures \
        >"$tmp/e2e.log" 2>&1 || {
        cat "$tmp/e2e.log" >&2
        fail "the launcher started elsewhere does not show the installed pictures"
    }
else
    fail "no python3 with python3-xlib for the run under X"
fi

[ "$failures" -eq 0 ] || exit 1
echo "install layout OK under $prefix"
