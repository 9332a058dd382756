# shellcheck shell=bash
# shellcheck disable=SC2154  # root, work and jobs are set by scripts/lib/stage.sh
# The builds of the test command, each by a preset of CMakePresets.json and each with warnings
# as errors, and the words that run a build's programs. Sourced by scripts/lib/stage.sh; uses its
# root, work, jobs, fail, check and clock.

# The build directory of PRESET, as CMakePresets.json names it.
preset_dir() {
  if [ "$1" = default ]; then echo "$root/build"; else echo "$root/build-$1"; fi
}

# build_preset PRESET [CMAKE_ARGUMENT...] [-- TARGET...]: configures PRESET (in its own
# directory, or in the one a `-B DIR` argument names) and builds all of it, or only the TARGETs.
# The output goes to logs in $work; a failure shows their end.
build_preset() {
  local preset=$1 arguments=() only=() dir start log
  shift
  dir=$(preset_dir "$preset")
  while (($#)); do
    case $1 in
      --) shift; only=("$@"); break ;;
      -B) dir=$2; arguments+=("$1" "$2"); shift ;;
      *) arguments+=("$1") ;;
    esac
    shift
  done
  log=$work/build-$(basename "$dir").log
  start=$(now_ms)
  cmake --preset "$preset" -DQUORLIST_WERROR=ON "${arguments[@]}" >"$log" 2>&1 ||
    { cat "$log" >&2; fail "configuring $preset failed"; }
  cmake --build "$dir" -j "$jobs" ${only[0]+--target "${only[@]}"} >>"$log" 2>&1 ||
    { grep -B 2 -A 20 -m 5 'error' "$log" >&2 || tail -n 60 "$log" >&2; fail "building $preset failed"; }
  [ "$dir" = "$(preset_dir "$preset")" ] || preset="$preset in $(basename "$dir")"
  check "$preset built${only[0]+ (${only[*]})} ($(took "$start"))"
}

# The build of preset default: GCC, every target, or only the TARGETs given. The builds of
# other systems compare their programs with this one's.
build_default() { build_preset default -DCMAKE_CXX_COMPILER=g++ ${1+--} "$@"; }

# test_preset PRESET [UNDER]: runs the tests of PRESET's build through ctest (UNDER: the emulator
# they run under, for the report). A failure shows every test that did not pass, with its output.
# Under wine a test program now and then fails to start at all on a busy machine (it prints
# nothing and fails at once), so there a failed test is run up to twice more; a test that fails
# every time still fails the stage.
test_preset() {
  local preset=$1 under=${2:-} log=$work/ctest-$1.log start retries=()
  [ "$under" != wine ] || retries=(--repeat until-pass:3)
  start=$(now_ms)
  ctest --preset "$preset" -j "$jobs" "${retries[@]}" >"$log" 2>&1 ||
    { grep -v ' Passed ' "$log" >&2; fail "tests of $preset failed${under:+ under $under}"; }
  check "$preset: $(grep -o '[0-9]*% tests passed.*' "$log" | head -1)${under:+ under $under}" \
    "($(took "$start"))"
}

# The words that run a program of PRESET's build on this machine, before the program: the same
# emulator as ctest runs its tests under (for wine: quiet, with the prefix in the build
# directory); none for a native build.
runner_of() {
  case $1 in
    linux-arm64) echo "qemu-aarch64 -L /usr/aarch64-linux-gnu" ;;
    windows-x64) echo "env WINEDEBUG=-all WINEPREFIX=$(preset_dir "$1")/wineprefix /usr/lib/wine/wine64" ;;
    windows-x86) echo "env WINEDEBUG=-all WINEPREFIX=$(preset_dir "$1")/wineprefix /usr/lib/wine/wine" ;;
  esac
}

# The program NAME (quorlist by default) of PRESET's build.
program_of() {
  local program
  program=$(preset_dir "$1")/${2:-quorlist}
  if [ -f "$program.exe" ]; then echo "$program.exe"; else echo "$program"; fi
}

# Wine's server ends a few seconds after its last program; a program that starts just as it ends
# can fail to reach it, with nothing on its output. keep_wine_server PRESET keeps one server of
# the build's prefix alive until the stage ends.
keep_wine_server() {
  case $1 in windows-*) ;; *) return 0 ;; esac
  local prefix
  prefix=$(preset_dir "$1")/wineprefix
  WINEDEBUG=-all WINEPREFIX=$prefix /usr/lib/wine/wineserver64 -p >/dev/null 2>&1 || true
  at_exit "WINEPREFIX=$prefix /usr/lib/wine/wineserver64 -k >/dev/null 2>&1"
}
