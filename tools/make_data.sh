#!/bin/sh
# Rebuilds every shipped data file from the art in tools/art, byte for byte the same on every run,
# and checks each against its format (tools/check_data.py) and the icons' distinctness.
#   tools/make_data.sh          build data/TAVELON.{LIB,NDX,PFT,PCZ,PCE}, data/samples/*.ICO, docs/contact_sheet.png
#   tools/make_data.sh --check  build into a scratch folder and compare with the committed files
#   tools/make_data.sh --fetch  also install the Twemoji package into tools/.cache (needed only by
#                               tools/import_twemoji.py, which drafts new icon art)
set -e
cd "$(dirname "$0")"
PYTHON=/usr/bin/python3

need_pil() {
  $PYTHON -c 'import PIL' 2>/dev/null && return 0
  if [ "$(id -u)" = 0 ]; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends python3-pil >/dev/null
  else
    echo "make_data: python3-pil is missing (apt-get install python3-pil)" >&2
    exit 1
  fi
}

build() {  # $1: data folder, $2: contact sheet path
  mkdir -p "$1/samples"
  $PYTHON make_icons.py --out "$1"
  $PYTHON make_logo.py --out "$1"
  $PYTHON make_picture.py --out "$1"
  $PYTHON make_samples.py --out "$1/samples"
  $PYTHON measure_icons.py "$1/TAVELON.LIB" >/dev/null || {
    $PYTHON measure_icons.py "$1/TAVELON.LIB" | grep -e '< limit' -e minima >&2
    echo "make_data: icons too alike, see tools/measure_icons.py" >&2
    exit 1
  }
  $PYTHON check_data.py "$1"
  $PYTHON contact_sheet.py --data "$1" --out "$2"
}

case "$1" in
  --fetch)
    command -v npm >/dev/null || { echo "make_data: npm is missing" >&2; exit 1; }
    mkdir -p .cache
    npm install --prefix .cache --no-save --no-audit --no-fund emoji-datasource-twitter@16.0.0 >/dev/null
    need_pil
    build ../data ../docs/contact_sheet.png
    ;;
  --check)
    need_pil
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    build "$scratch" "$scratch/contact_sheet.png"
    status=0
    for f in TAVELON.LIB TAVELON.NDX TAVELON.PFT TAVELON.PCZ TAVELON.PCE; do
      cmp -s "$scratch/$f" "../data/$f" || { echo "differs: data/$f" >&2; status=1; }
    done
    for f in "$scratch"/samples/*.ICO; do
      cmp -s "$f" "../data/samples/$(basename "$f")" || { echo "differs: data/samples/$(basename "$f")" >&2; status=1; }
    done
    # The PNG's compressed bytes follow the zlib at hand: compare what it shows.
    $PYTHON -c 'import sys; from PIL import Image; a, b = (Image.open(p) for p in sys.argv[1:]); sys.exit(a.size != b.size or a.tobytes() != b.tobytes())' \
      "$scratch/contact_sheet.png" ../docs/contact_sheet.png || { echo "differs: docs/contact_sheet.png" >&2; status=1; }
    [ $status = 0 ] && echo "make_data: every shipped file rebuilds identically"
    exit $status
    ;;
  "")
    need_pil
    build ../data ../docs/contact_sheet.png
    ;;
  *)
    echo "usage: tools/make_data.sh [--check|--fetch]" >&2
    exit 2
    ;;
esac
