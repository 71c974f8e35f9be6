#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need; does nothing when all are there.
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config qt6-base-dev qt6-base-private-dev libgl-dev libsodium-dev libjpeg62-turbo-dev
  clang-format
  # Qt's own texts in Italian (qtbase_it.qm)
  qt6-translations-l10n
  # fonts standing in for the named faces; fonts-wine's "MS Sans Serif" is the layouts' own
  fontconfig fonts-dejavu-core fonts-dejavu-extra fonts-liberation fonts-liberation2 fonts-wine
  # headless GUI and end-to-end runs
  xvfb xauth openbox xdotool wmctrl x11-utils imagemagick python3 python3-xlib
  # the screen-reader run: accessibility bus, Orca and its tree from Python
  dbus dbus-daemon at-spi2-core orca python3-pyatspi
  # the Windows program: MinGW-w64 (-posix thread model), Debian's Qt host tools, what the
  # libraries' own builds need (cmake/windows-deps.sh), the installer, and Wine to test it
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 qt6-base-dev-tools ninja-build nasm
  autoconf automake libtool nsis wine64
  # packaging
  dpkg-dev file desktop-file-utils lintian appstream
)
# Tests: the reproducible-packages check (pkg-reproducible-*) clones the commit twice with git;
# diffoscope says what differs when two builds do.
packages+=(git diffoscope-minimal)

# The Windows build fetches Debian's source packages of the libraries it links.
sources=/etc/apt/sources.list.d/debian-src.sources
source_entry='Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg'

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && [ -f "$sources" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then as_root=(); else as_root=(sudo); fi
if [ ! -f "$sources" ]; then
  echo "setup: adding Debian's source packages ($sources)"
  printf '%s\n' "$source_entry" | "${as_root[@]}" tee "$sources" >/dev/null
fi
export DEBIAN_FRONTEND=noninteractive
# Waits for another apt run to finish instead of failing on its lock.
apt=(apt-get -q -o DPkg::Lock::Timeout=600)
"${as_root[@]}" "${apt[@]}" update
[ ${#missing[@]} -eq 0 ] && exit 0
echo "setup: installing ${missing[*]}"
"${as_root[@]}" "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
