#!/bin/sh
# Installs the Debian packages the build and the tests need, when they are missing and we may.
# `install_dependencies.sh play`: only what building the game and playing it need (make run, make package).
set -e
# Under CI=true what cannot be installed is a failure: every test area must run there.
cannot() {
  echo "$*" >&2
  [ "${CI:-}" = true ] && exit 1
  return 0
}
packages="cmake g++ make pkg-config libsdl2-dev libsdl2-image-dev libpng-dev"
if [ "${1:-}" != play ]; then
  # The tests, benchmarks and the virtual X server the window tests use.
  packages="$packages libgtest-dev libbenchmark-dev xvfb xdotool python3"
  # The house style's formatter, for the format test.
  packages="$packages clang-format-14"
  # The Debian package's checkers (the package tests skip without them).
  packages="$packages lintian appstream desktop-file-utils"
  # clang and libFuzzer for make fuzz.
  packages="$packages clang-14 libfuzzer-14-dev"
  # A PCX writer of another program for the picture tests (they skip without it).
  packages="$packages imagemagick"
  # The generators' sources and Pillow, for the tests that rebuild the committed
  # font tables and data files and compare (they skip without them).
  packages="$packages console-data hershey-fonts-data python3-pil"
fi
# The browser build only when asked for: TAVELON_WEB=build (make web), and its test too with TAVELON_WEB=1 (CI).
if [ "${TAVELON_WEB:-}" = 1 ] || [ "${TAVELON_WEB:-}" = build ]; then
  # brotli: the site's files precompressed for servers that send Brotli too.
  packages="$packages emscripten brotli"
fi
if [ "${TAVELON_WEB:-}" = 1 ]; then
  packages="$packages chromium"
  # node and npm may come from elsewhere than Debian; only a machine without them gets Debian's.
  command -v node >/dev/null 2>&1 || packages="$packages nodejs"
  command -v npm >/dev/null 2>&1 || packages="$packages npm"
fi
# The Windows build when asked for: TAVELON_WINDOWS=1 (make windows; CI, which tests it under Wine).
if [ "${TAVELON_WINDOWS:-}" = 1 ]; then
  # mingw-w64, dpkg-source for Debian's source packages of its libraries, Wine, NSIS for the installer.
  packages="$packages g++-mingw-w64-x86-64-posix dpkg-dev debian-archive-keyring wine64 nsis python3"
fi
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
# The page test's Playwright (no browser of its own: it drives Debian's chromium).
web_node_modules() {
  [ "${TAVELON_WEB:-}" = 1 ] || return 0
  dir="$(dirname "$0")/../tests/web"
  [ -d "$dir/node_modules/playwright-core" ] && return 0
  command -v npm >/dev/null 2>&1 || { cannot "no npm: the page test will be skipped"; return 0; }
  (cd "$dir" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error) ||
    cannot "npm ci in tests/web failed: the page test will be skipped"
}
if [ -z "$missing" ]; then
  web_node_modules
  exit 0
fi
if [ "$(id -u)" = 0 ]; then
  SUDO=""
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  SUDO="sudo -n"
else
  cannot "Missing packages:$missing (install them with apt-get, or run as root)"
  exit 0
fi
echo "Installing:$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null
web_node_modules
