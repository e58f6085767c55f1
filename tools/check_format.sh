#!/bin/sh
# Whether every C++ file of the tree follows .clang-format (generated tables aside).
# Exit 0: it does; 1: it does not (the files are named); 77: no clang-format 14 here (a failure under CI).
cd "$(dirname "$0")/.." || exit 1
format=$(command -v clang-format-14 || command -v clang-format) || { echo "no clang-format here"; exit 77; }
# Versions lay code out differently: the house's is Debian 12's.
"$format" --version | grep -q "version 14\." || { echo "clang-format 14 is the house's version, not this one"; exit 77; }
files=$(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h' |
        grep -v '_data\.cpp$') || { echo "not a git checkout"; exit 77; }
# shellcheck disable=SC2086
out=$("$format" --style=file --dry-run --Werror $files 2>&1)
if [ -n "$out" ]; then
  printf '%s\n' "$out" | grep -o '^[^:]*\.\(cpp\|h\):' | sort -u | sed 's/:$/: not laid out as .clang-format says (clang-format -i FILE)/'
  exit 1
fi
echo "every C++ file follows .clang-format"
