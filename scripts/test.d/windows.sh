#!/usr/bin/env bash
# The windows stage: builds the programs for Windows x64 and x86 (presets windows-x64 and
# windows-x86, Debian's mingw-w64) and runs their unit tests under wine through ctest, among them
# the run beside a board that keeps its caller log open, shared, and appends to it. Then, for
# each: the programs load no library but the system's own; on the generated nodes of
# tests/nodes/make-nodes.py, without a console, every file each run leaves and what
# quorlist-check --preview --raw prints are the native build's, byte for byte; the run shows its
# screen on the console (x64, in tmux); cpack makes the zip, which holds what its README.TXT says,
# with CR LF text, and the zip's own batch file run by the Windows command interpreter writes the
# native bulletin and shows it.
# x86 needs wine's 32-bit half (Debian's wine32, architecture i386): added here when missing;
# where it cannot be had, the x86 zip is still built and checked, without running anything.
# shellcheck source=scripts/lib/stage.sh
source "$(dirname "$0")/../lib/stage.sh"
need_packages cmake:cmake python3:python3 setsid:util-linux groff:groff-base unzip:unzip \
  tmux:tmux x86_64-w64-mingw32-g++-posix:g++-mingw-w64-x86-64-posix \
  i686-w64-mingw32-g++-posix:g++-mingw-w64-i686-posix wine:wine /usr/lib/wine/wine64:wine64 \
  /usr/src/googletest/CMakeLists.txt:googletest

# wine32 is a package of the i386 architecture, which a fresh machine does not list yet.
can_run_x86() { [ -x /usr/lib/wine/wine ] && [ -d /usr/lib/i386-linux-gnu/wine ]; }
if ! can_run_x86 && [ "$(id -u)" -eq 0 ]; then
  start=$(now_ms)
  export DEBIAN_FRONTEND=noninteractive
  if dpkg --add-architecture i386 && apt-get update -qq &&
    apt-get install -y -qq wine32:i386 >"$work/wine32.log" 2>&1; then
    check "wine32 installed ($(took "$start"))"
  else
    note "wine32 could not be installed; the x86 programs are built but not run"
  fi
fi
targets=(windows-x64 windows-x86)
runs_here() { [ "$1" = windows-x64 ] || can_run_x86; }

# PRESET's quorlist-watch --once on a copy of the example node, started elsewhere with -C: status
# 0 and the files the native run left, byte for byte.
watch_once() {
  local preset=$1 node=$work/$1-watch status=0
  cp -R "$work/nodes/example" "$node"
  # shellcheck disable=SC2046  # the runner is words
  (cd "$work" && setsid -w $(runner_of "$preset") "$(program_of "$preset" quorlist-watch)" \
    -C "$node" --once 1 </dev/null >"$node.out" 2>&1) || status=$?
  [ "$status" -eq 0 ] ||
    fail "$preset: quorlist-watch --once: exit status $status: $(cat "$node.out")"
  diff -r "$work/native/example" "$node" >&2 ||
    fail "$preset: quorlist-watch --once left other files"
  check "$preset: quorlist-watch -C DIR --once 1 writes the native bulletin"
}

# PRESET's quorlist --help and --version: status 0, the usage and the version (the native
# program's) on standard output, with the Windows line ends.
help_and_version() {
  local preset=$1 usage version_line
  # shellcheck disable=SC2046  # the runner is words
  usage=$(cd "$work" && $(runner_of "$preset") "$(program_of "$preset")" --help </dev/null) ||
    fail "$preset: quorlist --help: exit status $?"
  [[ $usage == $'Usage: quorlist NODE\r\n'* ]] || fail "$preset: quorlist --help printed: $usage"
  # shellcheck disable=SC2046  # the runner is words
  version_line=$(cd "$work" && $(runner_of "$preset") "$(program_of "$preset")" --version \
    </dev/null) || fail "$preset: quorlist --version: exit status $?"
  [[ $version_line == "$("$(program_of default)" --version)"$'\r' ]] ||
    fail "$preset: quorlist --version printed: $version_line"
  check "$preset: quorlist --help and --version answer on standard output"
}

