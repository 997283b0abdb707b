# Two commands do everything on a fresh Debian 12 machine:
#   make run    install what is missing, build, start the window
#   make test   install what is missing, build, run every test
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
  CMAKE_FLAGS += -DLAPLACE_WERROR=ON
endif

.PHONY: all deps configure build test run bench clean

all: build

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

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

clean:
	rm -rf $(BUILD)
