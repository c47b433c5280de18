# Entry points: make (build), make run (open the demo base), make test, make bench, make fuzz.
BUILD      ?= build
GENERATOR  ?= Ninja
PACKAGES   := cmake ninja-build g++ libncurses-dev libgtest-dev tmux
FUZZ_PACKAGES := clang libclang-rt-14-dev
DEMO_DIR   := $(BUILD)/demo

.PHONY: all build run test bench fuzz asan format clean deps fuzz-deps

all: build

# Installs what is missing when we are root, otherwise prints the exact apt-get line and stops.
define need_packages
	@missing=""; for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "installing:$$missing"; \
	    DEBIAN_FRONTEND=noninteractive apt-get update -qq && \
	    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing >/dev/null || exit 1; \
	  else \
	    echo "missing packages; run:"; echo "  sudo apt-get install -y$$missing"; exit 1; \
	  fi; \
	fi
endef

deps:
	$(call need_packages,$(PACKAGES))

fuzz-deps:
	$(call need_packages,$(PACKAGES) $(FUZZ_PACKAGES))

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD)

# The demo base is rebuilt from its description each time, so a session never sees stale files.
run: build
	@rm -rf $(DEMO_DIR) && mkdir -p $(DEMO_DIR)
	$(BUILD)/veyomr-mkbase demo/demo-base.txt $(DEMO_DIR)
	cd $(DEMO_DIR) && ../veyomr

test: build
	cd $(BUILD) && ctest --output-on-failure -j$$(nproc)

bench: build
	@bash bench/run.sh $(BUILD)

asan: deps
	cmake -S . -B $(BUILD)-asan -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DVEYOMR_SANITIZE=ON
	cmake --build $(BUILD)-asan
	cd $(BUILD)-asan && ctest --output-on-failure -j$$(nproc)

fuzz: fuzz-deps
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DVEYOMR_FUZZ=ON -DBUILD_TESTING=OFF
	cmake --build $(BUILD)-fuzz
	@bash tests/fuzz/run.sh $(BUILD)-fuzz $${FUZZ_SECONDS:-30}

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-fuzz
