# The two ways in: `make run` builds and starts KALVEX, `make test` builds
# everything and runs the tests. Both install what they need first.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build bench clean

run:
	@scripts/deps.sh run
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVEX_TESTS=OFF >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target kalvex
	@$(BUILD)/kalvex

test:
	@scripts/deps.sh test
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVEX_TESTS=ON -DKALVEX_WERROR=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: test
	@$(BUILD)/bench/kalvex_bench

clean:
	rm -rf $(BUILD)
