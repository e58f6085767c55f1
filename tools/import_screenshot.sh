#!/bin/sh
# Makes docs/icon_import.png: the import screen of the headless build over the sample icons.
# Run from the source tree after `make build`; writes nothing but the picture.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here"/data/samples/*.ICO "$work"/
# S waits from the start, so the import pauses after its 28th card.
printf 'key s\nidle\nshot %s\nkey enter\nkey esc\nwait 20000\n' "$here/docs/icon_import.png" |
  "$here/build/tavelon" --headless --dir "$work" -- '!ICO' >/dev/null
