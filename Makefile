# make run   installs what is missing, builds and starts Brevallo (ARGS="--simulated-phone DIR" to try without a phone)
# make test  installs what is missing, builds and runs every test headless
BUILD ?= build
JOBS ?= $(shell nproc)
ARGS ?=
# CI (any non-empty $CI) builds with warnings as errors; a build tree made without it is switched on too.
CMAKE_ARGS = -DCMAKE_BUILD_TYPE=RelWithDebInfo $(if $(CI),-DBREVALLO_WERROR=ON)

.PHONY: run test deps configure build format

run: build
	./$(BUILD)/bin/brevallo $(ARGS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy ctest --output-on-failure -j $(JOBS)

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
