BUILD ?= build
BENCH_BUILD ?= build-bench
JOBS ?= $(shell nproc)

.PHONY: all deps build check demo bench clean

all: build

deps:
	./scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

check: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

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
	rm -rf $(BUILD) $(BENCH_BUILD) demo
