# Thin wrappers around CMake: `make`, `make run`, `make test`, `make install`, `make package`.
PRESET   ?= default
# The preset's build folder, as CMakePresets.json names them: build/ for the default one,
# build-<preset>/ for the others.
BUILD    := build$(if $(filter-out default,$(PRESET)),-$(PRESET))
WERROR   := $(if $(filter true 1 yes,$(CI)),ON,OFF)
PREFIX   ?= /usr/local
# Tests run side by side, one per core; the kernel guests and the package build hold locks
# and cores of their own (tests/kernel, tests/packaging).
JOBS     ?= $(shell nproc)

.PHONY: all deps configure build run test sanitize-test install package clean

all: build

deps:
	@scripts/install-deps

configure:
	@cmake --preset $(PRESET) -DKS_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build --preset $(PRESET)

# Without a floppy drive A, drive A is the build's demo disk (scripts/run-window).
run: deps build
	@scripts/run-window $(BUILD)

test: deps build
	@ctest --preset $(PRESET) --parallel $(JOBS)

sanitize-test: deps
	@$(MAKE) --no-print-directory PRESET=sanitize test

# DESTDIR, when set, is honoured by cmake --install as a staging root.
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# dpkg-buildpackage from debian/ in a copy of the tree, then lintian (packaging/build-package).
package: deps
	@packaging/build-package $(BUILD)/package

clean:
	@rm -rf build build-sanitize
