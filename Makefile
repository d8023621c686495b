# The two commands of the README: `make run` and `make test`.
# JOBS bounds the build and the tests alike (`make test JOBS=6` on a shared machine).
JOBS ?= $(shell nproc)

.PHONY: run test test-default test-asan test-tsan format-check deps

deps:
	@bash scripts/install-deps.sh

# The window of the desktop menu: its series in the user's data folder, and
# started from the home folder, so nothing is written into the repository.
run: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS) --target vantrel
	cd "$$HOME" && "$(CURDIR)/build/default/app/vantrel" --user-series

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

# The sheets a run makes on threads and the series' stations under the
# thread sanitizer: only the tests that start no child process, which the
# sanitizer's runtime cannot follow through Qt's clone().
test-tsan:
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS) --target app_runs_print_run app_series_contract app_series_file_series \
		app_series_journal series_helper
	ctest --preset tsan -j $(JOBS)
