#!/usr/bin/env bash
# Runs a command as root in a fresh minimal Debian root of a given release, as on a new machine.
#
#   bash scripts/fresh-root.sh [options] [--] command [argument ...]
#
#   --release NAME     Debian release of the root (default: this machine's)
#   --packages "A B"   packages installed in the cached root beyond debootstrap's minbase
#   --name NAME        what the root is for (default: minbase, or packages with --packages):
#                      a new root replaces the old one of the same release and name only
#   --tree DIR         source tree copied into the root as /src, the working directory: a
#                      clone of its commit with its tracked and untracked files over it, no
#                      ignored ones (no build folders)
#   --bind-tree DIR    the same tree bound read-write at /src instead of copied
#   --out DIR          host folder bound at /out, for what the command leaves behind
#   --env NAME=VALUE   one more variable in the command's environment (repeatable)
#   --no-lang          no LANG at all (by default LANG=C.UTF-8)
#   --print-sources    prints the release's archive entries instead, one "URI suite components
#                      keyring" a line (components comma-separated), the main suite first
#
# The root is made by debootstrap from this machine's own apt sources (the URIs and keyring of
# its Debian `deb` entries, the release put in place of its own) and kept in
# ${NOVANTARA_CACHE:-~/.cache/novantara}/debian-<release>-<name>-<key>, the key a hash of the package
# list, the sources and this script, so a changed list makes a new root and drops the old one.
# Each run gets a throw-away overlay of it: nothing a command does is kept. Needs root.
set -euo pipefail

self=$(readlink -f "$0")
release=
packages=
name=
tree=
bind_tree=false
out=
lang=(LANG=C.UTF-8)
extra_env=()
print_sources=false
while [[ $# -gt 0 ]]; do
  case "$1" in
    --release) release=$2; shift 2 ;;
    --packages) packages=$2; shift 2 ;;
    --name) name=$2; shift 2 ;;
    --tree) tree=$(readlink -f "$2"); shift 2 ;;
    --bind-tree) tree=$(readlink -f "$2"); bind_tree=true; shift 2 ;;
    --out) mkdir -p "$2"; out=$(readlink -f "$2"); shift 2 ;;
    --env) extra_env+=("$2"); shift 2 ;;
    --no-lang) lang=(); shift ;;
    --print-sources) print_sources=true; shift ;;
    --) shift; break ;;
    -*) echo "fresh-root: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
