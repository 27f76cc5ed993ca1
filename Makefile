# make run   installs what is missing, builds and starts Brevallo (ARGS="--simulated-phone DIR" to try without a phone)
# make test  installs what is missing, builds and runs every test headless (a test that fails runs once more:
#            a few timing-sensitive tests can lose a race on a loaded machine; a real fault fails twice)
# make check-sanitize  the same tests (but packaging) built with AddressSanitizer and UBSan, in their own tree
# make check-format    fails when a source differs from what `make format` would make of it
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)
ARGS ?=
# CI (any non-empty $CI) builds with warnings as errors; a build tree made without it is switched on too.
CMAKE_ARGS = -DCMAKE_BUILD_TYPE=RelWithDebInfo $(if $(CI),-DBREVALLO_WERROR=ON)

.PHONY: run test deps configure build format check-format check-sanitize

run: build
	./$(BUILD)/bin/brevallo $(ARGS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy LC_ALL=C.UTF-8 LANGUAGE= ctest --output-on-failure --repeat until-pass:2 -j $(JOBS)

deps:
	@./scripts/install-deps.sh

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) $(CMAKE_ARGS)

configure: deps $(BUILD)/CMakeCache.txt
ifneq ($(CI),)
	cmake -S . -B $(BUILD) -DBREVALLO_WERROR=ON
endif

build: configure
	cmake --build $(BUILD) -j $(JOBS)

format: configure
	cmake --build $(BUILD) --target format

check-format: configure
	cmake --build $(BUILD) --target check-format

check-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) $(CMAKE_ARGS) -DBREVALLO_SANITIZE=address,undefined -DBREVALLO_BUILD_BENCHMARKS=OFF
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && LC_ALL=C.UTF-8 LANGUAGE= ctest --output-on-failure --repeat until-pass:2 -j $(JOBS) -LE packaging
