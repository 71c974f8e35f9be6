#!/usr/bin/env bash
# Installs the Debian packages the program needs; does nothing when all are there.
#   setup.sh              what building and running need (scripts/run.sh)
#   setup.sh test         that and what every test needs, with Debian's source packages for the
#                         Windows libraries (scripts/test.sh)
#   setup.sh test-linux   what the Linux stages of the tests need (scripts/test.sh linux)
#   setup.sh WHAT --list  prints those packages instead, one a line
set -euo pipefail
case ${1:-run} in
run | test | test-linux) what=${1:-run} ;;
*)
  echo "usage: setup.sh [run|test|test-linux] [--list]" >&2
  exit 2
  ;;
esac

packages=(
  # build
  cmake g++ make pkg-config qt6-base-dev qt6-base-private-dev libgl-dev libsodium-dev libjpeg62-turbo-dev
  # Qt's own texts in Italian (qtbase_it.qm)
  qt6-translations-l10n
  # fonts standing in for the named faces; fonts-wine's "MS Sans Serif" is the layouts' own
  fontconfig fonts-dejavu-core fonts-dejavu-extra fonts-liberation fonts-liberation2 fonts-wine
)
if [ "$what" != run ]; then
  packages+=(
    clang-format
    # headless GUI and end-to-end runs
    xvfb xauth openbox xdotool wmctrl x11-utils imagemagick python3 python3-xlib
    # two more window managers for the dialogs' frames (e2e-dialogs-kwin, e2e-dialogs-mutter)
    kwin-x11 mutter
    # the screen-reader run: accessibility bus, Orca and its tree from Python
    dbus dbus-daemon at-spi2-core orca python3-pyatspi
    # packaging, and the package installed and purged in a fresh root of this release; the
    # fresh roots of the other release's stage (scripts/fresh-root.sh) need debootstrap too
    dpkg-dev file desktop-file-utils lintian appstream piuparts debootstrap
    # the reproducible-packages check (pkg-reproducible-*): git clones the commit twice;
    # diffoscope says what differs when two builds do
    git diffoscope-minimal
  )
fi
if [ "$what" = test ]; then
  packages+=(
    # the Windows program: MinGW-w64 (-posix thread model), Debian's Qt host tools, what the
    # libraries' own builds need (cmake/windows-deps.sh), the installer, and Wine to test it
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 qt6-base-dev-tools ninja-build nasm
    autoconf automake libtool nsis wine64
  )
fi
if [ "${2:-}" = --list ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then as_root=(); else as_root=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
# Waits for another apt run to finish instead of failing on its lock.
apt=(apt-get -q -o DPkg::Lock::Timeout=600)

# The Windows build fetches Debian's source packages of the libraries it links, from wherever
# this machine gets Debian's binary packages (a mirror, a proxy, a local archive): each deb-src
# entry copies a deb entry whose release file says Debian, with its URI, suite, components and key.
sources=/etc/apt/sources.list.d/novantara-deb-src.sources
source_entries() {
  apt-get indextargets --format '$(TARGET_OF)|$(ORIGIN)|$(REPO_URI)|$(RELEASE)|$(COMPONENT)|$(SOURCESENTRY)' |
    awk -F'|' '$1 == "deb" && $2 == "Debian"' | sort -u |
    while IFS='|' read -r _ _ uri suite component entry; do
      printf '%s|%s|%s|%s\n' "$uri" "$suite" "$component" "$(signed_by "$entry")"
    done |
    awk -F'|' '
      { key = $1 "|" $2 "|" $4
        if (key in parts) parts[key] = parts[key] " " $3; else { order[++n] = key; parts[key] = $3 } }
      END { for (i = 1; i <= n; i++) { split(order[i], k, "|")
              if (i > 1) print ""
              print "Types: deb-src"; print "URIs: " k[1]; print "Suites: " k[2]
              print "Components: " parts[order[i]]
              if (k[3] != "") print "Signed-By: " k[3] } }'
}
# The key file that the entry at FILE:N (a line of a .list, a stanza of a .sources) names.
signed_by() {
  local file=${1%:*} n=${1##*:}
  case $file in
  *.sources)
    awk -v n="$n" 'BEGIN { s = 1 } /^#/ { next } /^[ \t]*$/ { if (seen) s++; seen = 0; next } { seen = 1 }
      s == n && tolower($1) == "signed-by:" && $2 ~ /^\// { print $2 }' "$file"
    ;;
  *) sed -n "${n}p" "$file" | sed -n 's/.*signed-by=\([^] ]*\).*/\1/p' ;;
  esac
}
# What an earlier setup wrote, with the archive's own host; replaced by the entries above.
stale=/etc/apt/sources.list.d/debian-src.sources
stale_entry='Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg'
sources_current() {
  [ "$what" != test ] && return 0
  [ -f "$stale" ] && [ "$(cat "$stale")" = "$stale_entry" ] && return 1
  local want
  want=$(source_entries)
  [ -n "$want" ] && [ -f "$sources" ] && [ "$(cat "$sources")" = "$want" ]
}

missing=()
find_missing() {
  missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
}
find_missing
[ ${#missing[@]} -eq 0 ] && sources_current && exit 0

"${as_root[@]}" "${apt[@]}" update
if [ "$what" = test ] && ! sources_current; then
  entries=$(source_entries)
  if [ -z "$entries" ]; then
    echo "setup: apt has no Debian archive to take source packages from" >&2
    exit 1
  fi
  echo "setup: adding Debian's source packages ($sources)"
  printf '%s\n' "$entries" | "${as_root[@]}" tee "$sources" >/dev/null
  if [ -f "$stale" ] && [ "$(cat "$stale")" = "$stale_entry" ]; then
    "${as_root[@]}" rm -f "$stale"
  fi
  "${as_root[@]}" "${apt[@]}" update
fi
[ ${#missing[@]} -eq 0 ] && exit 0
echo "setup: installing ${missing[*]}"
"${as_root[@]}" "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