# Waits up to SECONDS for the command COMMAND... to succeed.
within() {
  local tries=$(($1 * 10))
  shift
  until "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}
# True when the journal JOURNAL has at least COUNT lines that hold TEXT.
journal_lines() {
  local count
  count=$(grep -c -- "$2" "$1" 2>/dev/null) || true
  [ "${count:-0}" -ge "$3" ]
}

# PRESET's quorlist-watch at work on a node whose caller log is in a folder of its own, named the
# board's way (LOGS\CALLERS.LOG): the node's bulletin at the start, the new one after the board
# appends a call, and the web page (--html) replaced by the new one; then Ctrl-C (wine hands
# SIGINT to the console's handler as Ctrl-C) ends it at once with status 0. The bulletins are
# the native run's on the same files, the page the native watcher's. Beside it, node 2 spells its
# copy of the log as only Windows reads it (LOGS\CAF\x90.LOG. for the CAF\x82.LOG on disk,
# CAFÉ.LOG for café.log): the board's append to it is seen too.
watch_at_work() {
  local preset=$1 node=$work/$1-watching before=$work/$1-before after=$work/$1-after pid
  local status=0 start watchdog
  mkdir -p "$node/LOGS"
  cp "$work/nodes/example/HEADER.TXT" "$node/"
  cp "$work/nodes/example/CALLERS.LOG" "$node/LOGS/"
  printf 'LOGS\\CALLERS.LOG\r\nBULLETIN.TXT\r\nHEADER.TXT\r\n10\r\n2\r\n' >"$node/CALL1.CFG"
  # The call the board appends: the log's newest call again, its last three records.
  tail -c 192 "$node/LOGS/CALLERS.LOG" >"$work/call.dat"
  cp "$node/LOGS/CALLERS.LOG" "$node/LOGS/café.log"
  printf 'LOGS\\CAF\x90.LOG.\r\nBULL2.TXT\r\nHEADER.TXT\r\n10\r\n2\r\n' >"$node/CALL2.CFG"
  cp -R "$node" "$before"
  cp -R "$node" "$after"
  cat "$work/call.dat" >>"$after/LOGS/CALLERS.LOG"
  (cd "$before" && setsid -w "$(program_of default)" 1 </dev/null >/dev/null 2>&1)
  (cd "$after" && "$(program_of default quorlist-watch)" --once --html 1=PAGE.HTM 1 \
    </dev/null >/dev/null 2>&1)
  cmp -s "$before/BULLETIN.TXT" "$after/BULLETIN.TXT" && fail "the appended call changes nothing"

  # shellcheck disable=SC2046  # the runner is words
  (cd "$node" && exec $(runner_of "$preset") "$(program_of "$preset" quorlist-watch)" \
    --settle 0.2 --html 1=PAGE.HTM 1 2 </dev/null >"$node.out" 2>"$node.journal") &
  pid=$!
  at_exit "kill -KILL $pid 2>/dev/null"
  within 60 journal_lines "$node.journal" 'node 1: listed' 1 ||
    fail "$preset: quorlist-watch did not run the node at its start: $(cat "$node.journal")"
  within 30 journal_lines "$node.journal" 'node 2: listed' 1 ||
    fail "$preset: quorlist-watch did not run node 2 at its start: $(cat "$node.journal")"
  cmp "$before/BULLETIN.TXT" "$node/BULLETIN.TXT" ||
    fail "$preset: quorlist-watch's first bulletin differs from the native one"
  cmp "$before/BULLETIN.TXT" "$node/BULL2.TXT" || fail "$preset: node 2's first bulletin differs"
  cat "$work/call.dat" >>"$node/LOGS/CALLERS.LOG"
  cat "$work/call.dat" >>"$node/LOGS/café.log"
  within 30 journal_lines "$node.journal" 'node 1: listed' 2 ||
    fail "$preset: quorlist-watch did not run the node after the append: $(cat "$node.journal")"
  within 30 journal_lines "$node.journal" 'node 2: listed' 2 ||
    fail "$preset: no run after the append to LOGS\\CAF\x90.LOG.: $(cat "$node.journal")"
  cmp "$after/BULLETIN.TXT" "$node/BULLETIN.TXT" ||
    fail "$preset: quorlist-watch's bulletin after the append differs from the native one"
  cmp "$after/BULLETIN.TXT" "$node/BULL2.TXT" ||
    fail "$preset: node 2's bulletin after the append differs from the native one"
  # The page was there from the first run: the second one replaces it, just after the run's
  # line in the journal.
  within 10 cmp -s "$after/PAGE.HTM" "$node/PAGE.HTM" ||
    fail "$preset: quorlist-watch's web page after the append is not the native one:" \
      "$(cmp "$after/PAGE.HTM" "$node/PAGE.HTM" 2>&1)"
  start=$(now_ms)
  kill -INT "$pid"
  (sleep 10 && kill -KILL "$pid") 2>/dev/null &
  watchdog=$!
  wait "$pid" || status=$?
  kill "$watchdog" 2>/dev/null || true
  [ "$status" -eq 0 ] || fail "$preset: quorlist-watch ended on Ctrl-C with status $status"
  journal_lines "$node.journal" 'stopped as asked' 1 ||
    fail "$preset: quorlist-watch's journal does not say it stopped: $(cat "$node.journal")"
  [ ! -s "$node.out" ] || fail "$preset: quorlist-watch wrote to standard output"
  check "$preset: quorlist-watch runs a node at its start and after the board appends a call" \
    "(LOGS\\CALLERS.LOG, and LOGS\\CAF\\x90.LOG. for café.log), the native bulletins both" \
    "times, the web page replaced;" \
    "Ctrl-C ends it with status 0" \
    "in $(took "$start")"
}

# What PRESET's programs leave in the Windows event log, which wine shows on its own channel
# (WINEDEBUG=err+eventlog, one "err:eventlog:ReportEventW" line an event): a run that stops with an
# error, its line with the check's Here/Fix sentence (the native check's, on the same node); the
# watcher with no console window, its journal's error line and a failed start's; a run that ends
# normally, nothing.
event_log() {
  local preset=$1 node=$work/$1-events
  local -a runner
  mkdir -p "$node"
  cp "$work/nodes/example/CALLERS.LOG" "$work/nodes/example/HEADER.TXT" "$node/"
  read -ra runner <<<"$(runner_of "$preset")"
  runner=("${runner[@]/#WINEDEBUG=-all/WINEDEBUG=-all,err+eventlog}")
  events() {
    sed -n 's/^[0-9a-f]*:err:eventlog:ReportEventW L"\(.*\)"$/\1/p' "$1" | sed 's/\\"/"/g'
  }
  # The line for ENDING on the node as it is now: the report, then the native check's Here/Fix.
  expected_line() {
    local here
    here=$(cd "$node" && "$(program_of default quorlist-check)" 1 | sed -n 's/^Here: //p') || true
    [[ $here == *"Fix: "* ]] || fail "the native check gives no Here/Fix sentence: $here"
    echo "node 1: $1: $here"
  }
  # The run, on a header named one letter off the file beside it.
  printf 'CALLERS.LOG\r\nBULLETIN.TXT\r\nHEADR.TXT\r\n10\r\n2\r\n' >"$node/CALL1.CFG"
  expected=$(expected_line "Error 53 at pgm-ctr: 22")
  (cd "$node" && "${runner[@]}" "$(program_of "$preset")" 1 </dev/null >/dev/null 2>"$node.run")
  [ "$(events "$node.run")" = "$expected" ] ||
    fail "$preset: the failed run's event is not '$expected': $(cat "$node.run")"
  # The watcher, which waits for a missing file, on a configuration of three items.
  printf 'CALLERS.LOG\r\nBULLETIN.TXT\r\nHEADER.TXT\r\n' >"$node/CALL1.CFG"
  expected=$(expected_line "Error 62 at pgm-ctr: 14")
  (cd "$node" && "${runner[@]}" "$(program_of "$preset" quorlist-watch)" --once 1 </dev/null \
    >/dev/null 2>"$node.watch") || true
  [ "$(events "$node.watch")" = "$expected" ] ||
    fail "$preset: the watcher's event is not '$expected': $(cat "$node.watch")"
  (cd "$node" && "${runner[@]}" "$(program_of "$preset" quorlist-watch)" -C NOSUCH 1 </dev/null \
    >/dev/null 2>"$node.start") || true
  [[ $(events "$node.start") == "quorlist-watch: cannot change to NOSUCH: "* ]] ||
    fail "$preset: the watcher's failed start left no event: $(cat "$node.start")"
  printf 'CALLERS.LOG\r\nBULLETIN.TXT\r\nHEADER.TXT\r\n10\r\n2\r\n' >"$node/CALL1.CFG"
  (cd "$node" && "${runner[@]}" "$(program_of "$preset")" 1 </dev/null >/dev/null 2>"$node.normal")
  [ -z "$(events "$node.normal")" ] ||
    fail "$preset: a normal run left an event: $(cat "$node.normal")"
  check "$preset: a failed run and the watcher with no console leave the line with the check's" \
    "Fix in the event log; a normal run leaves nothing"
}

# PRESET's programs started from a batch file, which hands each its command line as written: for a
# node argument with a space at its end, or quotes, quorlist-check shows it as the run takes it
# and foretells the run's ending, which the run's line in the event log tells.
batch_lines() {
  local preset=$1 node=$work/$1-lines run check argument line=0 ending
  local -a runner
  mkdir -p "$node"
  cp "$work/nodes/example/"* "$node/"
  run=Z:$(program_of "$preset") check=Z:$(program_of "$preset" quorlist-check)
  for argument in '1 ' '"1"' '--preview 1 '; do
    printf '@%s %s\r\n@%s %s\r\n' "${run//\//\\}" "${argument#--preview }" \
      "${check//\//\\}" "$argument" >"$node/LINE$line.BAT"
    line=$((line + 1))
  done
  read -ra runner <<<"$(runner_of "$preset")"
  runner=("${runner[@]/#WINEDEBUG=-all/WINEDEBUG=-all,err+eventlog}")
  for line in 0 1 2; do
    (cd "$node" && "${runner[@]}" cmd /c "LINE$line.BAT" </dev/null >"$node/$line.out" 2>&1) || true
  done
  grep -qF 'Node "1<SPACE>": configuration file CALL1 .CFG' "$node/0.out" ||
    fail "$preset: the check does not show the node argument \"1 \": $(cat "$node/0.out")"
  grep -qF 'Node "<QUOTE>1<QUOTE>"' "$node/1.out" ||
    fail "$preset: the check does not show the node argument '\"1\"': $(cat "$node/1.out")"
  for line in 0 1 2; do
    ending=$(grep -ao 'ReportEventW L"node .*: Error [0-9]* at pgm-ctr: [0-9]*' "$node/$line.out" |
      sed 's/.*: \(Error .*\)/\1/')
    [ -n "$ending" ] || fail "$preset: LINE$line.BAT's run left no ending: $(cat "$node/$line.out")"
    grep -qF "A run would stop with \"$ending\"" "$node/$line.out" ||
      fail "$preset: the check of LINE$line.BAT does not foretell $ending: $(cat "$node/$line.out")"
  done
  check "$preset: from a batch file, quorlist-check takes the node argument as the run does" \
    "(a space at its end, quotes), shows it so and foretells the run's ending"
}

build_default quorlist quorlist-check quorlist-watch
run_native_on_nodes
native_bulletin=$work/native/example/BULLETIN.TXT
[ -s "$native_bulletin" ] || fail "the native run wrote no bulletin in the example node"

# --- builds, unit tests and whole runs ----------------------------------------------------------
for target in "${targets[@]}"; do
  build_preset "$target"
  build=$(preset_dir "$target")
  # A static runtime: nothing to carry beside the programs but what every Windows has.
  libraries=$(objdump -p "$build"/quorlist{,-check,-watch}.exe |
    sed -n 's/^\s*DLL Name: //p' | tr '[:upper:]' '[:lower:]' | sort -u | tr '\n' ' ')
  for library in $libraries; do
    case $library in kernel32.dll | msvcrt.dll | advapi32.dll | user32.dll) ;;
      *) fail "the programs of $target need $library" ;;
    esac
  done
  check "$target: the programs load only system libraries (${libraries% })"
  if runs_here "$target"; then
    test_preset "$target" wine
    compare_on_nodes "$target"
    watch_once "$target"
    help_and_version "$target"
    event_log "$target"
    batch_lines "$target"
    watch_at_work "$target"
  fi
