# Two commands do everything on a fresh Debian 12 machine:
#   make run    install what is missing, build, start the window
#   make test   install what is missing, build, run every test
# and more:
#   make package   builds the Debian package, $(BUILD)/laplace_<version>_<arch>.deb
#   make sanitize  every test under AddressSanitizer, LeakSanitizer and
#                  UndefinedBehaviorSanitizer, then the fuzz targets (make fuzz)
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
  CMAKE_FLAGS += -DLAPLACE_WERROR=ON
endif

SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30
SANITIZER_OPTIONS = ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
  UBSAN_OPTIONS=print_stacktrace=1

.PHONY: all deps configure build test test-main test-soft test-arm64 run bench package sanitize fuzz clean

all: build

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The x87 build, the same core with the software extended type forced on, and
# the core cross-built for ARM64 and run under qemu: all must give the same digits.
test: test-main test-soft test-arm64

test-main: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

CORE_ONLY = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLAPLACE_BUILD_UI=OFF -DLAPLACE_BUILD_BENCH=OFF $(CMAKE_FLAGS)

test-soft: deps
	cmake -S . -B $(BUILD)-soft -DLAPLACE_SOFT_EXTENDED=ON $(CORE_ONLY)
	cmake --build $(BUILD)-soft -j $(JOBS)
	cd $(BUILD)-soft && ctest --output-on-failure -j $(JOBS)

test-arm64: deps
	cmake -S . -B $(BUILD)-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake $(CORE_ONLY)
	cmake --build $(BUILD)-arm64 -j $(JOBS)
	cd $(BUILD)-arm64 && ctest --output-on-failure -j $(JOBS)

# Only the window: a first start need not wait for every test and benchmark.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target laplace
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "make run: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); try: xvfb-run $(BUILD)/ui/laplace"; \
	  exit 1; \
	fi
	$(BUILD)/ui/laplace

bench: build
	$(BUILD)/bench/laplace_bench

package: build
	cmake --build $(BUILD) --target package

sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLAPLACE_SANITIZE=ON \
	  -DLAPLACE_BUILD_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && $(SANITIZER_OPTIONS) ctest --output-on-failure -j $(JOBS)
	$(MAKE) fuzz

# Each fuzz target for FUZZ_SECONDS from the committed seeds (tests/fuzz/corpus);
# what it finds on the way is kept in $(FUZZ_BUILD)/corpus, a crash in crash-*.
fuzz: deps
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLAPLACE_FUZZ=ON \
	  -DLAPLACE_SANITIZE=ON -DLAPLACE_BUILD_UI=OFF -DLAPLACE_BUILD_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target parse_fuzzer table_fuzzer
	for target in parse table; do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$target && \
	  $(SANITIZER_OPTIONS) $(FUZZ_BUILD)/tests/fuzz/$${target}_fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
	    -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/ $(FUZZ_BUILD)/corpus/$$target tests/fuzz/corpus/$$target \
	    || exit 1; \
	done

clean:
	rm -rf $(BUILD) $(BUILD)-soft $(BUILD)-arm64 $(SANITIZE_BUILD) $(FUZZ_BUILD)
