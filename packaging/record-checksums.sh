#!/usr/bin/env bash
# Records the SHA-256 of the packages of HEAD in SHA256SUMS, which the release notes point to:
# builds each package twice from clean clones (tests/install/rebuild_twice.sh) and writes what
# both builds gave, with the commit and the versions of the tools that built them. No package
# carries SHA256SUMS and the packages' dates leave it out, so committing it changes no package.
# Usage: bash packaging/record-checksums.sh   (then commit SHA256SUMS alone)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[[ -z "$(git -C "$root" status --porcelain --untracked-files=no -- . ':!SHA256SUMS')" ]] || {
    echo "record-checksums: commit first; the packages are built from HEAD" >&2
    exit 1
}
commit=$(git -C "$root" rev-parse HEAD)
version=$(sed -n 's/^project(novantara VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for kind in deb windows; do
    bash "$root/tests/install/rebuild_twice.sh" "$kind" "$root" "$work/$kind" "$work/$kind.sha256"
done
# What writes the bytes: compilers, linkers, the libraries linked or read for the Depends line,
# and the archivers.
tools=(g++-12 binutils libc6-dev qt6-base-dev qt6-base-dev-tools libqt6gui6 libsodium-dev
       libjpeg62-turbo-dev cmake dpkg dpkg-dev g++-mingw-w64-x86-64-posix
       binutils-mingw-w64-x86-64 mingw-w64-common nsis zlib1g python3)
{
    echo "# Novantara $version, the packages built from commit $commit"
    echo "# (README.md, \"Checking a package against its source\"), on Debian $(cat /etc/debian_version) with"
    dpkg-query -W -f='#   ${Package} ${Version}\n' "${tools[@]}"
    cat "$work/deb.sha256" "$work/windows.sha256"
} >"$root/SHA256SUMS"
cat "$root/SHA256SUMS"
