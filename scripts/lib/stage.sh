# shellcheck shell=bash
# The start of every stage of the test command: a stage file scripts/test.d/NAME.sh sources this
# file as its first step (see scripts/test.sh for the shape of a stage). It stops the stage at the
# first failing command, and gives it:
#   root   the repository;  stage  the stage's name (NAME), the prefix of its failures;
#   jobs   the cores it uses (QUORLIST_JOBS, or all of them);
#   work   a scratch directory, removed when the stage ends;
#   fail MESSAGE (stops the stage), check MESSAGE (a check that passed), note MESSAGE;
#   now_ms and took START_MS, the clock the stage times its steps with;
#   at_exit COMMAND, run when the stage ends however it ends (before $work is removed);
# and every step of scripts/lib: need_packages, the preset builds (builds.sh), the whole runs on
# generated nodes (node-runs.sh) and the Debian package checks (package-checks.sh).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
stage=$(basename "$0" .sh)
jobs=${QUORLIST_JOBS:-$(nproc)}
work=$(mktemp -d)
cd "$root"

fail() {
  printf '%s: %s\n' "$stage" "$*" >&2
  exit 1
}
check() { printf '  ok: %s\n' "$*"; }
note() { printf '  note: %s\n' "$*"; }

exit_commands=()
at_exit() { exit_commands+=("$*"); }
end_stage() {
  local command
  for command in "${exit_commands[@]}"; do
    eval "$command" || true
  done
  rm -rf "$work"
}
trap end_stage EXIT

# shellcheck source=scripts/lib/clock.sh
source "$root/scripts/lib/clock.sh"
# shellcheck source=scripts/lib/need-packages.sh
source "$root/scripts/lib/need-packages.sh"
# shellcheck source=scripts/lib/builds.sh
source "$root/scripts/lib/builds.sh"
# shellcheck source=scripts/lib/node-runs.sh
source "$root/scripts/lib/node-runs.sh"
# shellcheck source=scripts/lib/package-checks.sh
source "$root/scripts/lib/package-checks.sh"
