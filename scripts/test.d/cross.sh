#!/usr/bin/env bash
# The cross stage: builds the programs for Linux on arm64 (preset linux-arm64) and runs their unit
# tests under qemu-aarch64 through ctest; runs them on the generated nodes of
# tests/nodes/make-nodes.py with no terminal and compares every file each run leaves, and what
# quorlist-check --preview --raw prints, with the native build's, byte for byte, and so does the
# arm64 quorlist-watch --once; then makes the arm64 Debian package and checks it. (The Windows
# builds belong to the windows stage.)
# shellcheck source=scripts/lib/stage.sh
source "$(dirname "$0")/../lib/stage.sh"
need_packages cmake:cmake python3:python3 setsid:util-linux dpkg-shlibdeps:dpkg-dev \
  readelf:binutils lintian:lintian systemd-analyze:systemd /bin/kill:procps \
  aarch64-linux-gnu-g++:g++-aarch64-linux-gnu qemu-aarch64:qemu-user \
  /usr/src/googletest/CMakeLists.txt:googletest

build_default quorlist quorlist-check quorlist-watch
build_preset linux-arm64
test_preset linux-arm64 qemu-aarch64

run_native_on_nodes
compare_on_nodes linux-arm64
compare_watcher_on_nodes linux-arm64

# The package is built apart from the tests, as the native package is: only the program's own
# sources.
start=$(now_ms)
package_build=$(preset_dir linux-arm64)-package
build_preset linux-arm64 -B "$package_build" -DQUORLIST_TESTS=OFF
package_and_check "$package_build" arm64
check "arm64 package ($(took "$start"))"
