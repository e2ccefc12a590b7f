# Two entry points on a fresh Debian 12 machine:
#   make run   installs what is missing, builds, starts the program
#   make test  installs what is missing, builds, runs every suite
.PHONY: setup web build run paquet test test-paquet test-cpp test-asan test-types test-web test-e2e test-webkit test-fenetre test-fuzz bench format tidy

JOBS ?= $(shell nproc)

setup:
	./scripts/preparer.sh

web: setup
	npm run build

build: web
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	ln -sf release/kelvo-dubri build/kelvo-dubri

run: build
	./build/kelvo-dubri

test: build
	$(MAKE) -k --no-print-directory test-cpp test-types test-web test-e2e test-webkit test-fenetre test-paquet test-asan test-fuzz

test-cpp:
	ctest --preset release -j $(JOBS)

test-asan:
	cmake --preset asan-ubsan
	cmake --build --preset asan-ubsan -j $(JOBS)
	ctest --preset asan-ubsan -j $(JOBS)

# The interface's types, checked with the same settings the editor uses.
test-types:
	npx tsc --noEmit -p tsconfig.json

test-web:
	npx vitest run

test-e2e:
	node --test --test-concurrency=1 e2e/

# The main flows in WebKitGTK, the desktop window's engine: MiniBrowser driven through
# WebKitWebDriver under Xvfb, within a time bound, the driver and the browser killed at the end.
test-webkit:
	./e2e/webkit/lancer.sh

test-fenetre:
	./scripts/fumee-fenetre.sh

# The Debian package of the release build, written to build/deb/.
paquet: build
	cpack --config build/release/CPackConfig.cmake -B build/deb

# A package built from the release build, unpacked into a throw-away root, its desktop entry
# and icon checked, its program started without a window and its page fetched once.
test-paquet:
	KELVO_CONSTRUCTION=build/release ./scripts/verifier-paquet.sh

# The readers of requests and backup files under libFuzzer (clang, ASan, UBSan) in build/fuzz:
# every seed of outils/fuzz/corpus/, then FUZZ_RUNS inputs per target from a fixed seed.
test-fuzz:
	JOBS=$(JOBS) ./outils/fuzz/lancer.sh build/fuzz

bench: build
	./build/release/outils/bancs_store
	./build/release/outils/bancs_stock
	./build/release/outils/bancs_vente
	./build/release/outils/bancs_achats
	./build/release/outils/bancs_finances

format:
	git ls-files '*.cpp' '*.hpp' | xargs clang-format -i

tidy:
	git ls-files '*.cpp' | xargs clang-tidy -p build/release
