#!/bin/sh
# The Wine tests' prefix: `wine_prefix.sh start DIR` makes one in a temporary directory and writes its path
# to DIR/prefix (Wine's first start there sets it up); `wine_prefix.sh stop DIR` ends its server and removes it.
set -e
wine=${TAVELON_WINE:-/usr/lib/wine/wine64}
case "$1" in
  start)
    [ -x "$wine" ] || { echo "wine_prefix.sh: no $wine (the wine64 package)" >&2; exit 1; }
    prefix=$(mktemp -d "${TMPDIR:-/tmp}/tavelon_wine_XXXXXX")
    echo "$prefix" >"$2/prefix"
    WINEPREFIX=$prefix WINEDEBUG=-all "$wine" wineboot --init >/dev/null 2>&1
    ;;
  stop)
    [ -f "$2/prefix" ] || exit 0
    prefix=$(cat "$2/prefix")
    WINEPREFIX=$prefix "$(dirname "$wine")/wineserver" -k 2>/dev/null || true
    case "$prefix" in */tavelon_wine_*) rm -rf "$prefix" ;; esac
    rm -f "$2/prefix"
    ;;
  *)
    echo "usage: wine_prefix.sh start|stop DIR" >&2
    exit 2
    ;;
esac
