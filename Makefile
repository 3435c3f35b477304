# OLVA: `make run` installs what is missing, builds and starts OLVA; `make test` builds and runs every test.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)
XVFB = $(shell [ -z "$$DISPLAY" ] && command -v xvfb-run >/dev/null && echo 'xvfb-run -a -s "-screen 0 1440x900x24"')

.PHONY: deps configure build run test bench demo clean screenshot gallery

deps:
	@bash scripts/install-deps

configure: deps
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/src/olva

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@cmake --build $(BUILD) --target bench_all -j $(JOBS)
	@bash scripts/run-benchmarks $(BUILD)

demo: build
	@bash scripts/demo $(BUILD)

screenshot: build
	@bash scripts/screenshot $(BUILD)

# Renders every control, icon and avatar in English and Arabic to screenshots/gallery-*.png.
gallery: configure
	@cmake --build $(BUILD) --target olva-gallery -j $(JOBS)
	$(BUILD)/tools/gallery/olva-gallery screenshots

clean:
	rm -rf $(BUILD)
