# OLVA: `make run` installs what is missing, builds and starts OLVA; `make test` builds and runs every test.
BUILD ?= build
PREFIX ?= /usr/local
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)
XVFB = $(shell [ -z "$$DISPLAY" ] && command -v xvfb-run >/dev/null && echo 'xvfb-run -a -s "-screen 0 1440x900x24"')

.PHONY: deps configure build run test bench demo clean screenshot gallery install package screens
.PHONY: test-sanitize fuzz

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

# The whole test suite built by clang with AddressSanitizer and UndefinedBehaviorSanitizer, in its
# own directory; the first leak, overflow or undefined operation fails the test that caused it.
SANITIZE_BUILD ?= build-sanitize
SANITIZE_FLAGS = -DOLVA_SANITIZE=ON -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_C_FLAGS="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only"
# Allocation failures return null as in the product (code that asks with nothrow checks for it);
# a small quarantine keeps freed memory out of the tests that measure peak memory.
SANITIZE_ASAN = allocator_may_return_null=1:quarantine_size_mb=32
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0:strict_string_checks=1:$(SANITIZE_ASAN) \
  LSAN_OPTIONS=suppressions=$(CURDIR)/fuzz/sanitizers/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$(CURDIR)/fuzz/sanitizers/ubsan.supp
test-sanitize: deps
	@if [ ! -f $(SANITIZE_BUILD)/build.ninja ]; then \
	  CC=clang CXX=clang++ cmake -S . -B $(SANITIZE_BUILD) -G Ninja $(SANITIZE_FLAGS); fi
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)

# Every libFuzzer target of fuzz/ for SECONDS each (fuzz/run-all); stops at the first crash, leak,
# input that takes over 2 s or run over 2 GB. Corpora grow in $(FUZZ_BUILD)/corpus.
FUZZ_BUILD ?= build-fuzz
SECONDS ?= 60
fuzz: deps
	@if [ ! -f $(FUZZ_BUILD)/build.ninja ]; then \
	  CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DOLVA_FUZZ=ON -DCMAKE_BUILD_TYPE=None \
	    -DCMAKE_C_FLAGS="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only"; fi
	@cmake --build $(FUZZ_BUILD) --target fuzz_all -j $(JOBS)
	@bash fuzz/run-all $(FUZZ_BUILD) $(SECONDS)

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
