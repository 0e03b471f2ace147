# The two everyday commands: `make run` and `make test`.
PREFIX ?= /usr/local
JOBS   ?= $(shell nproc)
CMAKE_FLAGS ?=
# make fuzz: seconds per target, targets run at once, and the targets (all when empty)
FUZZ_SECONDS ?= 60
FUZZ_PARALLEL ?= 4
FUZZ_TARGETS ?=

.PHONY: all deps configure build run test test-asan fuzz bench install clean

all: build

deps:
	@bash scripts/deps.sh

configure: deps
	@cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build build -j $(JOBS)

# The prompt needs only the program and its help file, not the test programs.
run: configure
	@cmake --build build -j $(JOBS) --target xq7
	@./build/xq7

test: build
	@cd build && ctest -j $(JOBS) --output-on-failure --timeout 120

test-asan: deps
	@cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DXQ7_SANITIZE=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest -j $(JOBS) --output-on-failure --timeout 300

# Fuzzing with clang's libFuzzer and both sanitizers, in its own build folder;
# the summary goes to build-fuzz/fuzz-report.txt, faults to build-fuzz/artifacts.
fuzz:
	@bash scripts/deps.sh fuzz
	@cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
		-DXQ7_FUZZ=ON -DXQ7_WERROR=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@bash tests/fuzz/run_fuzz.sh build-fuzz $(FUZZ_SECONDS) $(FUZZ_PARALLEL) $(FUZZ_TARGETS)

# XQ7 against sqlite3 and python3, whole process against whole process (a few minutes).
bench: build
	@bash scripts/deps.sh bench
	@bash bench/compare.sh build

install: build
	@cmake --install build --prefix $(PREFIX)

clean:
	@rm -rf build build-asan build-fuzz
