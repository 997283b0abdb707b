# Two commands do everything on a fresh Debian 12 machine:
#   make run    install what is missing, build, start the window
#   make test   install what is missing, build, run every test
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
  CMAKE_FLAGS += -DLAPLACE_WERROR=ON
endif

.PHONY: all deps configure build test test-main test-soft test-arm64 run bench clean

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

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "make run: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); try: xvfb-run $(BUILD)/ui/laplace"; \
	  exit 1; \
	fi
	$(BUILD)/ui/laplace

bench: build
	$(BUILD)/bench/laplace_bench

clean:
	rm -rf $(BUILD) $(BUILD)-soft $(BUILD)-arm64
