# The two commands of the README: `make run` and `make test`.
# JOBS bounds the build and the tests alike (`make test JOBS=6` on a shared machine).
JOBS ?= $(shell nproc)

.PHONY: run test test-default test-asan test-tsan format-check deps package

deps:
	@bash scripts/install-deps.sh

# The window of the desktop menu: its series in the user's data folder, and
# started from the home folder, so nothing is written into the repository.
# The files cmake --install takes (man page, completion, icons) are built
# with the program, so installing works after either command.
run: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS) --target vantrel vantrel_install_files
	cd "$$HOME" && "$(CURDIR)/build/default/app/vantrel" --user-series

# The Debian package: build/default/vantrel_VERSION-1_amd64.deb, for
# `sudo apt install ./build/default/vantrel_*.deb`.
package: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS) --target vantrel vantrel_install_files
	cd build/default && cpack -G DEB

test: deps format-check test-default test-asan test-tsan

# The checked-in .clang-format decides; a file that differs fails the run.
format-check:
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

test-default:
	cmake --preset default
	cmake --build --preset default -j $(JOBS)
	ctest --preset default -j $(JOBS)

test-asan:
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# The parallel page workers and the series' stores under the thread sanitizer.
test-tsan:
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(JOBS)