done

# The screen on a console: wine shows the program's console in the terminal it runs in.
if runs_here windows-x64; then
  node=$work/console
  cp -R "$work/nodes/example" "$node"
  at_exit "tmux -L quorlist-windows kill-server 2>/dev/null"
  tmux -L quorlist-windows new-session -d -x 80 -y 25 -c "$node" \
    "$(runner_of windows-x64) $(program_of windows-x64) 1; touch $node/ended; sleep 60"
  for _ in $(seq 300); do [ -e "$node/ended" ] && break; sleep 0.1; done
  [ -e "$node/ended" ] || fail "the run in the console did not end"
  screen=$(tmux -L quorlist-windows capture-pane -p)
  tmux -L quorlist-windows kill-server
  # The newest entry: the bulletin's line after its column heading.
  first_entry=$(tr -d '\r' <"$native_bulletin" | awk 'seen { print; exit } /^ WHO/ { seen = 1 }')
  first_entry=${first_entry:0:24}
  grep -q '^Last Callers File' <<<"$screen" || fail "the console shows no banner: $screen"
  grep -qF "$first_entry" <<<"$screen" || fail "the console shows no '$first_entry': $screen"
  check "windows-x64 on a console: the banner and the entries are on the screen"
fi

# --- Windows' own names and devices: the run in a console, the check beside it ---------------------
# Each row: what it shows; the caller log, bulletin and header items of a node (the example
# node's files beside them, and a folder BBS); the end that the run shows in the console
# ("Error n at pgm-ctr: p", or "-" for none), which quorlist-check must foretell; a phrase the
# check must say ("" for none, "!phrase" for one it must not say); and, where Linux shares the
# rule, the three items of the same node on Linux, whose run must write the same bulletin. An "@"
# in an item stands for the node's folder as Windows names it (Z:\...), and drive K: is kept in
# that folder (QUORLIST_DRIVE_K), as an emulator keeps a board's drive.
if runs_here windows-x64; then
  start=$(now_ms)
  rows=(
    "header is the console|CALLERS.LOG|BULLETIN.TXT|CON|Error 75 at pgm-ctr: 22|does not read as a file|"
    "header is the console, in a folder, with an extension|CALLERS.LOG|BULLETIN.TXT|BBS\\CON.TXT|Error 75 at pgm-ctr: 22||"
    "caller log is the console input|CONIN\$|BULLETIN.TXT|HEADER.TXT|Error 75 at pgm-ctr: 30||"
    "header is NUL|CALLERS.LOG|BULLETIN.TXT|NUL|-||CALLERS.LOG|BULLETIN.TXT|/dev/null"
    "caller log is NUL in a missing folder|NOSUCH\\NUL.LOG|BULLETIN.TXT|HEADER.TXT|-||/dev/null|BULLETIN.TXT|HEADER.TXT"
    "bulletin is NUL|CALLERS.LOG|NUL|HEADER.TXT|-|keeps nothing|"
    "bulletin is \\\\.\\NUL|CALLERS.LOG|\\\\.\\NUL|HEADER.TXT|-|keeps nothing|"
    "bulletin is the console|CALLERS.LOG|CON|HEADER.TXT|-|on the console|"
    "bulletin is the console input|CALLERS.LOG|CONIN\$|HEADER.TXT|Error 75 at pgm-ctr: 21||"
    "bulletin is a pipe that does not exist|CALLERS.LOG|\\\\.\\PIPE\\NOPIPE|HEADER.TXT|Error 53 at pgm-ctr: 20||"
    "bulletin is a port that is not there|CALLERS.LOG|LPT9|HEADER.TXT|Error 68 at pgm-ctr: 20||"
    "header is a port that is not there|CALLERS.LOG|BULLETIN.TXT|BBS\\LPT9.TXT|Error 68 at pgm-ctr: 22||"
    "bulletin with a trailing dot beside the log it would be|NEWLOG.LOG|NEWLOG.LOG.|HEADER.TXT|Error 75 at pgm-ctr: 20||"
    "bulletin with a trailing space beside the log it would be|NEWLOG.LOG|NEWLOG.LOG |HEADER.TXT|Error 75 at pgm-ctr: 20||"
    "bulletin and log by e and E acute|NEWL"$'\x82'"G.LOG|NEWL"$'\x90'"G.LOG|HEADER.TXT|Error 75 at pgm-ctr: 20||"
    "header with a trailing space that Windows drops|CALLERS.LOG|BULLETIN.TXT|HEADER.TXT |-|!spaces|CALLERS.LOG|BULLETIN.TXT|HEADER.TXT"
    "bulletin through a missing folder and ..|CALLERS.LOG|NOSUCH\\..\\BULLETIN.TXT|HEADER.TXT|-||"
    "bulletin on a drive that does not exist|CALLERS.LOG|Q:BULLETIN.TXT|HEADER.TXT|Error 68 at pgm-ctr: 20|!right to write|"
    "bulletin in a missing folder, with a trailing separator|CALLERS.LOG|OUT\\|HEADER.TXT|Error 75 at pgm-ctr: 20||"
    "bulletin on a share that is not there|CALLERS.LOG|\\\\NOSERVER\\SHARE\\BULL.TXT|HEADER.TXT|ask||"
    "bulletin with a character no file name holds|CALLERS.LOG|A<B.TXT|HEADER.TXT|Error 75 at pgm-ctr: 20|allows in no file name|"
    "bulletin is the header by the device namespace|CALLERS.LOG|\\\\.\\@\\HEADER.TXT|HEADER.TXT|Error 75 at pgm-ctr: 20||"
    "bulletin is the configuration by the device namespace|CALLERS.LOG|\\\\.\\@\\call1.cfg|HEADER.TXT|Error 75 at pgm-ctr: 20||"
    "bulletin on the log that the device namespace names|\\\\.\\@\\CALLERS.LOG|CALLERS.LOG|HEADER.TXT|Error 75 at pgm-ctr: 20||"
    "bulletin by the device namespace on a log to be|NEWLOG.LOG|\\\\.\\@\\NEWLOG.LOG|HEADER.TXT|Error 75 at pgm-ctr: 20||"
    "caller log and header by the device namespace|\\\\.\\@\\CALLERS.LOG|BULLETIN.TXT|\\\\.\\@\\HEADER.TXT|-||CALLERS.LOG|BULLETIN.TXT|HEADER.TXT"
    "caller log and header on a drive kept in a folder|K:\\CALLERS.LOG|BULLETIN.TXT|K:\\BBS\\..\\..\\HEADER.TXT|-||CALLERS.LOG|BULLETIN.TXT|HEADER.TXT"
    "bulletin on a drive kept in a folder, on the log|K:\\CALLERS.LOG|K:\\..\\callers.log|HEADER.TXT|Error 75 at pgm-ctr: 20||"
    "bulletin by the path that the system takes as it stands|CALLERS.LOG|\\\\?\\@\\BULLETIN.TXT|HEADER.TXT|Error 64 at pgm-ctr: 20||"
  )
  at_exit "tmux -L quorlist-rows kill-server 2>/dev/null"
  count=0
  for row in "${rows[@]}"; do
    IFS='|' read -r what log bulletin header ending says linux_log linux_bulletin linux_header \
      <<<"$row"
    node=$work/rows/$count
    count=$((count + 1))
    windows_node=Z:${node//\//\\}
    log=${log//@/$windows_node} bulletin=${bulletin//@/$windows_node}
    header=${header//@/$windows_node}
    mkdir -p "$node/BBS"
    cp "$work/nodes/example/CALLERS.LOG" "$work/nodes/example/HEADER.TXT" "$node/"
    printf '%s\r\n%s\r\n%s\r\n10\r\n2\r\n' "$log" "$bulletin" "$header" >"$node/CALL1.CFG"
    before=$(cd "$node" && find . | sort)
    # Wine now and then fails to start a program, which then prints nothing at all: the check
    # always prints its report, so an empty one is tried again, up to three times in all.
    for _ in 1 2 3; do
      # shellcheck disable=SC2046  # the runner is words
      (cd "$node" && QUORLIST_DRIVE_K=$windows_node $(runner_of windows-x64) \
        "$(program_of windows-x64 quorlist-check)" 1 </dev/null >"$node.check" 2>&1) || true
      [ -s "$node.check" ] && break
    done
    [ "$(cd "$node" && find . | sort)" = "$before" ] || fail "$what: the check changed the node"
    tmux -L quorlist-rows new-session -d -x 80 -y 25 -c "$node" \
      "QUORLIST_DRIVE_K='$windows_node' $(runner_of windows-x64) $(program_of windows-x64) 1;
      touch $node.ended; sleep 60"
    for _ in $(seq 300); do [ -e "$node.ended" ] && break; sleep 0.1; done
    [ -e "$node.ended" ] || fail "$what: the run in the console did not end"
    shown=$(tmux -L quorlist-rows capture-pane -p | grep -o 'Error [0-9]* at pgm-ctr: [0-9]*' ||
      echo -)
    tmux -L quorlist-rows kill-server
    # A share that is not there is answered by the system's network lookup, which wine and
    # Windows word differently; the check must foretell whatever the run meets.
    [ "$ending" = ask ] && ending=$shown
    [ "$shown" = "$ending" ] || fail "$what: the run ended with '$shown', not '$ending'"
    if [ "$ending" = - ]; then
      grep -q '^A run would list' "$node.check" ||
        fail "$what: the check foretells another end: $(cat "$node.check")"
    else
      grep -qF "A run would stop with \"$ending\"" "$node.check" ||
        fail "$what: the check does not foretell '$ending': $(cat "$node.check")"
    fi
    case $says in
      !*) ! grep -qF "${says#!}" "$node.check" || fail "$what: the check says '${says#!}'" ;;
      ?*) grep -qF "$says" "$node.check" || fail "$what: the check does not say '$says'" ;;
    esac
    # A run that stops at the bulletin's open leaves the node as it found it.
    case $ending in *"pgm-ctr: 20")
      [ "$(cd "$node" && find . | sort)" = "$before" ] || fail "$what: the run changed the node" ;;
    esac
    if [ -n "$linux_log" ]; then
      beside=$node.linux
      mkdir -p "$beside"
      cp "$work/nodes/example/CALLERS.LOG" "$work/nodes/example/HEADER.TXT" "$beside/"
      printf '%s\r\n%s\r\n%s\r\n10\r\n2\r\n' "$linux_log" "$linux_bulletin" "$linux_header" \
        >"$beside/CALL1.CFG"
      (cd "$beside" && setsid -w "$(program_of default)" 1 </dev/null >/dev/null 2>&1)
      cmp "$beside/BULLETIN.TXT" "$node/BULLETIN.TXT" ||
        fail "$what: the bulletin differs from the Linux run's"
    fi
  done
  # The preview shows the bulletin's glyphs in a console, which takes its own characters, and is
  # the native check's UTF-8 text where it is redirected.
  node=$work/rows/preview
  mkdir -p "$node"
  cp "$work/nodes/example/CALL1.CFG" "$work/nodes/example/CALLERS.LOG" "$node/"
  printf 'Caf\x82 \xc4\xc4\xc4 board\r\n' >"$node/HEADER.TXT"
  tmux -L quorlist-rows new-session -d -x 80 -y 25 -c "$node" \
    "$(runner_of windows-x64) $(program_of windows-x64 quorlist-check) --preview 1; touch $node.ended; sleep 60"
  for _ in $(seq 300); do [ -e "$node.ended" ] && break; sleep 0.1; done
  shown=$(tmux -L quorlist-rows capture-pane -p)
  tmux -L quorlist-rows kill-server
  grep -qF 'Café ─── board' <<<"$shown" || fail "the preview in a console shows: $shown"
  (cd "$node" && "$(program_of default quorlist-check)" --preview 1 >"$node.native" 2>/dev/null)
  # shellcheck disable=SC2046  # the runner is words
  (cd "$node" && $(runner_of windows-x64) "$(program_of windows-x64 quorlist-check)" --preview 1 \
    </dev/null >"$node.redirected" 2>/dev/null)
  # Redirected, Windows ends the text's lines in CR LF, as its text files have them.
  tr -d '\r' <"$node.redirected" | cmp "$node.native" - ||
    fail "the redirected preview is not the native one"
  check "windows-x64 in a console: ${#rows[@]} rows of Windows' names, devices and drives end as" \
    "quorlist-check foretells, beside Linux where the rule is shared; the preview's glyphs show" \
    "in the console and are the native text redirected ($(took "$start"))"
