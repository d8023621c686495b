# The two commands of the README: `make run` and `make test`.
JOBS ?= $(shell nproc)

.PHONY: run test test-default test-asan deps

deps:
	@bash scripts/install-deps.sh

run: deps
	cmake --preset default
	cmake --build --preset default --target vantrel
	cd "$(CURDIR)" && ./build/default/app/vantrel

test: deps test-default test-asan

test-default:
	cmake --preset default
	cmake --build --preset default
	ctest --preset default -j $(JOBS)

test-asan:
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan -j $(JOBS)
