#!/usr/bin/env bash
# The test command: builds everything and runs every test, stage by stage. Every build treats
# warnings as errors. Installs what a fresh machine lacks (as root; any other user is told which
# packages to install). Prints each stage as it starts and how long it took, a summary of all
# stages at the end, and exits non-zero on the first failure.
#
#   bash scripts/test.sh            every stage: format, default and asan first, then the others
#                                   in name order
#   bash scripts/test.sh STAGE...   only the stages named, in the order given (an unknown name
#                                   prints the list of stages)
#
# A stage is one file, scripts/test.d/NAME.sh; adding the file adds the stage, and nothing else
# needs to change. Each runs in a bash of its own, from the repository root, and is shaped so:
#
#   #!/usr/bin/env bash
#   # The NAME stage: what it builds and what it checks, in a few lines.
#   # shellcheck source=scripts/lib/stage.sh
#   source "$(dirname "$0")/../lib/stage.sh"
#   need_packages COMMAND:PACKAGE ...     # the Debian packages it needs (/path:package for a file)
#   build_preset PRESET                   # or build_default; a build belongs to one stage
#   test_preset PRESET                    # its ctest
#   ...                                   # its own checks: check MESSAGE after each, fail MESSAGE
#
# scripts/lib/stage.sh stops the stage at the first failing command and gives it root, jobs, a
# scratch directory $work and every step of scripts/lib; its comment lists them. A stage that
# needs another stage's build asks for it with the same step (build_default quorlist, say), which
# finds it built when the stages run together.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
first=(format default asan)

# The stages: the first ones in their order, then every other file of scripts/test.d by name.
all_stages() {
  local file name
  printf '%s\n' "${first[@]}"
  for file in "$root"/scripts/test.d/*.sh; do
    name=$(basename "$file" .sh)
    [[ " ${first[*]} " == *" $name "* ]] || echo "$name"
  done
}
mapfile -t known < <(all_stages)
if (($#)); then
  for name in "$@"; do
    [ -f "$root/scripts/test.d/$name.sh" ] || {
      printf 'test.sh: no stage %s; the stages are: %s\n' "$name" "${known[*]}" >&2
      exit 2
    }
  done
  stages=("$@")
else
  stages=("${known[@]}")
fi

# shellcheck source=scripts/lib/clock.sh
source "$root/scripts/lib/clock.sh"

done_names=()
done_times=()
running=
summary() {
  local status=$? i
  [ -z "$running" ] || {
    done_names+=("$running (FAILED)")
    done_times+=("$(took "$stage_start")")
  }
  printf '\n==== summary\n'
  for i in "${!done_names[@]}"; do
    printf '  %-48s %10s\n' "${done_names[$i]}" "${done_times[$i]}"
  done
  printf '  %-48s %10s\n' "total" "$(took "$script_start")"
  if [ "$status" -eq 0 ]; then printf '==== all tests passed\n'; else printf '==== FAILED\n'; fi
}
script_start=$(now_ms)
trap summary EXIT

for name in "${stages[@]}"; do
  running=$name
  stage_start=$(now_ms)
  printf '\n==== %s\n' "$name"
  bash "$root/scripts/test.d/$name.sh"
  done_names+=("$name")
  done_times+=("$(took "$stage_start")")
  printf '==== %s: done in %s\n' "$name" "${done_times[-1]}"
  running=
done
