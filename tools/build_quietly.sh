#!/bin/sh
# Builds one target with only a player's share of the output: a progress line, and on failure the build's own messages.
#   tools/build_quietly.sh BUILD_DIR JOBS TARGET
# The whole output goes to BUILD_DIR/TARGET-build.log; `make build` shows it all as it comes.
dir="$1" jobs="$2" target="$3"
log="$dir/$target-build.log"
mkdir -p "$dir"
if [ -t 1 ]; then tty=1; else tty=0; fi
echo "Building $target (the first build takes a few minutes)"
# The status of the build, not of the pipe's last command; the progress to the terminal (4).
exec 4>&1
status=$( { { cmake --build "$dir" -j "$jobs" --target "$target" 2>&1; echo "$?" >&3; } | tee "$log" |
            awk -v tty="$tty" '
              match($0, /^\[ *[0-9]+%\]/) {
                percent = substr($0, RSTART + 1, RLENGTH - 2) + 0
                if (tty && percent != shown) { printf "\r  %3d%%", percent; fflush(); shown = percent }
              }
              END { if (tty && shown != "") printf "\r      \r" }' >&4; } 3>&1)
if [ "$status" != 0 ]; then
  # The compiler's and the linker's messages, without the progress and the directory lines.
  grep -v -E '^\[ *[0-9]+%\] |^g?make(\[[0-9]+\])?: (Entering|Leaving) directory' "$log" >&2
  echo "The build failed (status $status); the whole output is in $log" >&2
  exit "$status"
fi
