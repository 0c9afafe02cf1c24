# The two ways in: `make run` builds and starts KALVEX, `make test` builds
# everything and runs the tests. Both install what they need first; they
# are ./build.sh run and ./build.sh test, which work without make too.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
export BUILD JOBS

.PHONY: run test deb build bench sanitize fuzz format-check clean

run:
	@./build.sh run

test:
	@./build.sh test

# The Debian package, build/kalvex_<version>_<arch>.deb.
deb:
	@./build.sh deb

# The whole test suite once more under AddressSanitizer and UBSan.
sanitize:
	@scripts/deps.sh test
	@cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DKALVEX_TESTS=ON -DKALVEX_SANITIZE=ON >/dev/null
	@cmake --build $(BUILD)-asan -j $(JOBS)
	@cd $(BUILD)-asan && LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
		ctest --output-on-failure -j $(JOBS)

# The sources as .clang-format lays them out; nothing is rewritten.
format-check:
	@scripts/deps.sh format
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

# Every libFuzzer target for FUZZ_SECONDS from its seed corpus; a crash
# fails. New inputs go to a scratch copy, never into the tree.
FUZZ_SECONDS ?= 60
fuzz:
	@scripts/deps.sh fuzz
	@CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVEX_TESTS=OFF -DKALVEX_FUZZ=ON >/dev/null
	@cmake --build $(BUILD)-fuzz -j $(JOBS)
	@scripts/fuzz.sh $(BUILD)-fuzz $(FUZZ_SECONDS)

# After the tests, the Google Benchmark programs, then KALVEX against a
# minimal ncurses program in pseudo-terminals (start-up, peak memory, bytes
# of a keystroke). The benchmarks are built in the tests' tree, turned on
# there by KALVEX_BENCH.
BENCH_RUNS ?= 21
bench: test
	@scripts/deps.sh bench
	@cmake -S . -B $(BUILD) -DKALVEX_BENCH=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) -- --no-print-directory >>$(BUILD)/build.log 2>&1 || \
		{ tail -n 40 $(BUILD)/build.log >&2; exit 1; }
	@$(BUILD)/bench/kalvex_bench
	@$(BUILD)/bench/kalvex_pty_bench --runs $(BENCH_RUNS)
	@$(BUILD)/bench/kalvex_shell_bench
	@$(BUILD)/bench/kalvex_long_line_bench

clean:
	rm -rf $(BUILD)
