#!/usr/bin/env bash
# Builds the libraries the Windows program links (Qt's base, libjpeg-turbo, libsodium) for
# x86_64-w64-mingw32 from Debian's own source packages, pinned and checked against their .dsc,
# into a cache folder keyed by those versions. Does nothing when that folder is complete.
# Usage: windows-deps.sh           build if needed; the last line printed is the prefix
#        windows-deps.sh --prefix  print the prefix only
# NOVANTARA_CACHE moves the cache (default ~/.cache/novantara); NOVANTARA_DEPS_JOBS sets the jobs.
set -euo pipefail

# Source package, version, SHA-256 of its .dsc, of the machine's own release: Qt's host tools
# are the release's, and Qt's build takes only its own version's. The .dsc in turn pins every
# tarball's checksum, which dpkg-source checks on unpacking.
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
case $release in
bookworm)
    qt=(qt6-base 6.4.2+dfsg-10 1b4b5c8610a553d4211fa81e268b1a3b0a6339ae5444fdb7e60d7616da651970)
    jpeg=(libjpeg-turbo 1:2.1.5-2 d718ead0dfbcbc8523665c02a7f7152e31039ded641d022868722623bb3b486d)
    sodium=(libsodium 1.0.18-1+deb12u1 2c23c57b5a9385dab5a1916014c9b5f2cdd7dadeb8a35b28c1bfb603ce7095c4)
    # 6.4: no DirectWrite 3 (qwindows.dll fails to link with it), no Direct2D.
    qt_options=(-no-feature-direct2d -no-feature-directwrite3)
    ;;
trixie)
    qt=(qt6-base 6.8.2+dfsg-9+deb13u2 fd3d4e1ad5bb96dbdaf212f9edabf4dfc08b4f39b321e9325e9b5ab83826f1f8)
    jpeg=(libjpeg-turbo 1:2.1.5-4 26cbf22aa3b3e327df072513f14a5ddfb4a7b9a3d78c46a5dccfd711c13ac743)
    sodium=(libsodium 1.0.18-1+deb13u1 6954dd20ba6576b98802cd89fb7661c724d86e628da4af6cea6fac195534b628)
    # 6.8 builds only with its Windows font back ends as they come.
    qt_options=()
    ;;
*)
    echo "windows-deps: no pinned sources for Debian release '$release' (Debian 12 and 13 have them)" >&2
    exit 1
    ;;
esac

# The build steps below; raised whenever they change, so that a cache built otherwise is not used.
recipe=3

here=$(cd "$(dirname "$0")" && pwd)
cache=${NOVANTARA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/novantara}
gcc_version=$(x86_64-w64-mingw32-g++-posix -dumpversion 2>/dev/null || echo none)
key="gcc${gcc_version}-qt${qt[1]}-jpeg${jpeg[1]#*:}-sodium${sodium[1]}-r${recipe}"
prefix=$cache/mingw64-$key

if [[ "${1:-}" == --prefix ]]; then
    echo "$prefix"
    exit 0
fi
if [[ -f "$prefix/.complete" ]]; then
    echo "$prefix"
    exit 0
fi

say() { echo "windows-deps: $*" >&2; }
fail() { say "$*"; exit 1; }

command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
    fail "no MinGW-w64 -posix compiler (package g++-mingw-w64-x86-64-posix; scripts/setup.sh installs it)"
for tool in cmake ninja nasm autoreconf libtoolize dpkg-source apt-get; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done
[[ -x /usr/lib/qt6/libexec/moc ]] || fail "Qt's host tools are missing (package qt6-base-dev-tools)"

mkdir -p "$cache"
# One build at a time per cache; a second caller waits and then finds it done.
exec 9>"$cache/mingw64.lock"
if ! flock -n 9; then
    say "another build of $prefix is running; waiting for it"
    flock 9
fi
if [[ -f "$prefix/.complete" ]]; then
    echo "$prefix"
    exit 0
fi

jobs=${NOVANTARA_DEPS_JOBS:-$(nproc)}
say "building Qt ${qt[1]}, libjpeg-turbo ${jpeg[1]} and libsodium ${sodium[1]} for Windows x64"
say "from Debian's source packages into $prefix, with $jobs jobs"
say "this is done once; it takes about 5 minutes on 15 cores and 15 minutes on 2, mostly Qt"
start=$SECONDS

