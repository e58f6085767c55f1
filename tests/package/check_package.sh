#!/bin/sh
# The Debian package as a user gets it: built from the build tree, unpacked, the game run
# from it with its data; then checked by Debian's lintian and the desktop's validators;
# and `make install` to another prefix.
# Usage: check_package.sh BUILD_DIR build|lintian|desktop-entry|appstream|install
# ("build" makes BUILD_DIR/package_check, which the checks read; "install" installs
# to a prefix of its own and runs the game from there). Exit 77: skipped.
set -u
build=$(cd "$1" && pwd)
work="$build/package_check"
root="$work/root"
skip() { echo "$*"; exit 77; }
need() { command -v "$1" >/dev/null 2>&1 || skip "no $1 here (tools/install_dependencies.sh installs it)"; }
package() { ls "$work"/out/tavelon_*.deb 2>/dev/null | head -n 1; }

case "$2" in
build)
  need cpack
  need dpkg-deb
  rm -rf "$work"
  mkdir -p "$work/home"
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log"; echo "FAILED: cpack"; exit 1; }
  deb=$(package)
  [ -n "$deb" ] || { cat "$work/cpack.log"; echo "FAILED: no package made"; exit 1; }
  echo "package: $(basename "$deb")"
  dpkg-deb -x "$deb" "$root"
  failed=0
  # Debian's places for a game, and the files its policy asks for.
  for f in usr/games/tavelon usr/share/games/tavelon/TAVELON.LIB usr/share/games/tavelon/samples \
           usr/share/man/man6/tavelon.6.gz usr/share/doc/tavelon/copyright usr/share/doc/tavelon/changelog.gz \
           usr/share/applications/tavelon.desktop usr/share/metainfo/io.github.tavelon.tavelon.metainfo.xml \
           usr/share/icons/hicolor/256x256/apps/tavelon.png; do
    [ -e "$root/$f" ] || { echo "FAILED: the package has no /$f"; failed=1; }
  done
  dpkg-deb -f "$deb" Description |
    awk 'length($0) > 79 { print "FAILED: a description line over 79 columns: " $0; bad = 1 } END { exit bad }' ||
    failed=1
  # The unpacked game finds its data from its own place (games/ up to share/games/tavelon).
  answer=$(printf 'idle\n' | XDG_DATA_HOME="$work/home" "$root/usr/games/tavelon" --headless 2>&1)
  [ -f "$work/home/tavelon/TAVELON.LIB" ] || { echo "FAILED: the unpacked game found no data: $answer"; failed=1; }
  exit "$failed"
  ;;
install)
  # `make install` to a prefix of one's own: the game runs from there with its data.
  need cmake
  rm -rf "$build/install_check"
  mkdir -p "$build/install_check/home"
  cmake --install "$build" --prefix "$build/install_check/prefix" >"$build/install_check/install.log" 2>&1 || {
    cat "$build/install_check/install.log"; echo "FAILED: cmake --install"; exit 1; }
  game=$(find "$build/install_check/prefix" -name tavelon -type f -perm -u+x | head -n 1)
  [ -n "$game" ] || { echo "FAILED: no game installed"; exit 1; }
  answer=$(printf 'idle\n' | XDG_DATA_HOME="$build/install_check/home" "$game" --headless 2>&1)
  [ -f "$build/install_check/home/tavelon/TAVELON.LIB" ] || {
    echo "FAILED: the installed game ($game) found no data: $answer"; exit 1; }
  echo "installed and run: ${game#"$build/install_check/prefix/"}"
  ;;
lintian)
  need lintian
  deb=$(package)
  [ -n "$deb" ] || { echo "FAILED: no package (the build step failed)"; exit 1; }
  # lintian warns on stderr when run as root (as in CI); the tags are on stdout.
  lintian --fail-on error,warning --display-info --pedantic "$deb" 2>"$work/lintian.err" || {
    cat "$work/lintian.err"; echo "FAILED: lintian"; exit 1; }
  echo "lintian: nothing to report"
  ;;
desktop-entry)
  need desktop-file-validate
  desktop-file-validate "$root/usr/share/applications/tavelon.desktop" || { echo "FAILED"; exit 1; }
  echo "desktop-file-validate: nothing to report"
  ;;
appstream)
  need appstreamcli
  appstreamcli validate --no-net --pedantic --explain \
    "$root/usr/share/metainfo/io.github.tavelon.tavelon.metainfo.xml" || { echo "FAILED"; exit 1; }
  ;;
*)
  echo "usage: $0 BUILD_DIR build|lintian|desktop-entry|appstream|install" >&2
  exit 2
  ;;
esac
