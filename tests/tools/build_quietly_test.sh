#!/bin/sh
# tools/build_quietly.sh (make run's build) on a small project: a target that builds says only that it builds;
# one that does not gives the compiler's message, its status and where the log is, and none of the build's chatter.
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src"
cat > "$work/src/CMakeLists.txt" <<'END'
cmake_minimum_required(VERSION 3.16)
project(quiet CXX)
add_executable(good good.cpp)
add_executable(bad bad.cpp)
END
echo 'int main() { return 0; }' > "$work/src/good.cpp"
echo 'int main() { int x = ; }' > "$work/src/bad.cpp"
cmake -S "$work/src" -B "$work/build" >/dev/null 2>&1 || { echo "cmake cannot configure here"; exit 77; }
failed=0
fail() { echo "FAILED: $*"; failed=1; }

sh "$root/tools/build_quietly.sh" "$work/build" 2 good >"$work/out" 2>"$work/err"
status=$?
[ $status = 0 ] || fail "a good build ended $status"
[ "$(cat "$work/out")" = "Building good (the first build takes a few minutes)" ] || fail "a good build said: $(cat "$work/out")"
[ ! -s "$work/err" ] || fail "a good build wrote on stderr: $(cat "$work/err")"
[ -x "$work/build/good" ] || fail "nothing was built"

sh "$root/tools/build_quietly.sh" "$work/build" 2 bad >"$work/out" 2>"$work/err"
status=$?
[ $status != 0 ] || fail "a failed build ended 0"
[ "$(cat "$work/out")" = "Building bad (the first build takes a few minutes)" ] || fail "a failed build said: $(cat "$work/out")"
grep -q 'bad.cpp.*error' "$work/err" || fail "no compiler message: $(cat "$work/err")"
grep -q "The build failed (status $status); the whole output is in $work/build/bad-build.log" "$work/err" ||
  fail "no word of the log: $(cat "$work/err")"
if grep -q -E 'Entering directory|Leaving directory|^\[ *[0-9]+%\]' "$work/err"; then fail "chatter: $(cat "$work/err")"; fi
[ $failed = 0 ] && echo "make run's build says what a player needs, and no more"
exit $failed
