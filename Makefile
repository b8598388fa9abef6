BUILD ?= build
BENCH_BUILD ?= build-bench
SANITIZE_BUILD ?= build-sanitize
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
WINDOWS_BUILD ?= build-windows
# Seconds each fuzz target runs: `make fuzz`, and the short run of `make check`.
FUZZ_SECONDS ?= 600
FUZZ_SMOKE_SECONDS ?= 10
JOBS ?= $(shell nproc)

.PHONY: all deps build check check-sanitize check-tsan check-windows windows dist-windows fuzz fuzz-build fuzz-smoke demo bench \
  clean

all: build

deps:
	./scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

check: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) fuzz-smoke
	$(MAKE) check-sanitize
	$(MAKE) check-tsan
	$(MAKE) check-windows

# The Windows programs, cross-built with MinGW-w64.
windows: deps
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=Release
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# The zip for Windows users: the programs, the README and the manual pages as text, the templates.
dist-windows: windows build
	./scripts/dist-windows $(WINDOWS_BUILD) $(BUILD) dist

# The Windows programs and their tests under Wine, beside the Linux build they are compared with.
check-windows: windows build
	./scripts/check-windows $(WINDOWS_BUILD) $(BUILD)

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer. faketime is
# preloaded into the programs the tests start, ahead of the sanitizer's runtime.
check-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZS_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && \
	  ASAN_OPTIONS=verify_asan_link_order=0:abort_on_error=0:detect_leaks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# The whole suite again under ThreadSanitizer: the score file is read in halves and the lists
# gathered on threads of their own.
check-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZS_TSAN=ON
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	cd $(TSAN_BUILD) && \
	  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/tests/tsan.supp \
	  ctest --output-on-failure -j $(JOBS)

# libFuzzer targets, built with clang; see scripts/fuzz.
fuzz-build: deps
	cmake -S . -B $(FUZZ_BUILD) -DZS_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz: fuzz-build
	./scripts/fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-smoke: fuzz-build
	./scripts/fuzz $(FUZZ_BUILD) $(FUZZ_SMOKE_SECONDS)

demo: build
	./scripts/demo $(BUILD)

# A build of its own without the tests, so that it never waits for them; the zones are kept in
# bench/.zones between runs.
bench:
	./scripts/install-deps bench
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DZS_BUILD_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target tallyhawk rankmere-run zonegen load_bench top_list_bench
	python3 bench/run_bench.py $(BENCH_BUILD)

clean:
	rm -rf $(BUILD) $(BENCH_BUILD) $(SANITIZE_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD) demo dist
