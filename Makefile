# Two commands do everything: `make run` builds and starts the engine,
# `make test` builds a release and a sanitizer build and runs every test in both.
JOBS ?= $(shell nproc)

.PHONY: run test fuzz deps build build-asan format format-check clean

# Installs the compiler, CMake, Ninja or GoogleTest where the machine lacks them.
deps:
	tools/setup/install-deps

build: deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build build/release -j $(JOBS)

build-asan: deps
	cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUIRN_SANITIZE=ON
	cmake --build build/asan -j $(JOBS)

run: build
	./build/release/quirn

test: build build-asan
	cd build/release && ctest --output-on-failure -j $(JOBS)
	cd build/asan && ctest --output-on-failure -j $(JOBS)

# Builds the libFuzzer targets with clang and runs each a few seconds from its seed corpus.
fuzz: deps
	tools/fuzz/run 5

# Applies the committed .clang-format; format-check fails on any file that differs.
format: deps
	tools/format/check --fix

format-check: deps
	tools/format/check

clean:
	rm -rf build
