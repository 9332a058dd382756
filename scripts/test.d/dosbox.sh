#!/usr/bin/env bash
# The dosbox stage: a board inside the DOS emulator DOSBox (headless: SDL's dummy video driver,
# no sound) whose C: drive is a folder of this machine. Its batch file appends callers to
# C:\BBS\CALLERS.LOG record by record with `type RECORD >> LOG`, as a board does, while
# quorlist-watch keeps node 1's bulletin current on this machine. Then every appended byte is in
# the log, the bulletin is the one `quorlist 1` writes for the same files, and a second DOSBox
# run that types the bulletin sees the new callers. Each DOSBox run is ended after a time limit,
# so a stuck emulator fails the stage rather than hanging it.
# shellcheck source=scripts/lib/stage.sh
source "$(dirname "$0")/../lib/stage.sh"
need_packages dosbox:dosbox cmp:diffutils timeout:coreutils

build_default quorlist quorlist-watch
quorlist=$(program_of default)
watcher=$(program_of default quorlist-watch)
limit=${QUORLIST_DOSBOX_SECONDS:-120}

# --- the board's files -----------------------------------------------------------------------
# DOSBox's C: drive. The node's configuration names its files with the board's own paths; the
# host programs find them through QUORLIST_DRIVE_C.
drive=$work/c
board=$drive/BBS
mkdir -p "$board" "$drive/CALLS"
export QUORLIST_DRIVE_C=$drive

# Lines of a DOS text file: each ended by CR LF.
dos_lines() { printf '%s\r\n' "$@"; }
# One caller record: BODY filled up with spaces to 64 bytes.
record() { printf '%-64.64s' "$1"; }
# The three records a call leaves, oldest first: the status record of the call before it, a
# joined record and the logon entry.
call_records() {
  record "     Logoff $2  Used 9 min"
  record ""
  record "$1 on at $2 from $3,  $4"
}

dos_lines 'C:\BBS\CALLERS.LOG' 'C:\BBS\BULLETIN.TXT' 'C:\BBS\HEADER.TXT' 10 2 >"$board/CALL1.CFG"
dos_lines 'Recent callers of the Night Owl board' >"$board/HEADER.TXT"
{
  call_records "ALICE MORGAN" 20:01:15 "CASPER, WY" "2400 BAUD,N"
  call_records "BORIS KENT" 20:17:40 "LARAMIE, WY" "9600 BAUD,R"
} >"$board/CALLERS.LOG"
cp "$board/CALLERS.LOG" "$work/expected-log"

# The new calls, one record file each, and the batch file that appends them as the board does.
new_callers=("CAROL DIAZ" "DMITRI ORLOV" "EVE TANAKA" "FRANK OWUSU")
appends=("@echo off")
number=0
for name in "${new_callers[@]}"; do
  call_records "$name" "21:$((10 + number)):05" "RAWLINS, WY" "14400 BPS,N" >"$work/call"
  for offset in 0 64 128; do
    number=$((number + 1))
    file=$(printf 'R%03d.DAT' "$number")
    tail -c +$((offset + 1)) "$work/call" | head -c 64 >"$drive/CALLS/$file"
    cat "$drive/CALLS/$file" >>"$work/expected-log"
    appends+=("type C:\\CALLS\\$file >> C:\\BBS\\CALLERS.LOG")
  done
done
dos_lines "${appends[@]}" >"$drive/CALLS.BAT"

