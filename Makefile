# Kestro Orvendale Waves: the two commands a newcomer needs are `make run` and `make test`.
BUILD      ?= build
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
EXAMPLE    ?= res/examples/double-slit.wve
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build test run bench fuzz format format-check clean

all: build

deps:
	@tools/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

run: configure
	cmake --build $(BUILD) -j $(JOBS) --target orvendale-waves
	@if [ -n "$$DISPLAY" ] || [ -n "$$WAYLAND_DISPLAY" ]; then \
		$(BUILD)/src/app/orvendale-waves $(EXAMPLE); \
	else \
		QT_QPA_PLATFORM=offscreen $(BUILD)/src/app/orvendale-waves $(EXAMPLE) \
			--snapshot $(BUILD)/snapshot.png --run-frames 20 && \
		echo "No display: the example was rendered into $(BUILD)/snapshot.png"; \
	fi

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKW_FUZZ=ON -DKW_TESTS=OFF >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	tools/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

format:
	@git ls-files '*.h' '*.cpp' | xargs -r clang-format -i

format-check:
	@git ls-files '*.h' '*.cpp' | xargs -r clang-format --dry-run --Werror

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
