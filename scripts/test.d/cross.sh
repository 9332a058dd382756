#!/usr/bin/env bash
# Cross checks, run by scripts/test.sh: builds the program for Linux on arm64 (preset
# linux-arm64) and, once the preset exists, for Windows x64 (preset windows-x64); runs each
# build's unit tests under its emulator (qemu-aarch64, wine) through ctest; then runs every
# program on the example node and on the generated nodes of tests/nodes/make-nodes.py (big logs,
# odd headers, dropped carriers, line feeds in records, short last records, sysop and denied
# logons, hostile bytes, the whole-run fuzz corpus, nodes that fail) with no terminal, and
# compares every file each run leaves in its node, bulletins first of all, byte for byte with
# the native build's; runs each build's quorlist-check --preview --raw on fresh copies of the
# same nodes (nothing changed, the same bytes everywhere, the bulletin the run writes). Also
# makes the arm64 Debian package and checks it.
# Usage: cross.sh REPO_ROOT [NATIVE_BUILD_DIR]   (NATIVE_BUILD_DIR: REPO_ROOT/build by default)
set -euo pipefail
root=$(cd "${1:?usage: $0 REPO_ROOT [NATIVE_BUILD_DIR]}" && pwd)
native_build=${2:-$root/build}
jobs=$(nproc)
work=$(mktemp -d)
trap 'end_wine_servers; rm -rf "$work"' EXIT
# shellcheck source=scripts/lib/need-packages.sh
source "$root/scripts/lib/need-packages.sh"
# shellcheck source=scripts/lib/package-checks.sh
source "$root/scripts/lib/package-checks.sh"

stage=cross
# shellcheck source=scripts/lib/stage.sh
source "$root/scripts/lib/stage.sh"

has_preset() { (cd "$root" && cmake --list-presets 2>/dev/null) | grep -q "\"$1\""; }

targets=(linux-arm64)
need_packages cmake:cmake python3:python3 setsid:util-linux dpkg-shlibdeps:dpkg-dev \
  readelf:binutils lintian:lintian \
  aarch64-linux-gnu-g++:g++-aarch64-linux-gnu qemu-aarch64:qemu-user \
  /usr/src/googletest/CMakeLists.txt:googletest
if has_preset windows-x64; then
  targets+=(windows-x64)
  need_packages x86_64-w64-mingw32-g++-posix:g++-mingw-w64-x86-64-posix wine:wine \
    /usr/lib/wine/wine64:wine64
fi

# The emulator a target's programs run under, as words before the program: the same as ctest
# uses for the unit tests (for wine, the prefix in the build directory, and quiet).
runner_of() {
  case $1 in
    linux-arm64) echo "qemu-aarch64 -L /usr/aarch64-linux-gnu" ;;
    windows-x64) echo "env WINEDEBUG=-all WINEPREFIX=$root/build-$1/wineprefix /usr/lib/wine/wine64" ;;
  esac
}
emulator_of() { case $1 in linux-*) echo qemu-aarch64 ;; windows-*) echo wine64 ;; esac; }

# Wine's server ends a few seconds after its last program; a program that starts just as it
# ends can fail to reach it, with nothing on its output. While the nodes run, one server per
# prefix is kept alive, and it is ended with the stage.
wine_prefixes=()
keep_wine_server() {
  case $1 in windows-*) ;; *) return 0 ;; esac
  local prefix=$root/build-$1/wineprefix
  WINEDEBUG=-all WINEPREFIX=$prefix /usr/lib/wine/wineserver64 -p >/dev/null 2>&1 || true
  wine_prefixes+=("$prefix")
}
end_wine_servers() {
  local prefix
  for prefix in "${wine_prefixes[@]}"; do
    WINEPREFIX=$prefix /usr/lib/wine/wineserver64 -k >/dev/null 2>&1 || true
  done
}
program_of() {
  local build=$root/build-$1 name=${2:-quorlist}
  if [ -f "$build/$name.exe" ]; then echo "$build/$name.exe"; else echo "$build/$name"; fi
}

# --- the native program the others are compared with ------------------------------------------
if [ ! -x "$native_build/quorlist" ] || [ ! -x "$native_build/quorlist-check" ]; then
  cmake -S "$root" -B "$native_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORLIST_WERROR=ON \
    >/dev/null
  cmake --build "$native_build" -j "$jobs" --target quorlist quorlist-check >/dev/null
fi

# --- cross builds and their unit tests under the emulators ------------------------------------
for target in "${targets[@]}"; do
  start=$(now_ms)
  (cd "$root" && cmake --preset "$target" -DQUORLIST_WERROR=ON) >"$work/configure-$target.log" ||
    { cat "$work/configure-$target.log" >&2; fail "configuring $target failed"; }
  cmake --build "$root/build-$target" -j "$jobs" >"$work/build-$target.log" 2>&1 ||
    { tail -n 40 "$work/build-$target.log" >&2; fail "building $target failed"; }
  check "$target built ($(took "$start"))"
  start=$(now_ms)
  ctest --test-dir "$root/build-$target" -j "$jobs" --timeout 300 --output-on-failure \
    >"$work/ctest-$target.log" 2>&1 || { tail -n 60 "$work/ctest-$target.log" >&2
    fail "unit tests of $target failed under $(emulator_of "$target")"; }
  check "$target: $(grep -o '[0-9]*% tests passed.*' "$work/ctest-$target.log" | head -1)" \
    "under $(emulator_of "$target") ($(took "$start"))"
