# Top-level commands: set-up, build, run, test. Every target installs what is missing first.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
# Executions per fuzz target in `make fuzz`.
FUZZ_RUNS ?= 1000000
WEB_BUILD ?= build-web
WINDOWS_BUILD ?= build-windows
WEB_PORT ?= 8000
# Where each ctest run leaves its results, for the list of skipped tests (relative to its build).
CTEST_RESULTS = Testing/results.xml
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DTAVELON_WERROR=ON
endif

.PHONY: all setup setup-play configure build run test test-asan data screenshots bench fuzz install package clean web serve windows

all: build

CONFIGURE = cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

# What building and testing need; setup-play only what building the game and playing it need.
setup:
	@tools/install_dependencies.sh

setup-play:
	@tools/install_dependencies.sh play

configure: setup
	@$(CONFIGURE)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only the game, not the tests and benchmarks, and quietly: its progress and
# its errors (tools/build_quietly.sh keeps the rest in a log; make build shows it all).
run: setup-play
	@$(CONFIGURE)
	@tools/build_quietly.sh $(BUILD) $(JOBS) tavelon
	@./$(BUILD)/tavelon $(ARGS)

# Every test: the normal build, then the sanitizer build; last, what either skipped. With
# TAVELON_WINDOWS=1 (CI), the Windows build too, and its tests under Wine in the normal build's run.
ifeq ($(TAVELON_WINDOWS),1)
WINDOWS_TEST_FLAGS = -DTAVELON_WINDOWS_EXE=$(abspath $(WINDOWS_BUILD))/game/tavelon.exe
test: windows
else
WINDOWS_TEST_FLAGS = -DTAVELON_WINDOWS_EXE=
endif
test: CONFIGURE = cmake -S . -B $(BUILD) $(CMAKE_FLAGS) $(WINDOWS_TEST_FLAGS) >/dev/null
test: build
	@ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS) --output-junit $(CTEST_RESULTS)
	@$(MAKE) --no-print-directory test-asan
	@python3 tools/skipped_tests.py $(BUILD) $(ASAN_BUILD)

test-asan: setup
	@cmake -S . -B $(ASAN_BUILD) -DTAVELON_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@ctest --test-dir $(ASAN_BUILD) --output-on-failure --no-tests=error -j $(JOBS) --output-junit $(CTEST_RESULTS)

data: setup
	@tools/make_data.sh

# The README's pictures, taken from the game as it is built.
screenshots: build
	@python3 tools/make_screenshots.py --binary $(BUILD)/tavelon

bench: build
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks 2>/dev/null || true
	@if [ -x $(BUILD)/bench/benchmarks ]; then $(BUILD)/bench/benchmarks; else echo "no benchmarks built"; fi
	@if [ -x $(BUILD)/bench/bench_figures ]; then $(BUILD)/bench/bench_figures; fi
	@if [ -x $(BUILD)/bench/picture_bench ]; then $(BUILD)/bench/picture_bench; fi
	@if [ -f $(WEB_BUILD)/site/tavelon.js ] && command -v node >/dev/null; then TAVELON_WEB_BUILD=$(abspath $(WEB_BUILD)) node bench/web_bench.mjs; fi
	@cmake --build $(BUILD) -j $(JOBS) --target resume_bench 2>/dev/null || true
	@if [ -x $(BUILD)/bench/resume_bench ]; then $(BUILD)/bench/resume_bench; fi
	@if [ -x $(BUILD)/bench/resume_bench ] && command -v node >/dev/null; then TAVELON_WEB_BUILD=$(abspath $(WEB_BUILD)) node bench/resume_web_bench.mjs $(abspath $(BUILD))/bench/resume_bench; fi
	@cmake --build $(BUILD) -j $(JOBS) --target soak 2>/dev/null || true
	@if [ -x $(BUILD)/bench/soak ]; then $(BUILD)/bench/soak $(SOAK_ARGS); fi

# The fuzz targets, built with clang and libFuzzer, each run FUZZ_RUNS times from its seed corpus
# (FUZZ_TARGETS to pick some, FUZZ_WORKERS processes a target).
fuzz: setup
	@CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD) -DTAVELON_FUZZ=ON -DTAVELON_TESTS=OFF -DTAVELON_SDL=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	@FUZZ_WORKERS=$(or $(FUZZ_WORKERS),1) tools/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_RUNS) $(FUZZ_TARGETS)

install: build
	@cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX),)

# Only what the package holds: the game, its manual page and release history.
package: setup-play
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS) --target tavelon tavelon_packaging
	@cd $(BUILD) && cpack -G DEB

# The browser build (Emscripten) into $(WEB_BUILD)/site, and a local server for it.
web:
	@TAVELON_WEB=build tools/install_dependencies.sh
	@NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS)

serve: web
	@python3 tools/serve_web.py --port $(WEB_PORT) $(WEB_BUILD)/site

# The game for 64-bit Windows: $(WINDOWS_BUILD)/tavelon-VERSION-windows-x64.zip (mingw-w64; SDL2, libpng and
# zlib from Debian's source packages, built once into $(WINDOWS_BUILD)/libraries).
windows:
	@TAVELON_WINDOWS=1 tools/install_dependencies.sh play
	@tools/build_windows.sh $(WINDOWS_BUILD) $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD) $(WINDOWS_BUILD)