# Runs BATCH (a file in C:\) in DOSBox and waits for it to end by itself, within the time limit.
run_dosbox() {
  local batch=$1 status=0 conf=$work/dosbox-$1.conf log=$work/dosbox-$1.log
  mkdir -p "$work/home"
  cat >"$conf" <<EOF
[sdl]
output=surface
[dosbox]
memsize=4
[cpu]
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
disney=false
[sblaster]
sbtype=none
oplmode=none
[gus]
gus=false
[midi]
mpu401=none
mididevice=none
[autoexec]
mount c "$drive"
c:
call $batch
exit
EOF
  HOME=$work/home SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout -k 5 "$limit" dosbox -conf "$conf" </dev/null >"$log" 2>&1 || status=$?
  if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    tail -n 20 "$log" >&2
    fail "DOSBox ran $batch for more than $limit s and was stopped"
  fi
  [ "$status" -eq 0 ] || { tail -n 20 "$log" >&2; fail "DOSBox ended $batch with status $status"; }
}

# Waits up to SECONDS for COMMAND to succeed; false when it never did.
wait_until() {
  local seconds=$1 start
  shift
  start=$(now_ms)
  until "$@"; do
    (($(now_ms) - start < seconds * 1000)) || return 1
    sleep 0.1
  done
}

# --- the watcher on this machine, the board in DOSBox ----------------------------------------
journal=$work/journal
"$watcher" -C "$board" --settle 1 1 2>"$journal" &
watcher_pid=$!
at_exit "kill $watcher_pid 2>/dev/null"
journal_lines() { [ "$(grep -c 'node 1: ' "$journal")" -ge "$1" ]; }
wait_until 30 journal_lines 1 || { cat "$journal" >&2; fail "quorlist-watch made no first run"; }
check "quorlist-watch started on node 1: $(tail -n 1 "$journal")"

start=$(now_ms)
run_dosbox CALLS.BAT
cmp "$work/expected-log" "$board/CALLERS.LOG" ||
  fail "C:\\BBS\\CALLERS.LOG is not the old log and every appended record, byte for byte"
check "DOSBox appended ${#new_callers[@]} calls record by record, every byte kept ($(took "$start"))"

# What `quorlist 1` writes for the same files, in a copy of the drive.
cp -R "$drive" "$work/copy"
rm -f "$work/copy/BBS/BULLETIN.TXT"
(cd "$work/copy/BBS" && QUORLIST_DRIVE_C=$work/copy setsid -w "$quorlist" 1 </dev/null \
  >/dev/null 2>&1) || fail "quorlist 1 on the copy of the board failed"
bulletin_current() { cmp -s "$work/copy/BBS/BULLETIN.TXT" "$board/BULLETIN.TXT"; }
if ! wait_until 30 bulletin_current; then
  cat "$journal" >&2
  diff <(tr -d '\r' <"$work/copy/BBS/BULLETIN.TXT") <(tr -d '\r' <"$board/BULLETIN.TXT") >&2 || :
  fail "30 s after the last append the bulletin is not what quorlist 1 writes"
fi
check "the watched bulletin is what quorlist 1 writes for the same files: $(tail -n 1 "$journal")"

# --- the board shows the bulletin ------------------------------------------------------------
dos_lines "@echo off" 'type C:\BBS\BULLETIN.TXT > C:\SEEN.TXT' >"$drive/SHOW.BAT"
run_dosbox SHOW.BAT
cmp -s "$board/BULLETIN.TXT" "$drive/SEEN.TXT" || fail "DOSBox's type shows other bytes than the bulletin"
for name in "${new_callers[@]}"; do
  grep -q "^$name " "$drive/SEEN.TXT" || fail "the bulletin DOSBox shows lists no $name"
done
check "a second DOSBox run types the bulletin with every new caller"

kill -TERM "$watcher_pid"
# Ended: gone, or a zombie waiting for the shell to collect its status.
watcher_ended() { [[ $(cat "/proc/$watcher_pid/stat" 2>/dev/null) != *") "[^Z]* ]]; }
wait_until 10 watcher_ended || fail "quorlist-watch was still running 10 s after SIGTERM"
status=0
wait "$watcher_pid" || status=$?
[ "$status" -eq 0 ] || { cat "$journal" >&2; fail "quorlist-watch ended with status $status on SIGTERM"; }
check "quorlist-watch ended with status 0 on SIGTERM"