done

# --- whole runs on the same nodes -------------------------------------------------------------
python3 "$root/tests/nodes/make-nodes.py" "$root" "$work/nodes"
mapfile -t nodes < <(cd "$work/nodes" && ls)
printf '  %d nodes generated\n' "${#nodes[@]}"

# Runs PROGRAM (after the runner's words) as `quorlist 1` in a copy of every node under
# OUT_DIR, without a terminal, several nodes at a time. Each node's exit status, standard
# output and standard error go to OUT_DIR.status/<node>, OUT_DIR.out/<node> and
# OUT_DIR.err/<node>.
run_nodes() {
  local out=$1
  shift
  cp -R "$work/nodes" "$out"
  mkdir -p "$out.status" "$out.out" "$out.err"
  export -f run_node
  printf '%s\n' "${nodes[@]}" | xargs -P "$jobs" -I{} bash -c 'run_node "$@"' _ "$out" {} "$@"
}
run_node() {
  local out=$1 node=$2 status=0
  shift 2
  (cd "$out/$node" && setsid -w "$@" 1 </dev/null >"$out.out/$node" 2>"$out.err/$node") ||
    status=$?
  echo "$status" >"$out.status/$node"
}

start=$(now_ms)
run_nodes "$work/native" "$native_build/quorlist"
for node in "${nodes[@]}"; do
  [ "$(cat "$work/native.status/$node")" = 0 ] ||
    fail "native run on node $node failed: $(head -c 500 "$work/native.err/$node")"
done
check "native runs ($(took "$start"))"
for target in "${targets[@]}"; do
  keep_wine_server "$target"
done
for target in "${targets[@]}"; do
  start=$(now_ms)
  # shellcheck disable=SC2046  # the runner is words
  run_nodes "$work/$target" $(runner_of "$target") "$(program_of "$target")"
  for node in "${nodes[@]}"; do
    [ "$(cat "$work/$target.status/$node")" = 0 ] ||
      fail "$target on node $node: exit status $(cat "$work/$target.status/$node"):" \
        "$(head -c 500 "$work/$target.err/$node")"
    [ ! -s "$work/$target.out/$node" ] || fail "$target on node $node wrote to standard output"
  done
  if ! diff -r "$work/native" "$work/$target" >"$work/diff-$target" 2>&1; then
    head -n 20 "$work/diff-$target" >&2
    fail "$target left other files than the native build"
  fi
  check "$target: every file of the ${#nodes[@]} nodes the same as native, byte for byte" \
    "($(took "$start"))"
done

# --- quorlist-check on the same nodes ---------------------------------------------------------
# Each build's `quorlist-check --preview --raw 1` on a fresh copy of every node: it leaves the
# copy exactly as it was, prints the same bytes as the native check, and where it prints a
# bulletin, that is a file the native run left in the node, byte for byte.
start=$(now_ms)
run_nodes "$work/check-native" "$native_build/quorlist-check" --preview --raw
diff -r "$work/nodes" "$work/check-native" >"$work/diff-check-native" 2>&1 ||
  { head -n 20 "$work/diff-check-native" >&2; fail "the native check changed a node"; }
for node in "${nodes[@]}"; do
  preview=$work/check-native.out/$node
  [ -s "$preview" ] || continue
  found=no
  while IFS= read -r -d '' file; do
    if cmp -s "$preview" "$file"; then found=yes; fi
  done < <(find "$work/native/$node" -type f -print0)
  [ "$found" = yes ] || fail "the native check's preview of node $node is no file the run wrote"
done
for target in "${targets[@]}"; do
  # shellcheck disable=SC2046  # the runner is words
  run_nodes "$work/check-$target" $(runner_of "$target") "$(program_of "$target" quorlist-check)" \
    --preview --raw
  diff -r "$work/nodes" "$work/check-$target" >"$work/diff-check-$target" 2>&1 ||
    { head -n 20 "$work/diff-check-$target" >&2; fail "the $target check changed a node"; }
  if ! diff -r "$work/check-native.out" "$work/check-$target.out" >"$work/diff-check-$target" 2>&1
  then
    head -n 20 "$work/diff-check-$target" >&2
    for node in "${nodes[@]}"; do
      cmp -s "$work/check-native.out/$node" "$work/check-$target.out/$node" ||
        printf '%s: status %s (native %s), standard error:\n%s\n' "$node" \
          "$(cat "$work/check-$target.status/$node")" "$(cat "$work/check-native.status/$node")" \
          "$(head -c 800 "$work/check-$target.err/$node")" >&2
    done
    fail "the $target check previews otherwise"
  fi
done
check "quorlist-check --preview --raw on every node: nothing changed, the bulletin the run" \
  "writes, the same on every build ($(took "$start"))"

# --- the arm64 Debian package -----------------------------------------------------------------
# Built apart from the tests, as the native package is: only the program's own sources.
start=$(now_ms)
package_build=$root/build-linux-arm64-package
(cd "$root" && cmake --preset linux-arm64 -B "$package_build" -DQUORLIST_TESTS=OFF \
  -DQUORLIST_WERROR=ON) >/dev/null
cmake --build "$package_build" -j "$jobs" >/dev/null
package_and_check "$package_build" arm64
check "arm64 package ($(took "$start"))"
