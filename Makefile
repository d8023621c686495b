# The two commands of the README: `make run` and `make test`.
JOBS ?= $(shell nproc)

.PHONY: run test test-default test-asan format-check deps

deps:
	@bash scripts/install-deps.sh

run: deps
	cmake --preset default
	cmake --build --preset default --target vantrel
	cd "$(CURDIR)" && ./build/default/app/vantrel

test: deps format-check test-default test-asan

# The checked-in .clang-format decides; a file that differs fails the run.
format-check:
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

test-default:
	cmake --preset default
	cmake --build --preset default
	ctest --preset default -j $(JOBS)

test-asan:
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan -j $(JOBS)
