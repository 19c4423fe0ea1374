#!/usr/bin/env bash
# Builds the Debian package and checks it in a throw-away Debian 12 root.
#
#   scripts/package.sh              build build/divuzez_<version>_<arch>.deb and check it
#   scripts/package.sh --no-check   only build it
#
# The check needs root, debootstrap and a Debian mirror ($DEBIAN_MIRROR,
# default http://deb.debian.org/debian). It makes a minimal bookworm root once
# (kept in build/package-check/base; delete it to start from a fresh one) and
# works in a copy of it that is removed afterwards. In the copy it installs
# the package as a user would (apt-get install ./divuzez_*.deb), validates the
# menu entry, reads `man divuzez-cli`, runs divuzez-cli --help, starts divuzez
# under Xvfb as an ordinary user until its window appears (that user cannot
# write the installation, so their configuration must land in their home),
# and removes the package again.
set -euo pipefail
cd "$(dirname "$0")/.."

check=1
case "${1:-}" in
    "") ;;
    --no-check) check=0 ;;
    *) echo "usage: scripts/package.sh [--no-check]" >&2; exit 2 ;;
esac

scripts/build.sh default
(cd build && cpack -G DEB)
deb=$(ls -t build/divuzez_*.deb | head -n 1)
echo "Package: $deb"
dpkg-deb --field "$deb" Package Version Depends
[ "$check" -eq 1 ] || exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "The check in a throw-away root needs root (chroot); run with sudo or pass --no-check." >&2
    exit 1
fi
command -v debootstrap >/dev/null || apt-get install -y -qq --no-install-recommends debootstrap

mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
work=$PWD/build/package-check
base=$work/base
if [ ! -x "$base/usr/bin/apt-get" ]; then
    echo "Making a minimal Debian 12 root in $base (once)..."
    rm -rf "$base.tmp"
    debootstrap --variant=minbase bookworm "$base.tmp" "$mirror"
    rm -rf "$base"
    mv "$base.tmp" "$base"
fi

root=$(mktemp -d "$work/root.XXXXXX")
cleanup() {
    for mount in dev/pts dev proc; do
        mountpoint -q "$root/$mount" && umount -l "$root/$mount"
    done
    rm -rf "$root"
}
trap cleanup EXIT
cp -a "$base/." "$root/"
cat >"$root/etc/apt/sources.list" <<SOURCES
deb $mirror bookworm main
deb $mirror bookworm-updates main
SOURCES
cp /etc/resolv.conf "$root/etc/resolv.conf"
mkdir -p "$root/tmp/package"
cp "$deb" "$root/tmp/package/"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"

cat >"$root/tmp/check.sh" <<'CHECK'
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
step() { echo "== $*"; }

step "apt-get install ./divuzez_*.deb"
apt-get update -qq
cd /tmp/package
apt-get install -y -qq ./divuzez_*.deb >/tmp/install.log || { tail -n 30 /tmp/install.log; exit 1; }
test -x /usr/bin/divuzez && test -x /usr/bin/divuzez-cli
# Only the tools the check itself uses, after the package's own dependencies.
apt-get install -y -qq --no-install-recommends xvfb xauth x11-utils man-db desktop-file-utils >/dev/null

step "menu entry"
desktop-file-validate /usr/share/applications/com.dodedoror.Divuzez.desktop
test -s /usr/share/icons/hicolor/48x48/apps/com.dodedoror.Divuzez.png

step "man divuzez-cli"
man -P cat divuzez-cli 2>/dev/null | grep -q "EXIT STATUS"

step "divuzez-cli --help"
divuzez-cli --help | grep -q "^Usage: divuzez-cli"

step "divuzez under Xvfb as a user who cannot write the installation"
useradd --create-home designer
runuser -u designer -- xvfb-run -a sh -c '
    divuzez >/tmp/divuzez.out 2>&1 &
    pid=$!
    for i in $(seq 90); do
        if xwininfo -root -tree | grep -q "\"Divuzez\""; then
            echo "window appeared after ${i}s"
            { kill $pid; wait $pid; } 2>/dev/null || true
            exit 0
        fi
        kill -0 $pid 2>/dev/null || break
        sleep 1
    done
    echo "no window appeared"; cat /tmp/divuzez.out; kill $pid 2>/dev/null; exit 1
'
test -s /home/designer/.config/divuzez/user_config.json
test ! -e /usr/share/divuzez/config/user_config.json
grep -h "user configuration kept in /home/designer/.config/divuzez/user_config.json" \
    /home/designer/Zariduvi/logs/*.log

step "apt-get remove divuzez"
apt-get remove -y -qq divuzez >/dev/null
test ! -e /usr/bin/divuzez && test ! -e /usr/share/applications/com.dodedoror.Divuzez.desktop
echo "Package check passed."
CHECK
env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 chroot "$root" /bin/bash /tmp/check.sh
