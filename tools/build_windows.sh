#!/bin/sh
# make windows: the game cross-compiled for 64-bit Windows (mingw-w64), against SDL2, SDL2_image, libpng and zlib built
# static from Debian's own source packages (SDL2 at the version the Linux build uses), into BUILD
# (default build-windows). The libraries are built once and kept in BUILD/libraries.
#   build_windows.sh [BUILD] [JOBS]
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build-windows}
jobs=${2:-$(nproc 2>/dev/null || echo 2)}
mkdir -p "$build"
build=$(cd "$build" && pwd)
toolchain="$root/cmake/windows_toolchain.cmake"
libraries="$build/libraries"
prefix="$libraries/prefix"

# The versions: SDL2 as the Linux build has it (libsdl2-dev), libpng and zlib as Debian 12 serves them now.
sdl_version=$(dpkg-query -W -f='${Version}' libsdl2-dev 2>/dev/null || true)
if [ -z "$sdl_version" ]; then
  echo "build_windows.sh: libsdl2-dev is not installed (make setup installs it)" >&2
  exit 1
fi
stamp="$libraries/built-sdl2-$sdl_version"

if [ ! -f "$stamp" ]; then
  rm -rf "$libraries"
  mkdir -p "$libraries/lists/partial" "$libraries/sources"
  # A private list of Debian's source packages, for apt-get alone: the machine's own lists stay as they are.
  keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  {
    echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm main"
    echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian-security bookworm-security main"
  } >"$libraries/sources.list"
  apt_options="-o Dir::Etc::SourceList=$libraries/sources.list -o Dir::Etc::SourceParts=/nonexistent
    -o Dir::State::Lists=$libraries/lists -o Debug::NoLocking=1"
  echo "Fetching the sources of SDL2 $sdl_version, libpng and zlib from Debian"
  # shellcheck disable=SC2086
  apt-get $apt_options -qq update
  # shellcheck disable=SC2086
  (cd "$libraries/sources" && apt-get $apt_options -qq source --download-only "libsdl2=$sdl_version" libpng1.6 zlib \
    2>&1 | grep -v "^W: Download is performed unsandboxed" || true)
  for dsc in "$libraries"/sources/*.dsc; do
    name=$(basename "$dsc" .dsc | sed 's/_.*//')
    (cd "$libraries/sources" && dpkg-source -q -x "$dsc" "$name" >/dev/null)
  done
  for name in libsdl2 libpng1.6 zlib; do
    [ -d "$libraries/sources/$name" ] || { echo "build_windows.sh: no source of $name" >&2; exit 1; }
  done
  configure() {
    cmake -S "$libraries/sources/$1" -B "$libraries/build-$1" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DTAVELON_WINDOWS_PREFIX="$prefix" "$@" >/dev/null
  }
  echo "Building zlib"
  configure zlib
  cmake --build "$libraries/build-zlib" -j "$jobs" --target zlibstatic >/dev/null
  mkdir -p "$prefix/lib" "$prefix/include"
  cp "$libraries/build-zlib/libzlibstatic.a" "$prefix/lib/libz.a"
  cp "$libraries/sources/zlib/zlib.h" "$libraries/build-zlib/zconf.h" "$prefix/include/"
  echo "Building libpng"
  configure libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
  cmake --build "$libraries/build-libpng1.6" -j "$jobs" >/dev/null
  cmake --install "$libraries/build-libpng1.6" >/dev/null
  echo "Building SDL2 $sdl_version"
  configure libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  cmake --build "$libraries/build-libsdl2" -j "$jobs" >/dev/null
  cmake --install "$libraries/build-libsdl2" >/dev/null
  # Their licences, for the zip.
  mkdir -p "$libraries/licences"
  cp "$libraries/sources/libsdl2/LICENSE.txt" "$libraries/licences/SDL2.txt"
  cp "$libraries/sources/libpng1.6/LICENSE" "$libraries/licences/libpng.txt"
  sed -n '/Copyright (C)/,/\*\//p' "$libraries/sources/zlib/zlib.h" >"$libraries/licences/zlib.txt"
  touch "$stamp"
fi

# SDL2_image, for the player's pictures, at the version the Linux build uses (its own PNG and JPEG readers).
image_version=$(dpkg-query -W -f='${Version}' libsdl2-image-dev 2>/dev/null || true)
if [ -z "$image_version" ]; then
  echo "build_windows.sh: libsdl2-image-dev is not installed (make setup installs it)" >&2
  exit 1
fi
image_stamp="$libraries/built-sdl2-image-$image_version"
if [ ! -f "$image_stamp" ]; then
  apt_options="-o Dir::Etc::SourceList=$libraries/sources.list -o Dir::Etc::SourceParts=/nonexistent
    -o Dir::State::Lists=$libraries/lists -o Debug::NoLocking=1"
  echo "Building SDL2_image $image_version"
  rm -rf "$libraries/sources/libsdl2-image" "$libraries/build-libsdl2-image"
  # shellcheck disable=SC2086
  (cd "$libraries/sources" && apt-get $apt_options -qq source --download-only "libsdl2-image=$image_version" \
    2>&1 | grep -v "^W: Download is performed unsandboxed" || true)
  (cd "$libraries/sources" && dpkg-source -q -x libsdl2-image_*.dsc libsdl2-image >/dev/null)
  cmake -S "$libraries/sources/libsdl2-image" -B "$libraries/build-libsdl2-image" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DTAVELON_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF >/dev/null
  cmake --build "$libraries/build-libsdl2-image" -j "$jobs" >/dev/null
  cmake --install "$libraries/build-libsdl2-image" >/dev/null
  cp "$libraries/sources/libsdl2-image/LICENSE.txt" "$libraries/licences/SDL2_image.txt"
  touch "$image_stamp"
fi

echo "Building TAVELON for Windows"
cmake -S . -B "$build/game" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTAVELON_WINDOWS_PREFIX="$prefix" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release -DTAVELON_TESTS=OFF \
  -DTAVELON_WINDOWS_LICENCES="$libraries/licences" -DTAVELON_WINDOWS_OUTPUT="$build" $CMAKE_FLAGS >/dev/null
cmake --build "$build/game" -j "$jobs" --target tavelon_windows_zip