fi

# --- the zips -----------------------------------------------------------------------------------
version=$(sed -n 's/^project(quorlist VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
for target in "${targets[@]}"; do
  build=$(preset_dir "$target")
  start=$(now_ms)
  name=quorlist-$version-$target
  (cd "$build" && cpack -G ZIP) >"$work/cpack-$target.log" 2>&1 ||
    { cat "$work/cpack-$target.log" >&2; fail "cpack for $target failed"; }
  [ -f "$build/$name.zip" ] || fail "cpack made no $name.zip"
  unzip -q "$build/$name.zip" -d "$work/zip-$target"
  folder=$work/zip-$target/$name
  for file in quorlist.exe quorlist-check.exe quorlist-watch.exe README.TXT LICENSE.txt \
    quorlist.txt quorlist-check.txt quorlist-watch.txt EXAMPLE/CALL1.CFG EXAMPLE/CALLERS.LOG EXAMPLE/HEADER.TXT \
    EXAMPLE/RUNNODE.BAT; do
    [ -s "$folder/$file" ] || fail "$name.zip holds no $file"
  done
  [ ! -e "$folder/README.md" ] || fail "$name.zip holds the source tree's README.md"
  # The read-me names everything beside it, and says how Windows starts the watcher.
  for file in "$folder"/*; do
    file=$(basename "$file")
    [ "$file" = README.TXT ] || grep -Eq "^  ${file}[\\\\]? " "$folder/README.TXT" ||
      fail "$name.zip: README.TXT does not list $file"
  done
  grep -q '^  schtasks /create .* /tr "[^"]*quorlist-watch.exe -C ' "$folder/README.TXT" ||
    fail "$name.zip: README.TXT has no Task Scheduler line that starts quorlist-watch"
  # What a Windows sysop meets: the folder's name to change, a board in DOSBox, the event log.
  for words in 'rename the folder to QUORLIST' 'SET QUORLIST_DRIVE_C=' 'Windows Logs, Application'; do
    grep -qF "$words" "$folder/README.TXT" || fail "$name.zip: README.TXT does not say '$words'"
  done
  # Notepad and the command interpreter read CR LF: every line ends in one, the last included.
  for file in README.TXT LICENSE.txt EXAMPLE/RUNNODE.BAT; do
    bare_lines=$(LC_ALL=C grep -c -v $'\r$' "$folder/$file" || true)
    if [ "$bare_lines" -ne 0 ] || [ -n "$(tail -c 1 "$folder/$file")" ]; then
      fail "$name.zip: $file has a line that does not end in CR LF"
    fi
  done
  grep -q 'quorlist node' "$folder/quorlist.txt" || fail "quorlist.txt is not the manual page"
  ! grep -q $'\b' "$folder/quorlist.txt" || fail "quorlist.txt holds overstrikes"
  if runs_here "$target"; then
    # Its closing pause reads a key from standard input: the end of /dev/null ends it.
    # shellcheck disable=SC2046  # the runner is words
    (cd "$folder" && timeout 300 $(runner_of "$target") cmd /c 'EXAMPLE\RUNNODE.BAT' </dev/null \
      >"$work/bat-$target.out" 2>&1) || fail "EXAMPLE\\RUNNODE.BAT of $name.zip failed"
    cmp "$native_bulletin" "$folder/EXAMPLE/BULLETIN.TXT" ||
      fail "the bulletin of $name.zip's RUNNODE.BAT differs from the native one"
    grep -q $'^{PB\r$' "$work/bat-$target.out" ||
      fail "$name.zip's RUNNODE.BAT does not show the bulletin: $(cat "$work/bat-$target.out")"
    check "$name.zip: programs, README.TXT, license, manual pages as text, the example node," \
      "CR LF text; its RUNNODE.BAT writes the native bulletin and shows it ($(took "$start"))"
  else
    check "$name.zip: programs, README.TXT, license, manual pages as text, the example node," \
      "CR LF text ($(took "$start"))"
  fi
  printf '  made %s\n' "$build/$name.zip"
done
