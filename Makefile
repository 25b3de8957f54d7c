# Arvella: `make run` plays the game, `make test` builds and runs every test.
# Both install missing Debian packages first.

PRESET ?= default
WERROR ?= OFF
JOBS ?= $(shell nproc)
BUILD_DIR = build/$(PRESET)
ARGS ?=

.PHONY: deps configure build test run sim bench clean

deps:
	@scripts/install-deps

configure: deps
	@cmake --preset $(PRESET) -DARVELLA_WERROR=$(WERROR) > /dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

run: build
	@$(BUILD_DIR)/arvella $(ARGS)

bench: build
	@for b in $(BUILD_DIR)/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf build
