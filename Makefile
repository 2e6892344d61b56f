# The whole set-up, build and test of the installer. See README.md.
BUILD ?= build
JOBS ?= $(shell nproc)

# Build options reach CMake only when given on the command line or in the environment; once
# given, they stay in the build tree's cache.
OPTIONS := PAYLOAD_DIR PAYLOAD_ARCHIVE STATS_URL SKIN_DIR PRODUCT_VERSION
CMAKE_ARGS := $(foreach o,$(OPTIONS),$(if $(filter command line environment,$(origin $(o))),"-D$(o)=$($(o))"))

FUZZ_SECONDS ?= 60
FUZZ_SMOKE_SECONDS ?= 5

.PHONY: all build host deps configure test demo bench bench-scale fuzz stamp sign wizard bench-wizard skin-images clean

all: build

host:
	scripts/host-setup.sh

deps: host
	scripts/deps/build.sh $(abspath $(BUILD))/deps.cmake

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-i686.cmake \
	  -DQUILLO_DEPS_FILE=$(abspath $(BUILD))/deps.cmake $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Every test runs as on a Western system (code page 1252) and again as on a Chinese one (936):
# Wine takes the system code page from the locale it runs in.
test: build
	LC_ALL=C.UTF-8 JOBS=$(JOBS) scripts/run-tests.sh $(BUILD)
	LC_ALL=zh_CN.UTF-8 JOBS=$(JOBS) scripts/run-tests.sh $(BUILD)
	scripts/fuzz.sh $(BUILD)/fuzz $(FUZZ_SMOKE_SECONDS)

fuzz: host
	scripts/fuzz.sh $(BUILD)/fuzz $(FUZZ_SECONDS)

# Only what the demo runs: the installer built with the loopback statistics address and the
# receiver that listens for its report (not every test program).
demo: configure
	cmake --build $(BUILD) -j $(JOBS) --target demo_report_receiver
	scripts/demo.sh $(BUILD)

# Our silent install against 7zr.exe and an NSIS installer of the same files; prints the ratios.
bench: build
	bench/run.sh $(BUILD)
	scripts/wizard/first_paint_bench.sh $(BUILD)

# The whole install against 7zr.exe as the payload grows (500 MB and 1 GB; BENCH_SCALE_SIZES
# names others): time, peak working set and peak private memory. Slow, and several GB of disk.
bench-scale: build
	bench/scale.sh $(BUILD)

# The wizard on a virtual display, driven through its pages; screenshots in $(BUILD)/wizard.
# Every display scale the skin is checked at, unless WIZARD_SCALE names one.
WIZARD_SCALES ?= $(or $(WIZARD_SCALE),100 125 150 175 200)

wizard: build
	for scale in $(WIZARD_SCALES); do WIZARD_SCALE=$$scale scripts/wizard/screenshots.sh $(BUILD) || exit 1; done

# Start-up speed of the wizard: setup.exe started to its first painted window (goal: 0.5 s).
bench-wizard: build
	scripts/wizard/first_paint_bench.sh $(BUILD)

# Redraws the product skin's images (skin/img) and the program's icon from their drawing script.
skin-images:
	python3 scripts/skin/draw_images.py skin resources/setup.ico

# The signing values reach the tools through the environment, so the password never shows on a
# command line. A time stamp is added only when TIMESTAMP_URL names a service.
sign stamp: export QUILLO_SIGN_CERT = $(CERT)
sign stamp: export QUILLO_SIGN_PASS = $(PASS)
sign stamp: export QUILLO_SIGN_TIMESTAMP_URL = $(TIMESTAMP_URL)

# A copy of the installer for one distribution channel: make stamp CHANNEL=abcd [SETUP=...] [OUT=...]
# [CERT=<file.pfx> [PASS=...]]. A signed installer is stamped in its signature, without its key;
# with CERT the stamp goes into the resource marker and the copy is signed again.
# The values reach the tool through the environment, so no character of an id is read by the shell.
SETUP ?= $(BUILD)/bin/setup.exe
stamp: export QUILLO_STAMP_CHANNEL = $(CHANNEL)
stamp: export QUILLO_STAMP_SETUP = $(SETUP)
stamp: export QUILLO_STAMP_OUT = $(OUT)
# The default input is built first; an installer given with SETUP is taken as it is.
stamp: $(if $(filter file,$(origin SETUP)),build) $(if $(CERT),host)
	@[ -n "$$QUILLO_STAMP_CHANNEL" ] || { echo "usage: make stamp CHANNEL=<id> [SETUP=$(SETUP)] [OUT=<file>] [CERT=<file.pfx> [PASS=<password>]]" >&2; exit 2; }
	python3 scripts/stamp-channel.py "$$QUILLO_STAMP_CHANNEL" "$$QUILLO_STAMP_SETUP" $${QUILLO_STAMP_OUT:+"$$QUILLO_STAMP_OUT"}

# A signed copy of the installer: make sign CERT=<file.pfx> [PASS=...] [SETUP=...] [OUT=...] [TIMESTAMP_URL=...]
sign: export QUILLO_SIGN_SETUP = $(SETUP)
sign: export QUILLO_SIGN_OUT = $(or $(OUT),$(BUILD)/bin/setup-signed.exe)
sign: $(if $(filter file,$(origin SETUP)),build) host
	@[ -n "$$QUILLO_SIGN_CERT" ] || { echo "usage: make sign CERT=<file.pfx> [PASS=<password>] [SETUP=$(SETUP)] [OUT=$(BUILD)/bin/setup-signed.exe] [TIMESTAMP_URL=<url>]" >&2; exit 2; }
	python3 scripts/sign-setup.py "$$QUILLO_SIGN_CERT" "$$QUILLO_SIGN_SETUP" "$$QUILLO_SIGN_OUT"

clean:
	rm -rf $(BUILD)
