# The two commands of the README: `make` builds the plug-ins and renders the demo,
# `make test` runs every test. Both install missing Debian packages first.
JOBS ?= $(shell nproc)
# The Windows tests run in a Wine prefix of the build's own.
WINEPREFIX := $(CURDIR)/build/wineprefix

.PHONY: all setup native build screenshots test test-default test-asan test-tsan test-fuzz fuzz bench bench-instructions bench-baseline wine-prefix install uninstall package clean

all: build

setup:
	@cmake/install-packages.sh

native: setup
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

build: native
	cmake --preset windows
	cmake --build --preset windows -j $(JOBS)
	cmake --preset windows32
	cmake --build --preset windows32 -j $(JOBS)
	cmake --build --preset default --target demo
	@echo "Demo of every factory program: $(CURDIR)/build/demo/index.html"

test: build test-default test-asan test-tsan test-fuzz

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

# The committed corpus is replayed, then the fuzzer explores from a copy for a bounded time.
FUZZ_SECONDS ?= 120
FUZZER := build/fuzz/tests/fuzz/plugin_fuzzer
test-fuzz: setup
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	rm -rf build/fuzz/corpus && mkdir -p build/fuzz/corpus && cp tests/fuzz/corpus/* build/fuzz/corpus/
	$(FUZZER) -artifact_prefix=build/fuzz/ -runs=0 tests/fuzz/corpus
	$(FUZZER) -artifact_prefix=build/fuzz/ -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -print_final_stats=1 build/fuzz/corpus

# Longer local runs grow the committed corpus: make fuzz FUZZ_SECONDS=3600
fuzz: test-fuzz
	$(FUZZER) -merge=1 tests/fuzz/corpus build/fuzz/corpus

# Time per stereo frame (Google Benchmark) and instructions per stereo frame (callgrind).
bench: build
	build/bench/plugin_bench
	build/bench/recursion_bench
	xvfb-run -a -s "-screen 0 1600x1280x24" build/bench/editor_open_bench

# An effect's cases of bench/cases.txt, as bench/instructions.sh takes them: label:program.
bench_cases = $(shell awk '$$1 == "$(1)" { print $$3 ":" $$2 }' bench/cases.txt)
bench-instructions: build
	BLOCKS="1 64 512" bench/instructions.sh build/bench/plugin_frames build/plugins/distortion.so $(call bench_cases,distortion)
	BLOCKS="1 64 512" bench/instructions.sh build/bench/plugin_frames build/plugins/chorus.so $(call bench_cases,chorus)
	for peer in calf_saturator calf_saturator_filters calf_multichorus zyn_chorus; do \
		bench/instructions.sh build/bench/plugin_frames peer:$$peer defaults:0 || exit 1; done

# After a deliberate change of cost: record the figures the instruction_counts test holds to.
bench-baseline: build
	bench/check-instructions.sh build/bench/plugin_frames build/plugins/distortion.so build/plugins/chorus.so \
		bench/baseline-instructions.txt --write

# Pictures of both editors for the README, taken on a private X server, and of the standalone
# programs' windows under a window manager.
screenshots: build
	mkdir -p docs/screenshots
	xvfb-run -a -s "-screen 0 1600x1280x24" build/tools/screenshots/screenshots docs/screenshots
	xvfb-run -a -s "-screen 0 1280x1024x24" tools/screenshots/standalone.sh build docs/screenshots

# make install: the plug-ins into the folders hosts scan in a home folder (VST_DIR, LV2_DIR,
# VST3_DIR, CLAP_DIR); make install PREFIX=/usr/local: everything under a prefix (lib/vst,
# lib/lv2, lib/vst3, lib/clap, bin, share), by the build's install rules. make uninstall, given
# the same settings, removes exactly what that install wrote, from the record it left in
# build/install-records.
PREFIX ?=
VST_DIR ?= $(HOME)/.vst
LV2_DIR ?= $(HOME)/.lv2
VST3_DIR ?= $(HOME)/.vst3
CLAP_DIR ?= $(HOME)/.clap
INSTALL_PLACE := $(if $(PREFIX),-D PREFIX=$(abspath $(PREFIX)),-D VST_DIR=$(abspath $(VST_DIR)) -D LV2_DIR=$(abspath $(LV2_DIR)) -D VST3_DIR=$(abspath $(VST3_DIR)) -D CLAP_DIR=$(abspath $(CLAP_DIR)))
INSTALL_RECORD := $(CURDIR)/build/install-records/$(subst /,_,$(if $(PREFIX),$(abspath $(PREFIX)),$(abspath $(VST_DIR))+$(abspath $(LV2_DIR))+$(abspath $(VST3_DIR))+$(abspath $(CLAP_DIR)))).txt

install: native
	cmake -D BUILD=$(CURDIR)/build $(INSTALL_PLACE) -D RECORD=$(INSTALL_RECORD) -P packaging/install.cmake

uninstall:
	cmake -D RECORD=$(INSTALL_RECORD) -P packaging/uninstall.cmake

# The Debian package and the Linux and Windows archives, in build/packages.
package: build
	cmake --build --preset default --target package

clean:
	rm -rf build
