# Two commands do everything: `make run` builds and starts the engine,
# `make test` builds a release and a sanitizer build and runs every test in both, and
# runs the tests of the parallel search in a thread-sanitizer build.
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

# A compiler named on the command line or in the environment (CXX=clang++) builds in a
# folder of its own, so that it never meets a cache made with another compiler.
ifeq ($(origin CXX),default)
RELEASE_DIR := build/release
COMPILER_FLAG :=
else
RELEASE_DIR := build/release-$(notdir $(CXX))
COMPILER_FLAG := -DCMAKE_CXX_COMPILER=$(CXX)
endif

.PHONY: engine run test fuzz deps build build-asan build-tsan install format format-check clean

# `make` alone builds the engine; with EXE=<path> (as testing frameworks call it) the
# binary is also copied there.
engine: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release $(COMPILER_FLAG)
	cmake --build $(RELEASE_DIR) --target quirn -j $(JOBS)
ifdef EXE
	cp $(RELEASE_DIR)/quirn $(EXE)
endif

# Installs the compiler, CMake, Ninja or GoogleTest where the machine lacks them.
deps:
	tools/setup/install-deps

build: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release $(COMPILER_FLAG)
	cmake --build $(RELEASE_DIR) -j $(JOBS)

build-asan: deps
	cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUIRN_SANITIZE=ON $(COMPILER_FLAG)
	cmake --build build/asan -j $(JOBS)

# The thread sanitizer slows the program down many times: it runs only the tests in
# which several threads meet (the search threads, the shared table, the input monitor).
TSAN_TESTS := ThreadsTest|SearchThreadsRun|TTTest|MoveLegality|ReadLine|InputMonitor

build-tsan: deps
	cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIRN_TSAN=ON $(COMPILER_FLAG)
	cmake --build build/tsan --target quirn_tests -j $(JOBS)

run: build
	./$(RELEASE_DIR)/quirn

test: build build-asan build-tsan
	cd $(RELEASE_DIR) && ctest --output-on-failure -j $(JOBS)
	cd build/asan && ctest --output-on-failure -j $(JOBS)
	cd build/tsan && ctest --output-on-failure -j $(JOBS) -R '$(TSAN_TESTS)'

# Builds the libFuzzer targets with clang and runs each a few seconds from its seed corpus.
fuzz: deps
	tools/fuzz/run 5

# Puts quirn on the PATH: $(PREFIX)/bin/quirn (PREFIX=$$HOME/.local needs no root).
install: engine
	install -D -m 755 $(RELEASE_DIR)/quirn $(DESTDIR)$(PREFIX)/bin/quirn

# Applies the committed .clang-format; format-check fails on any file that differs.
format: deps
	tools/format/check --fix

format-check: deps
	tools/format/check

clean:
	rm -rf build
