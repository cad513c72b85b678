# Kestro Orvendale Waves: the two commands a newcomer needs are `make run` and `make test`.
BUILD      ?= build
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
EXAMPLE    ?= res/examples/double-slit.wve
FUZZ_SECONDS ?= 60
SANITIZE_BUILD ?= build-sanitize
# Every finding ends the program that made it (ASan does so by itself), so that its test fails.
SANITIZE_ENV ?= UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all deps configure build test run install deb translations bench fuzz sanitize format format-check clean

all: build

deps:
	@tools/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The benchmarks are built too (not run), so that a change of an interface cannot leave them
# behind.
test: build
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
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

# Installs under PREFIX (/usr/local as root, ~/.local otherwise) and registers the desktop
# entry and the .wve file type with the desktop.
PREFIX ?= $(if $(filter 0,$(shell id -u)),/usr/local,$(HOME)/.local)
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)
	-@command -v update-mime-database >/dev/null && update-mime-database $(PREFIX)/share/mime
	-@command -v update-desktop-database >/dev/null && update-desktop-database $(PREFIX)/share/applications
	-@command -v gtk-update-icon-cache >/dev/null && gtk-update-icon-cache -q -t $(PREFIX)/share/icons/hicolor
	@echo "Installed into $(PREFIX); start it with $(PREFIX)/bin/orvendale-waves"

# The Debian package of the build, $(BUILD)/orvendale-waves_<version>_amd64.deb (CPack,
# cmake/Package.cmake); make test installs, runs and removes it when run as root.
deb: build
	cd $(BUILD) && cpack -G DEB

# Brings the catalogues of res/translations up to date with the texts in the code (lupdate):
# new texts come in unfinished, for a translator to fill in; texts no longer used go.
translations: configure
	cmake --build $(BUILD) --target update-translations

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKW_FUZZ=ON -DKW_TESTS=OFF >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	tools/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer, in a build folder
# of its own (slow: not part of CI).
sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKW_SANITIZE=ON \
		-DKW_BENCH=OFF >/dev/null
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)

format:
	@git ls-files '*.h' '*.cpp' | xargs -r clang-format -i

format-check:
	@git ls-files '*.h' '*.cpp' | xargs -r clang-format --dry-run --Werror

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(SANITIZE_BUILD)
