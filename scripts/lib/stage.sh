# shellcheck shell=bash
# What every stage script of the test command shares: its words for a failure, a passed check
# and a note, and the clock it times its steps with. The script sets `stage` (its name, the
# prefix of a failure) before it sources this file.
# shellcheck disable=SC2154  # stage is the calling script's

fail() {
  printf '%s: %s\n' "$stage" "$*" >&2
  exit 1
}
check() { printf '  ok: %s\n' "$*"; }
note() { printf '  note: %s\n' "$*"; }
now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }
# The time since START_MS (from now_ms), as "12.3 s".
took() {
  local ms=$(($(now_ms) - $1))
  printf '%d.%d s' $((ms / 1000)) $((ms % 1000 / 100))
}
