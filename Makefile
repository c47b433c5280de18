# Entry points: make (build), make run (open the demo base), make test, make bench, make fuzz,
# make install / make uninstall, make deb.
BUILD      ?= build
GENERATOR  ?= Ninja
# groff-base and man-db check the manual pages in the tests; mutt, notmuch, mblaze, chromium,
# tidy, jq and sqlite3 are the real clients that read what veyomr-export writes, and so are
# Python's sqlite3 module, of the python3 that clang-format brings, and python3-feedparser, which
# reads the site's feeds. libsqlite3-dev builds the database export, libcctz-dev the mail dates'
# time zones, which tzdata holds, and libxxhash-dev the digests of a site's record of its pages.
# The Nu HTML checker checks the site's pages: its jar comes from the npm registry (VNU_VERSION,
# into $(BUILD)/npm), run by Debian's Java.
PACKAGES   := cmake ninja-build g++ libncurses-dev libsqlite3-dev libcctz-dev tzdata libxxhash-dev \
              libgtest-dev tmux clang libclang-rt-14-dev clang-format clang-tidy groff-base man-db \
              nlohmann-json3-dev mutt notmuch mblaze chromium tidy jq sqlite3 python3-feedparser \
              default-jre-headless
# What `make deb` needs beyond the build: dpkg-shlibdeps works out the package's dependencies
# from the libraries its programs load (found with file), and lintian checks the package.
DEB_PACKAGES := dpkg-dev file lintian
VNU_VERSION := 26.10.12
VNU_JAR    := $(BUILD)/npm/node_modules/vnu-jar/build/dist/vnu.jar
PREFIX     ?= /usr/local
DESTDIR    ?=
# make install keeps its own record of what it put where: the install test and CPack install
# from the same tree and overwrite CMake's install_manifest.txt. The install test names a record
# of its own on the command line, so a real install's stays.
INSTALLED  := $(BUILD)/installed-files.txt
# Seconds each fuzz target runs: briefly in `make test`, longer with `make fuzz`.
TEST_FUZZ_SECONDS ?= 5
DEMO_DIR   := $(BUILD)/demo

.PHONY: all build run test bench soak fuzz fuzz-build asan asan-build format lint clean deps \
        install uninstall deb npm-package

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

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD)

# The demo base is rebuilt from its description each time, so a session never sees stale files.
run: build
	@rm -rf $(DEMO_DIR) && mkdir -p $(DEMO_DIR)
	$(BUILD)/veyomr-mkbase demo/demo-base.txt $(DEMO_DIR)
	cd $(DEMO_DIR) && ../veyomr

# Every test runs twice, plainly and under the sanitizers, each decoder is fuzzed a while, and
# the Debian package is built and checked.
test: build asan-build fuzz-build lint $(VNU_JAR)
	cd $(BUILD) && VEYOMR_VNU_JAR=$(abspath $(VNU_JAR)) ctest --output-on-failure -j$$(nproc)
	cd $(BUILD)-asan && VEYOMR_VNU_JAR=$(abspath $(VNU_JAR)) ctest --output-on-failure -j$$(nproc)
	@bash tests/fuzz/run.sh $(BUILD)-fuzz $(TEST_FUZZ_SECONDS)
	$(MAKE) --no-print-directory deb

# The Nu HTML checker's jar, as the npm registry has it (its own download script is not run);
# Debian's npm is installed for it where no npm is there.
$(VNU_JAR): | deps
	@command -v npm >/dev/null || $(MAKE) --no-print-directory npm-package
	npm install --no-audit --no-fund --ignore-scripts --prefix $(BUILD)/npm vnu-jar@$(VNU_VERSION)

npm-package:
	$(call need_packages,npm)

# The committed style over every source, and clang-tidy's committed checks over the program's
# own code; any finding fails. The tests are left to the compiler's warnings and the sanitizers,
# which keeps make test inside its time on two cores.
lint: build
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')
	git ls-files '*.cpp' | grep -v '^tests/' | \
	  xargs -P $$(nproc) -n 8 clang-tidy -p $(BUILD) --quiet --warnings-as-errors='*' 2>/dev/null

# A value as one word of the shell, whatever its bytes: in single quotes, each quote as '\''.
shell_word = '$(subst ','\'',$(1))'

# make install PREFIX=/usr/local DESTDIR=
install: build
	DESTDIR=$(call shell_word,$(DESTDIR)) sh packaging/install.sh $(call shell_word,$(BUILD)) \
	  $(call shell_word,$(PREFIX)) $(call shell_word,$(INSTALLED))

uninstall:
	@sh packaging/uninstall.sh $(call shell_word,$(INSTALLED))

# The package lands in $(BUILD) as veyomr_VERSION_ARCH.deb; lintian fails it on any error or
# warning.
deb: build
	$(call need_packages,$(DEB_PACKAGES))
	rm -f $(BUILD)/veyomr_*.deb
	cd $(BUILD) && cpack -G DEB
	lintian --fail-on error,warning --info $(BUILD)/veyomr_*.deb

# The random-key soak alone, for as long as asked: make soak SECONDS=600
soak: build
	VEYOMR_SOAK_SECONDS=$(or $(SECONDS),60) $(BUILD)/tests/veyomr_tests --gtest_filter='Soak.*'

bench: build
	@bash bench/run.sh $(BUILD)

$(BUILD)-asan/build.ninja: | deps
	cmake -S . -B $(BUILD)-asan -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DVEYOMR_SANITIZE=ON

asan-build: deps $(BUILD)-asan/build.ninja
	cmake --build $(BUILD)-asan

asan: asan-build
	cd $(BUILD)-asan && ctest --output-on-failure -j$$(nproc)

$(BUILD)-fuzz/build.ninja: | deps
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DVEYOMR_FUZZ=ON -DBUILD_TESTING=OFF

fuzz-build: deps $(BUILD)-fuzz/build.ninja
	cmake --build $(BUILD)-fuzz

fuzz: fuzz-build
	@bash tests/fuzz/run.sh $(BUILD)-fuzz $${FUZZ_SECONDS:-30}

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-fuzz