work=$cache/build-$key
rm -rf "$work" "$prefix"
mkdir -p "$work/src" "$prefix"
export NOVANTARA_WINDOWS_DEPS_BUILDING=1
toolchain=$here/mingw-w64-x86_64.cmake
# The DLLs are the same whoever builds them, wherever, whenever: the source paths that __FILE__
# writes into them are made relative to the build folder, which lies under the cache, and the
# linker writes no time stamp in their headers or export tables.
prefix_map=-ffile-prefix-map=$work=.
no_time=-Wl,--no-insert-timestamp

fetch() { # package version dsc-sha256 -> unpacks into $work/src/<package>
    local package=$1 version=$2 sum=$3
    local dsc=${package}_${version#*:}.dsc
    say "fetching $package $version"
    (cd "$work/src" && apt-get -q source --download-only "$package=$version" >/dev/null 2>"$package.log") ||
        fail "apt-get source $package=$version failed (is a deb-src entry there? scripts/setup.sh adds it): $(tail -n 3 "$work/src/$package.log")"
    echo "$sum  $work/src/$dsc" | sha256sum --quiet -c - || fail "$dsc does not match its pinned checksum"
    # dpkg-source checks each file's size and checksums against the .dsc.
    (cd "$work/src" && dpkg-source -x "$dsc" "$package" >>"$package.log" 2>&1) ||
        fail "unpacking $dsc failed: $(tail -n 3 "$work/src/$package.log")"
}
fetch "${sodium[@]}"
fetch "${jpeg[@]}"
fetch "${qt[@]}"

step() { say "$1 ($(( (SECONDS - start) / 60 )) min $(( (SECONDS - start) % 60 )) s so far)"; }
log() { echo "$work/$1.log"; }

step "libsodium"
(
    cd "$work/src/libsodium" || exit 1
    ./autogen.sh -s &&
        ./configure --host=x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc-posix --prefix="$prefix" \
            CPPFLAGS="$prefix_map" \
            --disable-shared --enable-static --disable-dependency-tracking &&
        make -j"$jobs" &&
        make install
) >"$(log libsodium)" 2>&1 || fail "libsodium failed; see $(log libsodium)"

step "libjpeg-turbo"
(
    export CFLAGS=$prefix_map
    cmake -S "$work/src/libjpeg-turbo" -B "$work/libjpeg-turbo" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON \
        -DCMAKE_ASM_NASM_COMPILER=nasm &&
        cmake --build "$work/libjpeg-turbo" --parallel "$jobs" &&
        cmake --install "$work/libjpeg-turbo"
) >"$(log libjpeg-turbo)" 2>&1 || fail "libjpeg-turbo failed; see $(log libjpeg-turbo)"

step "Qt (the long part)"
(
    mkdir -p "$work/empty-pkgconfig" "$work/qt" || exit 1
    export PKG_CONFIG_LIBDIR=$work/empty-pkgconfig CFLAGS=$prefix_map CXXFLAGS=$prefix_map
    export LDFLAGS=$no_time
    cd "$work/qt" || exit 1
    # No tablets (Debian's tarball has no wintab), and only what the program uses.
    "$work/src/qt6-base/configure" -prefix "$prefix" -xplatform win32-g++ -qt-host-path /usr \
        -release -shared -nomake examples -nomake tests -no-opengl -no-feature-vulkan -no-dbus \
        -no-icu -no-pkg-config -no-feature-sql -no-feature-network -no-feature-xml \
        -no-feature-testlib -no-feature-printsupport -no-feature-concurrent \
        -no-feature-tabletevent \
        -no-feature-androiddeployqt -no-freetype -no-libjpeg -no-gif -no-zstd -qt-zlib \
        -qt-libpng -qt-pcre -qt-harfbuzz -qt-doubleconversion "${qt_options[@]}" -- -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake &&
        cmake --build . --parallel "$jobs" &&
        cmake --install .
) >"$(log qt)" 2>&1 || fail "Qt failed; see $(log qt)"

rm -rf "$work"
echo "$key" >"$prefix/.complete"
step "done: $prefix, $(du -sh "$prefix" | cut -f1)"
echo "$prefix"
