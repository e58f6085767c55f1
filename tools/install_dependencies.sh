#!/bin/sh
# Installs the Debian packages the build and the tests need, when they are missing and we may.
set -e
packages="cmake g++ make pkg-config libsdl2-dev libpng-dev libgtest-dev libbenchmark-dev xvfb xdotool python3"
# The Debian package's checkers (the package tests skip without them).
packages="$packages lintian appstream desktop-file-utils"
# A PCX writer of another program for the picture tests (they skip without it).
packages="$packages imagemagick"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ]; then
  SUDO=""
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  SUDO="sudo -n"
else
  echo "Missing packages:$missing (install them with apt-get, or run as root)" >&2
  exit 0
fi
echo "Installing:$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null