[[ $# -gt 0 || $print_sources == true ]] || { echo "usage: fresh-root.sh [options] [--] command [argument ...]" >&2; exit 2; }
$print_sources || [[ $(id -u) -eq 0 ]] || { echo "fresh-root: must run as root (debootstrap, chroot, mounts)" >&2; exit 1; }
$print_sources || for tool in debootstrap unshare chroot; do
  command -v "$tool" >/dev/null || { echo "fresh-root: $tool missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

. /etc/os-release
host_release=$VERSION_CODENAME
release=${release:-$host_release}
[[ -n $name ]] || { [[ -n $packages ]] && name=packages || name=minbase; }
[[ $name =~ ^[a-z0-9]+$ ]] || { echo "fresh-root: --name takes lower-case letters and digits" >&2; exit 2; }

# This machine's Debian entries, one "URI suite components keyring" line each, read from both
# source formats; a suite of this release (bookworm, bookworm-updates, bookworm-security) is
# kept with the target release in its place, any other archive (a vendor's "nodistro") left out.
machine_entries() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $f ]] || continue
    sed -e 's/#.*//' "$f" | awk '$1 == "deb" {
        key = ""; i = 2
        if ($2 ~ /^\[/) { for (; i <= NF; i++) { if ($i ~ /signed-by=/) { key = $i; sub(/.*signed-by=/, "", key); sub(/\]$/, "", key) } if ($i ~ /\]$/) break } i++ }
        uri = $i; suite = $(i + 1); comps = ""
        for (j = i + 2; j <= NF; j++) comps = comps (comps == "" ? "" : ",") $j
        print uri, suite, comps, (key == "" ? "-" : key) }'
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f $f ]] || continue
    awk 'function flush() {
           if (types ~ /(^| )deb( |$)/ && enabled != "no")
             for (u = 1; u <= nu; u++) for (s = 1; s <= ns; s++) print uris[u], suites[s], comps, (key == "" ? "-" : key)
           types = ""; enabled = ""; key = ""; comps = ""; nu = 0; ns = 0 }
         /^[ \t]*#/ { next }
         /^[ \t]*$/ { flush(); next }
         { field = tolower($1); sub(/:$/, "", field); $1 = ""; sub(/^ +/, "")
           if (field == "types") types = $0
           else if (field == "enabled") enabled = tolower($0)
           else if (field == "uris") nu = split($0, uris, " ")
           else if (field == "suites") ns = split($0, suites, " ")
           else if (field == "components") { comps = $0; gsub(/ +/, ",", comps) }
           else if (field == "signed-by") key = $0 }
         END { flush() }' "$f"
  done
}
entries=$(machine_entries | awk -v host="$host_release" -v target="$release" '
  $2 == host || index($2, host "-") == 1 { sub("^" host, target, $2); print }' | sort -u)
mirror=$(awk -v r="$release" '$2 == r { print $1; exit }' <<<"$entries")
keyring=$(awk -v r="$release" '$2 == r { print $4; exit }' <<<"$entries")
[[ -n $mirror ]] || { echo "fresh-root: no Debian deb entry for $host_release in this machine's apt sources" >&2; exit 1; }
[[ $keyring != - ]] || keyring=/usr/share/keyrings/debian-archive-keyring.gpg
[[ -f $keyring ]] || { echo "fresh-root: keyring $keyring missing" >&2; exit 1; }
if $print_sources; then
  awk -v r="$release" -v k="$keyring" '{ if ($4 == "-") $4 = k } $2 == r { print; next } { rest = rest $0 "\n" }
    END { printf "%s", rest }' <<<"$entries"
  exit 0
fi

sources=$(awk -v k="$keyring" '{ c = $3; gsub(/,/, " ", c)
  printf "Types: deb\nURIs: %s\nSuites: %s\nComponents: %s\nSigned-By: %s\n\n", $1, $2, c, ($4 == "-" ? k : $4) }' <<<"$entries")
# The machine's own rules for old or dated Release files (a snapshot mirror) hold in the root too.
acquire=$(apt-config dump Acquire | grep -E '^Acquire::Check-(Valid-Until|Date) ' || true)

cache=${NOVANTARA_CACHE:-$HOME/.cache/novantara}
mkdir -p "$cache"
key=$(printf '%s\n' "$release" "$(tr ' ' '\n' <<<"$packages" | sed '/^$/d' | sort -u)" "$sources" "$acquire" \
  | cat - "$self" | sha256sum | cut -c1-16)
root=$cache/debian-$release-$name-$key

make_root() {
  local new=$root.new
  rm -rf "$new"
  echo "fresh-root: making a $release root from $mirror in $root" >&2
  debootstrap --variant=minbase --keyring="$keyring" "$release" "$new" "$mirror" >"$new.log" 2>&1 \
    || { tail -20 "$new.log" >&2; exit 1; }
  rm -f "$new/etc/apt/sources.list"
  printf '%s\n' "$sources" >"$new/etc/apt/sources.list.d/debian.sources"
  [[ -f $new$keyring ]] || install -D -m 644 "$keyring" "$new$keyring"
  [[ -z $acquire ]] || printf '%s\n' "$acquire" >"$new/etc/apt/apt.conf.d/00machine-acquire"
  if [[ -n $packages ]]; then
    cp /etc/resolv.conf "$new/etc/resolv.conf"
    # shellcheck disable=SC2086
    unshare --mount --propagation private --pid --fork chroot "$new" /usr/bin/env -i \
      PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive \
      sh -c 'mount -t proc proc /proc && apt-get -q update && apt-get -q install -y --no-install-recommends "$@" && apt-get clean; s=$?; umount /proc; exit $s' \
      sh $packages >>"$new.log" 2>&1 || { tail -20 "$new.log" >&2; exit 1; }
  fi
  mv "$new.log" "$new/.fresh-root.log"
  mv "$new" "$root"
  # A root made for an older package list or script is of no more use, once no run holds it
  # (another tree's run may still be in it); a later maker drops it then.
  for old in "$cache"/debian-"$release"-"$name"-*; do
    [[ $old == "$root" || ! -d $old ]] && continue
    (flock -n -x 7 && rm -rf --one-file-system "$old" && rm -f "$old.lock") 7>"$old.lock" || true
  done
}

# Held through the run, so that a maker of a newer root leaves this one alone meanwhile.
exec 8>"$root.lock"
flock -s 8
# One maker at a time; a run that finds the root made waits for nobody.
if [[ ! -d $root ]]; then
  exec 9>"$cache/debian-roots.lock"
  flock 9
  [[ -d $root ]] || make_root
  flock -u 9
fi

run=$(mktemp -d "$cache/run-$release.XXXXXX")
trap 'rm -rf --one-file-system "$run"' EXIT
mkdir -p "$run/upper" "$run/work" "$run/root"

environment=(HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
  TERM="${TERM:-dumb}" "${lang[@]}" "${extra_env[@]}")

# In mount and process namespaces of its own: every mount goes with the command however it
# ends, the command sees no process of the machine's (a pkill there kills nothing outside), and
# whatever it leaves running (a bus, an X server) ends with it.
unshare --mount --propagation private --pid --fork /bin/bash -s -- "$root" "$run" "$tree" "$bind_tree" "$out" \
  "${#environment[@]}" "${environment[@]}" "$@" <<'EOF'
set -euo pipefail
lower=$1 run=$2 tree=$3 bind_tree=$4 out=$5 n=$6
shift 6
environment=("${@:1:n}")
shift "$n"
m=$run/root
mount -t overlay overlay -o "lowerdir=$lower,upperdir=$run/upper,workdir=$run/work" "$m"
mount -t proc proc "$m/proc"
mount --rbind /sys "$m/sys"
mount --bind /dev "$m/dev"
mount --bind /dev/pts "$m/dev/pts"
mount --bind /dev/shm "$m/dev/shm"
mount -t tmpfs -o mode=1777 tmpfs "$m/tmp"
cp /etc/resolv.conf "$m/etc/resolv.conf"
workdir=/root
if [[ -n $tree ]]; then
  mkdir -p "$m/src"
  workdir=/src
  if [[ $bind_tree == true ]]; then
    mount --bind "$tree" "$m/src"
  elif git -C "$tree" rev-parse --git-dir >/dev/null 2>&1; then
    # A clone, so that the tree is a checkout of its own commit there too, with the working
    # files over it: what is not committed yet is tried as well.
    git clone --quiet --no-hardlinks "$tree" "$m/src"
    (cd "$tree" && git ls-files -z --cached --others --exclude-standard \
      | while IFS= read -r -d '' f; do [[ -e $f || -L $f ]] && printf '%s\0' "$f"; done \
      | tar --null -T - -cf - | tar -xf - -C "$m/src")
  else
    cp -a "$tree/." "$m/src/"
  fi
fi
if [[ -n $out ]]; then
  mkdir -p "$m/out"
  mount --bind "$out" "$m/out"
fi
# This shell stays the namespace's first process, which reaps what the command leaves orphaned.
chroot "$m" /usr/bin/env -i "${environment[@]}" /bin/sh -c 'cd "$0" && exec "$@"' "$workdir" "$@"
EOF
