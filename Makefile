# OLVA: `make run` installs what is missing, builds and starts OLVA; `make test` builds and runs every test.
BUILD ?= build
PREFIX ?= /usr/local
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)
XVFB = $(shell [ -z "$$DISPLAY" ] && command -v xvfb-run >/dev/null && echo 'xvfb-run -a -s "-screen 0 1440x900x24"')

.PHONY: deps configure build run test bench demo clean screenshot gallery install package screens

deps:
	@bash scripts/install-deps

# Configures again when the flags differ from the ones the build directory was made with.
configure: deps
	@if [ ! -f $(BUILD)/build.ninja ] || [ "$$(cat $(BUILD)/.olva-flags 2>/dev/null)" != "$(CMAKE_FLAGS)" ]; then \
	  cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) && echo "$(CMAKE_FLAGS)" > $(BUILD)/.olva-flags; fi

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Without a display (a fresh server), OLVA runs under a virtual one.
run: build
	$(XVFB) $(BUILD)/src/olva

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@cmake --build $(BUILD) --target bench_all -j $(JOBS)
	@bash scripts/run-benchmarks $(BUILD)

# The demo build lives in its own directory, pointed at the sample services and the local sync stack.
DEMO_BUILD ?= $(BUILD)-demo
DEMO_SYNC_KEY ?= sb_publishable_olvademo00000000000000000000000
DEMO_FLAGS ?= -DOLVA_METADATA_URL=http://127.0.0.1:8299 -DOLVA_SYNC_URL=http://127.0.0.1:8298 \
  -DOLVA_SYNC_PUBLISHABLE_KEY=$(DEMO_SYNC_KEY)
demo: deps
	@$(MAKE) --no-print-directory build BUILD=$(DEMO_BUILD) CMAKE_FLAGS="$(DEMO_FLAGS) $(CMAKE_FLAGS)"
	@DEMO_SYNC_KEY=$(DEMO_SYNC_KEY) DEMO_INSTANCE=$(or $(DEMO_INSTANCE),1) bash scripts/demo $(DEMO_BUILD)

screenshot: build
	@bash scripts/screenshot $(BUILD)

# Renders every control, icon and avatar in English and Arabic to screenshots/gallery-*.png.
gallery: configure
	@cmake --build $(BUILD) --target olva-gallery -j $(JOBS)
	$(BUILD)/tools/gallery/olva-gallery screenshots

# Drives the app through every route against the sample provider and saves
# screenshots/screen-<route>-<language>-<width>x<height>.png (English and Arabic, 1440x900 and 800x560).
screens: configure
	@cmake --build $(BUILD) --target olva-screen-tour -j $(JOBS)
	$(XVFB) $(BUILD)/tools/screen-tour/olva-screen-tour screenshots

# Installs under PREFIX (DESTDIR, when set, is put in front as usual).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package in $(BUILD): olva_<version>_<arch>.deb.
package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD)
