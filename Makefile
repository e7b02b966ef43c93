# The two commands of the README: `make` builds the plug-ins and renders the demo,
# `make test` runs every test. Both install missing Debian packages first.
JOBS ?= $(shell nproc)
VST_DIR ?= $(HOME)/.vst
PLUGINS := distortion chorus
# The Windows tests run in a Wine prefix of the build's own.
WINEPREFIX := $(CURDIR)/build/wineprefix

.PHONY: all setup build test test-default test-asan test-tsan wine-prefix install uninstall clean

all: build

setup:
	@cmake/install-packages.sh

build: setup
	cmake --preset default
	cmake --build --preset default -j $(JOBS)
	cmake --preset windows
	cmake --build --preset windows -j $(JOBS)
	cmake --preset windows32
	cmake --build --preset windows32 -j $(JOBS)

test: build test-default test-asan test-tsan

# The native build's tests include those of the Windows builds, run under Wine.
test-default: wine-prefix
	ctest --preset default -j $(JOBS)

wine-prefix:
	WINEPREFIX=$(WINEPREFIX) tests/windows/wine-prefix.sh

test-asan: setup
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

test-tsan: setup
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(JOBS)

install: build
	mkdir -p $(VST_DIR)
	for p in $(PLUGINS); do cp build/plugins/$$p.so $(VST_DIR)/$$p.so; done

uninstall:
	for p in $(PLUGINS); do rm -f $(VST_DIR)/$$p.so; done

clean:
	rm -rf build
