# shellcheck shell=bash
# The clock the test command times its stages and steps with.
now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }
# The time since START_MS (from now_ms), as "12.3 s".
took() {
  local ms=$(($(now_ms) - $1))
  printf '%d.%d s' $((ms / 1000)) $((ms % 1000 / 100))
}
