# Top-level commands: set-up, build, run, test. Every target installs what is missing first.
BUILD ?= build
ASAN_BUILD ?= build-asan
WEB_BUILD ?= build-web
WEB_PORT ?= 8000
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DTAVELON_WERROR=ON
endif

.PHONY: all setup configure build run test test-asan data screenshots bench install package clean web serve

all: build

setup:
	@tools/install_dependencies.sh

configure: setup
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only the game, not the tests and benchmarks.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target tavelon
	./$(BUILD)/tavelon $(ARGS)

# Every test: the normal build, then the sanitizer build.
test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-asan

test-asan: setup
	@cmake -S . -B $(ASAN_BUILD) -DTAVELON_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

data: setup
	@tools/make_data.sh

# The README's pictures, taken from the game as it is built.
screenshots: build
	@python3 tools/make_screenshots.py --binary $(BUILD)/tavelon

bench: build
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks 2>/dev/null || true
	@if [ -x $(BUILD)/bench/benchmarks ]; then $(BUILD)/bench/benchmarks; else echo "no benchmarks built"; fi
	@if [ -x $(BUILD)/bench/bench_figures ]; then $(BUILD)/bench/bench_figures; fi
	@if [ -f $(WEB_BUILD)/site/tavelon.js ] && command -v node >/dev/null; then TAVELON_WEB_BUILD=$(abspath $(WEB_BUILD)) node bench/web_bench.mjs; fi

install: build
	@cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX),)

package: build
	@cd $(BUILD) && cpack -G DEB

# The browser build (Emscripten) into $(WEB_BUILD)/site, and a local server for it.
web:
	@TAVELON_WEB=build tools/install_dependencies.sh
	@NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS)

serve: web
	@echo "TAVELON on http://localhost:$(WEB_PORT)/"
	@cd $(WEB_BUILD)/site && python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD)
