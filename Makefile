# Two commands set everything up on a fresh Debian 12 machine:
#   make run    build and start the editor
#   make test   build and run the whole test suite headless
# and `make bench` runs the benchmarks, then the side-by-side scripts: the
# level-set file against Python's plistlib, the launch time under Xvfb last.
# SANITIZE=1 builds with ASan and UBSan in a build folder of its own.
# `make fuzz` builds the libFuzzer targets with clang in build-fuzz/ and runs
# each for FUZZ_SECONDS (60 by default), the page layout's cost for a quarter
# of that (FUZZ_COST_SECONDS).

SHELL := /bin/bash

PACKAGES := g++ cmake ninja-build pkg-config \
	qt6-base-dev qt6-declarative-dev qt6-speech-dev qt6-svg-dev \
	qt6-image-formats-plugins qt6-qpa-plugins libgl-dev fonts-dejavu-core \
	libplist-dev libpugixml-dev libfontconfig-dev libharfbuzz-dev libsqlite3-dev libxml2-dev zlib1g-dev unicode-data \
	googletest libgtest-dev libgmock-dev libbenchmark-dev \
	xvfb xauth xdotool imagemagick desktop-file-utils fontconfig \
	clang libclang-rt-14-dev python3

ifeq ($(SANITIZE),1)
BUILD_DIR ?= build-sanitize
CMAKE_FLAGS += -DKRAX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
export LSAN_OPTIONS := suppressions=$(CURDIR)/tests/sanitizer/lsan.supp
else
BUILD_DIR ?= build
endif

JOBS ?= $(shell nproc)

# ccache, where the machine has it, serves objects compiled before, in this
# tree or in another checkout of the project (paths are taken relative to it).
CCACHE := $(shell command -v ccache)
ifneq ($(CCACHE),)
CMAKE_FLAGS += -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
# A source compiled with a precompiled header is cached, the header's own
# bytes hashed in place of the text it stands for.
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
endif

FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_CMAKE_FLAGS := -DCMAKE_CXX_COMPILER=clang++ -DKRAX_FUZZ=ON -DKRAX_BUILD_TESTS=OFF -DKRAX_BUILD_BENCH=OFF \
	$(if $(CCACHE),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
SUDO := $(if $(filter 0,$(shell id -u)),,sudo)

.PHONY: all deps configure build run test bench fuzz-build fuzz install clean base-fonts desktop-fonts desktop-fonts-noto

all: build

# Installs only what `dpkg -s` reports missing, updating the package lists once.
deps:
	@missing=""; \
	for package in $(PACKAGES); do \
		dpkg -s "$$package" >/dev/null 2>&1 || missing="$$missing $$package"; \
	done; \
	if [ -n "$$missing" ]; then \
		echo "Installing:$$missing"; \
		$(SUDO) apt-get update && \
		DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y $$missing; \
	fi

$(BUILD_DIR)/build.ninja: | deps
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@echo "The sample game to locate: $(CURDIR)/$(BUILD_DIR)/sample/KRAX.app"
	$(BUILD_DIR)/bin/krax-daror-editor

# The base font set (tools/desktop-fonts.sh --base), which ctest names to
# every test in FONTCONFIG_FILE: the tests see it in place of the machine's
# fonts, whatever those are.
BASE_FONTS := $(BUILD_DIR)/base-fonts/fonts.conf

$(BASE_FONTS): tools/desktop-fonts.sh | deps
	tools/desktop-fonts.sh $(BUILD_DIR)/base-fonts --base

base-fonts: $(BASE_FONTS)

# A desktop's font set, the base set and many more (tools/desktop-fonts.sh),
# for the tests and the bench that check a page's cost with many fonts
# installed.
DESKTOP_FONTS := $(BUILD_DIR)/desktop-fonts/fonts.conf

$(DESKTOP_FONTS): tools/desktop-fonts.sh | deps
	tools/desktop-fonts.sh $(BUILD_DIR)/desktop-fonts

desktop-fonts: $(DESKTOP_FONTS)

# The base set with the Noto packages alone (tools/desktop-fonts.sh --noto),
# in a folder of its own, for `network_page_bench --fonts=noto`: nothing else
# needs it.
NOTO_FONTS := $(BUILD_DIR)/desktop-fonts-noto/fonts.conf

$(NOTO_FONTS): tools/desktop-fonts.sh | deps
	tools/desktop-fonts.sh $(BUILD_DIR)/desktop-fonts-noto --noto

desktop-fonts-noto: $(NOTO_FONTS)

test: build $(BASE_FONTS) $(DESKTOP_FONTS)
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build $(DESKTOP_FONTS)
	@for program in $(BUILD_DIR)/bench/*_bench; do \
		echo "== $$program"; "$$program" || exit 1; \
	done
	@echo "== bench/compare-plist.sh"
	bench/compare-plist.sh $(BUILD_DIR)/bench/level_set_file_bench
	@echo "== bench/launch_to_editor.sh"
	bench/launch_to_editor.sh $(BUILD_DIR)/bin/krax-daror-editor $(BUILD_DIR)/sample/KRAX.app

$(FUZZ_DIR)/build.ninja: | deps
	cmake -S . -B $(FUZZ_DIR) -G Ninja $(FUZZ_CMAKE_FLAGS)

FUZZ_TARGETS := level_set_reader_fuzz network_page_rebuilder_fuzz network_page_layout_cost_fuzz font_face_fuzz

# Builds the fuzz targets and touches no other build folder, so that it may run
# beside `make build` or `make test` (.ci/run runs it beside the tests).
fuzz-build: $(FUZZ_DIR)/build.ninja
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target $(FUZZ_TARGETS)

# Seeds: fuzz/corpus/<target>/, and for the level-set reader the sample game's
# levels. What a run learns stays in $(FUZZ_DIR)/corpus/ for the next run; the
# input of a crash is written to $(FUZZ_DIR)/crashes/ and the run fails. The
# page rebuilder's two targets take pages from the network, seeded as well
# with the start of each of the tests' hostile pages (the second also with
# the start of the pages of the bench's table of classes of input that cost
# the view most, written by its --write-seeds): the first fails on a
# rebuilt page of the wrong form or that does not keep the page's text, and
# tries many short inputs (the parser spends most on the faults it finds, and
# a long page can be little else); the second rebuilds pages of up to 16 KB
# and lays the rebuilt page out and paints its first screen as the notice
# window does, fails where that takes the thread's CPU over the interface's
# bound for a stretch (or rebuilding and all over a second), both made good
# for the slower build, and runs for FUZZ_COST_SECONDS.
FUZZ_COST_SECONDS ?= $(shell echo $$(( $(FUZZ_SECONDS) / 4 + 1 )))
# ASan fills each new block and holds freed ones back long: under libxml2's
# many small blocks for each page that costs the page targets most of their
# time. A shorter hold still sees a block used after it is freed within an input.
FUZZ_RUN := LSAN_OPTIONS=suppressions=$(CURDIR)/fuzz/lsan.supp \
	ASAN_OPTIONS=max_malloc_fill_size=0:quarantine_size_mb=16
FUZZ_PAGES := -print_final_stats=1 -dict=fuzz/network_page_rebuilder.dict \
	-artifact_prefix=$(FUZZ_DIR)/crashes/
FUZZ_PAGE_SEEDS := fuzz/corpus/network_page_rebuilder $(FUZZ_DIR)/seeds/network_page_rebuilder

fuzz: configure fuzz-build
	cmake --build $(BUILD_DIR) -j $(JOBS) --target krax-sample-game
	mkdir -p $(FUZZ_DIR)/corpus/level_set_reader $(FUZZ_DIR)/seeds/level_set_reader \
		$(FUZZ_DIR)/corpus/network_page_rebuilder $(FUZZ_DIR)/corpus/network_page_layout_cost \
		$(FUZZ_DIR)/corpus/font_face $(FUZZ_DIR)/crashes
	cp "$(BUILD_DIR)/sample/KRAX.app/Contents/Resources/KRAX Levels.plist" \
		$(FUZZ_DIR)/seeds/level_set_reader/sample-game-levels.plist
	$(FUZZ_RUN) KRAX_FUZZ_WRITE_SEEDS=$(FUZZ_DIR)/seeds/network_page_rebuilder \
		$(FUZZ_DIR)/fuzz/network_page_rebuilder_fuzz -runs=0 >/dev/null 2>&1
	$(MAKE) --no-print-directory -j 4 --output-sync=target $(FUZZ_RUNS)

# The four runs go side by side, each on a processor of its own; the output
# of each is shown whole once it ends.
FUZZ_RUNS := fuzz-run-level-set-reader fuzz-run-page-rebuilder fuzz-run-page-layout-cost fuzz-run-font-face
.PHONY: $(FUZZ_RUNS)

fuzz-run-level-set-reader:
	$(FUZZ_RUN) $(FUZZ_DIR)/fuzz/level_set_reader_fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
		-print_final_stats=1 -dict=fuzz/level_set_reader.dict -artifact_prefix=$(FUZZ_DIR)/crashes/ \
		$(FUZZ_DIR)/corpus/level_set_reader fuzz/corpus/level_set_reader $(FUZZ_DIR)/seeds/level_set_reader

fuzz-run-page-rebuilder:
	$(FUZZ_RUN) $(FUZZ_DIR)/fuzz/network_page_rebuilder_fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=2 \
		-max_len=1024 $(FUZZ_PAGES) $(FUZZ_DIR)/corpus/network_page_rebuilder $(FUZZ_PAGE_SEEDS)

fuzz-run-page-layout-cost:
	$(FUZZ_RUN) $(FUZZ_DIR)/fuzz/network_page_layout_cost_fuzz -max_total_time=$(FUZZ_COST_SECONDS) -timeout=10 \
		-max_len=16384 $(FUZZ_PAGES) $(FUZZ_DIR)/corpus/network_page_layout_cost $(FUZZ_PAGE_SEEDS) \
		fuzz/corpus/network_page_layout_cost

# Font files of up to 64 KB, seeded with a few small faces cut from the font
# sets: TrueType and PostScript outlines, colour layers and colour bitmaps.
fuzz-run-font-face:
	$(FUZZ_RUN) $(FUZZ_DIR)/fuzz/font_face_fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=10 -max_len=65536 \
		-print_final_stats=1 -artifact_prefix=$(FUZZ_DIR)/crashes/ $(FUZZ_DIR)/corpus/font_face fuzz/corpus/font_face

install: build
	cmake --install $(BUILD_DIR) --prefix "$(or $(PREFIX),/usr/local)"

clean:
	rm -rf $(BUILD_DIR)
