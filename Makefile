# Two entry points: `make test` (set-up, both configurations, every test) and `make demo`.
JOBS ?= $(shell n=$$(nproc); [ $$n -gt 8 ] && n=8; echo $$n)
BUILD ?= build
# ccache, when the machine has it, only speeds up rebuilds; the build does not need it.
LAUNCHER := $(if $(shell command -v ccache 2>/dev/null),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

.PHONY: setup test demo release asan tsan bench fuzz install-check clean

setup:
	@bash scripts/setup.sh

$(BUILD)/release/CMakeCache.txt:
	cmake -S . -B $(BUILD)/release -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LAUNCHER)

# The sanitizer build uses clang (the release build GCC), so that both compilers keep the code
# warning-free without a third build.
SAN_CXX ?= clang++-14

release: setup $(BUILD)/release/CMakeCache.txt
	cmake --build $(BUILD)/release -j $(JOBS)

asan: setup
	@grep -qs '^CMAKE_CXX_COMPILER:.*=.*$(SAN_CXX)$$' $(BUILD)/asan/CMakeCache.txt || { rm -rf $(BUILD)/asan && \
	  cmake -S . -B $(BUILD)/asan -DCMAKE_BUILD_TYPE=Debug -DKORVA_SANITIZE=ON -DKORVA_BUILD_BENCH=OFF \
	    -DCMAKE_CXX_COMPILER=$(SAN_CXX) $(LAUNCHER); }
	cmake --build $(BUILD)/asan -j $(JOBS)

test: release asan
	ctest --test-dir $(BUILD)/release --output-on-failure -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  ctest --test-dir $(BUILD)/asan --output-on-failure -j $(JOBS)
	@bash scripts/check_install.sh $(BUILD)/release

# Installs the release build into a temporary prefix and builds a host against it.
install-check: release
	@bash scripts/check_install.sh $(BUILD)/release

tsan: setup
	cmake -S . -B $(BUILD)/tsan -DCMAKE_BUILD_TYPE=Debug -DKORVA_TSAN=ON -DKORVA_BUILD_BENCH=OFF $(LAUNCHER)
	cmake --build $(BUILD)/tsan -j $(JOBS)
	ctest --test-dir $(BUILD)/tsan --output-on-failure -j $(JOBS)

bench: release
	@for b in $(BUILD)/release/bench_*; do [ -x "$$b" ] && "$$b"; done

# Builds the fuzz targets of fuzz/ with clang's libFuzzer and runs each for FUZZ_SECONDS.
FUZZ_SECONDS ?= 30
fuzz:
	@bash scripts/fuzz.sh $(BUILD)/fuzz $(FUZZ_SECONDS) $(JOBS)

# The main job: the published build-up of examples/ matched at the match point of examples/README.md,
# by the korva-match of a build of the program alone (no tests, no benchmarks).
demo:
	@bash scripts/setup.sh demo
	@[ -f $(BUILD)/demo/CMakeCache.txt ] || cmake -S . -B $(BUILD)/demo -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKORVA_BUILD_TESTS=OFF -DKORVA_BUILD_BENCH=OFF $(LAUNCHER)
	cmake --build $(BUILD)/demo --target korva-match -j $(JOBS)
	$(BUILD)/demo/korva-match examples/Bourdet_1983_2.csv --ini examples/Bourdet_1983_2.ini \
	  --pressure-match 0.0114 --time-match 12.0 \
	  --reference "k=21.5226 C=0.0770847 S=-3.47859" --png $(BUILD)/demo_match.png

clean:
	rm -rf $(BUILD)
