# Thin wrapper over the CMake presets, so the README's commands stay short.
.PHONY: all deps build test demo bench fuzz format clean

all: build

deps:
	bash scripts/install-deps.sh

build: deps
	cmake --preset dev >/dev/null
	cmake --build --preset dev

test: build
	ctest --preset dev

release: deps
	cmake --preset release >/dev/null
	cmake --build --preset release

demo: release
	bash scripts/demo.sh build/release/vlgen

bench: release
	bash bench/run.sh build/release/vlgen

# Builds the libFuzzer targets; tests/fuzz/README.md says how to run them.
fuzz:
	bash scripts/install-deps.sh --fuzz
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz

format:
	find src tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
