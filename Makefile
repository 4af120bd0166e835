# The two commands of the README. Both install what is missing first.
BUILD_TEST ?= build/test
BUILD_RUN ?= build/run
BUILD_PACKAGE ?= build/package
BUILD_WINDOWS ?= build/windows
BUILD_FUZZ ?= build/fuzz
FUZZ_SECONDS ?= 300
JOBS ?= $(shell nproc)

.PHONY: setup test run configure-test build-test build-run package screenshots bench clean format fuzz windows test-windows test-usb

setup:
	@bash scripts/setup.sh

configure-test: setup
	cmake -S . -B $(BUILD_TEST) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFC_SANITIZE=ON -DFC_WERROR=ON -DFC_FIRMWARE_PACKAGE=$(CURDIR)/data/firmware/emulated-dumper.fwpkg

build-test: configure-test
	cmake --build $(BUILD_TEST) -j $(JOBS)

test: build-test
	cd $(BUILD_TEST) && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
		QT_QPA_PLATFORM=offscreen ctest -j $(JOBS) --output-on-failure --timeout 300

build-run: setup
	cmake -S . -B $(BUILD_RUN) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFC_BUILD_TESTS=OFF -DFC_FIRMWARE_PACKAGE=$(CURDIR)/data/firmware/emulated-dumper.fwpkg
	cmake --build $(BUILD_RUN) -j $(JOBS)

run: build-run
	bash scripts/run-demo.sh $(BUILD_RUN)

# The Debian package, from an optimized build without tests and without a
# firmware package (the emulated dumper's must never reach real hardware).
# Its path is the last line printed.
package: setup
	cmake -S . -B $(BUILD_PACKAGE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DFC_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr -DFC_FIRMWARE_PACKAGE=
	cmake --build $(BUILD_PACKAGE) -j $(JOBS)
	@bash scripts/package.sh $(BUILD_PACKAGE)

# The Windows programs, cross-built with MinGW-w64 against a static Qt built
# once per machine (scripts/windows-qt.sh), in $(BUILD_WINDOWS)/dist and zipped
# beside it; no firmware package, as for the Debian package. The zip's path is
# the last line printed.
windows: setup
	bash scripts/windows-build.sh $(BUILD_WINDOWS)

# The release programs and the same programs built with the emulated dumper's
# firmware package, run by Wine against the emulated dumper of the test build
# (scripts/windows-test.sh); the release zip is checked on the way.
test-windows: windows configure-test
	bash scripts/windows-build.sh $(BUILD_WINDOWS) $(CURDIR)/data/firmware/emulated-dumper.fwpkg
	cmake --build $(BUILD_TEST) -j $(JOBS) --target fcdumper-emu
	bash scripts/windows-test.sh $(BUILD_WINDOWS)/test-dist $(BUILD_TEST)/bin $$(ls -t $(BUILD_WINDOWS)/fcdumper-*-windows-x86_64.zip | head -n1)

# The programs against the emulated dumper behind Linux's real USB storage
# path: a Debian kernel boots under QEMU, the dumper is a USB stick whose
# sectors nbdkit serves from the emulator's plugin, and the guest runs the
# host's programs unchanged (scripts/usb-test.sh). The kernel and its initramfs
# are prepared once per machine in /var/cache/fcdumper/usb-vm, with the
# packages they need. The programs and the plugin come from the optimized
# build of `make run` (a software CPU runs the sanitized ones several times
# slower; `make test` runs the sector device under the sanitizers).
test-usb: setup
	bash scripts/usb-vm-image.sh >/dev/null
	cmake -S . -B $(BUILD_RUN) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFC_BUILD_TESTS=OFF -DFC_FIRMWARE_PACKAGE=$(CURDIR)/data/firmware/emulated-dumper.fwpkg
	cmake --build $(BUILD_RUN) -j $(JOBS) --target fcdumper-cli fcdumper-emu nbdkit-fcdumper-plugin mapper_scripts fc_translations
	bash scripts/usb-test.sh $(BUILD_RUN)/bin

# PNGs of the window (English and Japanese) against the emulated dumper, under Xvfb.
screenshots: configure-test
	cmake --build $(BUILD_TEST) -j $(JOBS) --target fcdumper-screenshots
	bash scripts/screenshots.sh $(BUILD_TEST)

# Every libFuzzer target (tests/fuzz) for FUZZ_SECONDS each (default 5 minutes),
# built with clang; prints executions and findings per target.
fuzz: setup
	cmake -S . -B $(BUILD_FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DFC_FUZZ=ON -DFC_BUILD_TESTS=OFF -DFC_FIRMWARE_PACKAGE=$(CURDIR)/data/firmware/emulated-dumper.fwpkg
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzz_all
	bash scripts/fuzz.sh $(BUILD_FUZZ) $(FUZZ_SECONDS)

bench: build-run
	bash bench/dump_vs_dd.sh $(BUILD_RUN)/bin
	bash bench/auto_sizes.sh $(BUILD_RUN)/bin
	bash bench/command_flush.sh $(BUILD_RUN)/bin
	bash bench/startup.sh $(BUILD_RUN)/bin

clean:
	rm -rf build

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i
