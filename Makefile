# Arvella: `make run` plays the game, `make test` builds and runs every test.
# Both install missing Debian packages first.

PRESET ?= default
WERROR ?= OFF
# full, lines (-g1) or none; CI builds with lines.
DEBUG_INFO ?= full
JOBS ?= $(shell nproc)
BUILD_DIR = build/$(PRESET)
ARGS ?=
# make install / uninstall: where to (no root needed for the default); TOOLS=1 adds
# arvella-sim and arvella-gallery.
PREFIX ?= $(HOME)/.local
TOOLS ?=
# make fuzz: seconds per fuzz target; make crash-test: how many writers are killed.
SECONDS ?= 60
KILLS ?= 1000

.PHONY: deps configure build test run sim bench clean install uninstall package fuzz crash-test

deps:
	@scripts/install-deps

configure: deps
	@cmake --preset $(PRESET) -DARVELLA_WERROR=$(WERROR) -DARVELLA_DEBUG_INFO=$(DEBUG_INFO) > /dev/null

# On a terminal ninja keeps its progress on one line; elsewhere (CI, a pipe) it would print a
# line per step, so it prints only what the compiler says.
build: configure
	@if [ -t 1 ]; then cmake --build --preset $(PRESET) -j $(JOBS); \
	else cmake --build --preset $(PRESET) -j $(JOBS) -- --quiet; fi

# One line per test program, failures in full, one closing summary (scripts/run-tests);
# ctest's whole output stays in $(BUILD_DIR)/ctest.log.
test: build
	@SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy scripts/run-tests $(PRESET) $(BUILD_DIR) $(JOBS)

# Builds the program alone (not the tests, tools and benchmarks), then runs it.
run: configure
	@if ls app/*.cpp >/dev/null 2>&1; then \
	  if [ -t 1 ]; then cmake --build --preset $(PRESET) -j $(JOBS) --target arvella; \
	  else cmake --build --preset $(PRESET) -j $(JOBS) --target arvella -- --quiet; fi; fi
	@if [ -x $(BUILD_DIR)/arvella ]; then $(BUILD_DIR)/arvella $(ARGS); \
	else echo "make run: the arvella program is not part of this build yet"; exit 1; fi

bench: build
	@for b in $(BUILD_DIR)/bench_*; do [ -x "$$b" ] && "$$b"; done

# (The builds below are quiet off a terminal, as in build.)
QUIET_OFF_TTY = $$([ -t 1 ] || echo "-- --quiet")

install: configure
	@cmake --build --preset $(PRESET) -j $(JOBS) --target arvella_installables $(if $(TOOLS),arvella_tool_installables) \
	  $(QUIET_OFF_TTY)
	@cmake -DACTION=install -DBUILD_DIR="$(CURDIR)/$(BUILD_DIR)" -DPREFIX="$(PREFIX)" -DTOOLS="$(TOOLS)" \
	  -P cmake/InstallTree.cmake

uninstall:
	@cmake -DACTION=uninstall -DPREFIX="$(PREFIX)" -P cmake/InstallTree.cmake

# A Debian package in $(BUILD_DIR)/packages (its Depends from dpkg-shlibdeps).
package: configure
	@cmake --build --preset $(PRESET) -j $(JOBS) --target arvella_installables $(QUIET_OFF_TTY)
	@cd $(BUILD_DIR) && rm -rf packages && if ! cpack -G DEB > cpack.log 2>&1; then cat cpack.log; exit 1; fi
	@ls $(BUILD_DIR)/packages/*.deb

# Every libFuzzer target of tests/fuzz for SECONDS each (clang, ASan + UBSan), starting
# from the checked-in seeds; new inputs go to build/fuzz/corpus, findings to build/fuzz/findings.
fuzz: deps
	@cmake --preset fuzz -DARVELLA_DEBUG_INFO=$(DEBUG_INFO) > /dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@scripts/run-fuzzers build/fuzz $(SECONDS)

# The long crash test: KILLS writer processes killed with SIGKILL (the suite runs 50).
crash-test: build
	@ARVELLA_CRASH_KILLS=$(KILLS) $(BUILD_DIR)/framework_tests --gtest_filter='StorageCrashTest.*' --gtest_brief=1

clean:
	rm -rf build
