#!/usr/bin/env bash
# The install-and-package stage: builds the release preset without tests in build-package/,
# installs it into a fresh prefix, runs the installed copy on the example node with no terminal
# and nothing on standard output (quorlist, and quorlist-watch --once, which writes the same
# bulletin), starts the watcher's two units as systemd would (a board's settings read, each
# failed start journaled as an error, a board folder left out of ReadWritePaths named with the
# line that adds it), makes the Debian package with cpack and checks what it holds
# (programs hardened and stripped, each with its manual page; copyright, change log, README and
# example node under /usr/share/doc/quorlist), has lintian pass it with no error and no warning,
# and formats every manual page in docs/ without a warning from groff or mandoc.
# shellcheck source=scripts/lib/stage.sh
source "$(dirname "$0")/../lib/stage.sh"
need_packages cmake:cmake cpack:cmake dpkg-deb:dpkg readelf:binutils python3:python3 \
  setsid:util-linux lintian:lintian groff:groff-base man:man-db mandoc:mandoc \
  systemd-analyze:systemd /bin/kill:procps unshare:util-linux mount:mount

build=$root/build-package
build_preset release -B "$build" -DQUORLIST_TESTS=OFF

# --- install into a temporary prefix ---------------------------------------------------------
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for name in quorlist quorlist-check quorlist-watch; do
  [ -x "$prefix/bin/$name" ] || fail "no executable $prefix/bin/$name"
  [ -f "$prefix/share/man/man1/$name.1" ] || fail "no manual page $name.1 under $prefix/share/man/man1"
done
for file in README.md changelog copyright examples/CALL1.CFG; do
  [ -f "$prefix/share/doc/quorlist/$file" ] || fail "no $file under $prefix/share/doc/quorlist"
done
units=$prefix/lib/systemd/system
for unit in quorlist-watch.service quorlist-watch@.service; do
  grep -q "^ExecStart=$prefix/bin/quorlist-watch " "$units/$unit" ||
    fail "the installed $unit does not start $prefix/bin/quorlist-watch"
done
check "cmake --install puts bin/quorlist, bin/quorlist-check, bin/quorlist-watch, their manual" \
  "pages, share/doc/quorlist and the watcher's two units, naming the installed program"

# --- the installed program on a copy of the example node -------------------------------------
[ -f "$root/examples/CALL1.CFG" ] || fail "the example node has no examples/CALL1.CFG"
node=$work/node
mkdir -p "$node"
find "$root/examples" -maxdepth 1 -type f ! -name '*.py' ! -name '*.md' -exec cp -p {} "$node"/ \;
# The installed check first: it predicts a normal run and changes nothing in the node.
listing=$(ls -l --time-style=full-iso "$node")
prediction=$(cd "$node" && "$prefix/bin/quorlist-check" 1) || fail "quorlist-check 1 exited with status $?"
grep -q '^A run would list 10 calls and write 22 lines' <<<"$prediction" ||
  fail "quorlist-check 1 predicts no normal run: $prediction"
[ "$(ls -l --time-style=full-iso "$node")" == "$listing" ] || fail "quorlist-check changed the node"
check "installed quorlist-check 1 on the example node: status 0, a normal run, nothing changed"
# setsid: a session of its own has no controlling terminal, as under a board's batch file that
# runs detached; the program must then still do its whole job.
status=0
(cd "$node" && setsid -w "$prefix/bin/quorlist" 1 </dev/null >"$work/out" 2>"$work/err") ||
  status=$?
[ "$status" -eq 0 ] || fail "quorlist 1 exited with status $status"
[ ! -s "$work/out" ] || fail "quorlist wrote to standard output: $(head -c 200 "$work/out")"
[ ! -s "$work/err" ] || note "standard error held: $(head -c 200 "$work/err")"

# The example node names its bulletin BULLETIN.TXT; the run leaves nothing else new.
bulletin=$node/BULLETIN.TXT
[ "$(cd "$node" && echo *)" = "BULLETIN.TXT CALL1.CFG CALLERS.LOG HEADER.TXT" ] ||
  fail "the run left other files than BULLETIN.TXT in the example node: $(cd "$node" && echo *)"
[ -f "$bulletin" ] || fail "the bulletin $bulletin was not written"
head -c 5 "$bulletin" | cmp -s - <(printf '{NS\r\n') || fail "$bulletin does not start with {NS CR LF"
tail -c 5 "$bulletin" | cmp -s - <(printf '{PB\r\n') || fail "$bulletin does not end with {PB CR LF"
check "installed quorlist 1 on the example node: status 0, no output, $(basename "$bulletin") whole"

# The installed watcher, once, on a fresh copy of the example node: the same bulletin, and the
# journal's line for the run on standard error.
watched=$work/watched
mkdir -p "$watched"
find "$root/examples" -maxdepth 1 -type f ! -name '*.py' ! -name '*.md' -exec cp -p {} "$watched"/ \;
status=0
setsid -w "$prefix/bin/quorlist-watch" -C "$watched" --once 1 </dev/null >"$work/out" \
  2>"$work/err" || status=$?
[ "$status" -eq 0 ] || fail "quorlist-watch --once 1 exited with status $status: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "quorlist-watch wrote to standard output: $(head -c 200 "$work/out")"
cmp -s "$bulletin" "$watched/BULLETIN.TXT" ||
  fail "quorlist-watch --once 1 wrote another bulletin than quorlist 1"
grep -q 'node 1: listed 10 calls, wrote 22 lines' "$work/err" ||
  fail "quorlist-watch --once 1 said nothing of its run: $(head -c 300 "$work/err")"
check "installed quorlist-watch --once 1 on the example node: status 0, the same bulletin, and" \
  "its journal line: $(head -n 1 "$work/err")"

# --- the watcher's units, started as systemd starts them ----------------------------------------
# scripts/lib/unit-start.py starts a unit's ExecStart with the environment systemd gives it
# (the unit's variables, its EnvironmentFile, JOURNAL_STREAM) and its words expanded by systemd's
# rules; the settings of the template's instances are read under $work/settings in place of /etc.
# Each row: what the sysop set, the status, and what the journal's lines must hold.
start_unit() {
  local status=0
  python3 "$root/scripts/lib/unit-start.py" "$@" --settings-root "$work/settings" \
    </dev/null >"$work/out" 2>"$work/err" || status=$?
  echo "$status"
}
drop_in() {
  printf '[Service]\n' >"$work/drop-in.conf"
  printf '%s\n' "$@" >>"$work/drop-in.conf"
}
board=$work/board2
mkdir -p "$board" "$work/settings/etc/quorlist" "$work/web"
find "$root/examples" -maxdepth 1 -type f ! -name '*.py' ! -name '*.md' -exec cp -p {} "$board"/ \;
settings=$work/settings/etc/quorlist/board2.conf

printf 'QUORLIST_BOARD=%s\nQUORLIST_NODES="1"\nQUORLIST_WATCH_OPTIONS="--once"\n' "$board" \
  >"$settings"
status=$(start_unit "$units/quorlist-watch@.service" --instance board2)
[ "$status" -eq 0 ] || fail "quorlist-watch@board2 with --once ended with status $status: $(cat "$work/err")"
cmp -s "$bulletin" "$board/BULLETIN.TXT" || fail "quorlist-watch@board2 wrote another bulletin"
grep -q '^<6>node 1: listed 10 calls, wrote 22 lines' "$work/err" ||
  fail "quorlist-watch@board2 journaled no run at priority 6: $(head -c 300 "$work/err")"
check "quorlist-watch@board2 reads /etc/quorlist/board2.conf: the same bulletin, the run journaled"

# A failed start: status 64 is a usage error, which the unit does not try again; any other
# failure it tries again after its pause. Each is journaled at priority 3 (journalctl -p err).
for unit in quorlist-watch.service quorlist-watch@.service; do
  grep -qx 'Restart=on-failure' "$units/$unit" || fail "$unit does not start again after a failure"
  grep -qE '^RestartSec=[1-9]' "$units/$unit" || fail "$unit starts again with no pause"
  grep -qx 'RestartPreventExitStatus=64' "$units/$unit" || fail "$unit tries a usage error again"
done
failed_start() {
  local what=$1 expected=$2 words=$3 status
  shift 3
  status=$(start_unit "$@")
  [ "$status" -eq "$expected" ] || fail "$what: status $status, not $expected: $(cat "$work/err")"
  grep -q '^<3>quorlist-watch: ' "$work/err" ||
    fail "$what: no line at priority 3 says why: $(head -c 300 "$work/err")"
  grep '^<3>' "$work/err" | grep -qF -- "$words" ||
    fail "$what: the line at priority 3 does not say \"$words\": $(grep '^<3>' "$work/err")"
  check "$what: status $expected, and at priority 3: $(grep -m 1 '^<3>' "$work/err" | cut -c 1-150)"
}
rm "$settings"
failed_start "quorlist-watch@board2 with no /etc/quorlist/board2.conf" 64 \
  "QUORLIST_BOARD=/srv/bbs/c/BBS in /etc/quorlist/board2.conf" "$units/quorlist-watch@.service" \
  --instance board2
printf 'QUORLIST_BOARD=%s\n' "$board" >"$settings"
failed_start "quorlist-watch@board2 whose settings name no node" 64 \
  "QUORLIST_NODES=\"1 2\" in /etc/quorlist/board2.conf" "$units/quorlist-watch@.service" \
  --instance board2
drop_in "Environment=QUORLIST_BOARD=$board"
failed_start "quorlist-watch whose drop-in names no node" 64 "systemctl edit quorlist-watch" \
  "$units/quorlist-watch.service" --drop-in "$work/drop-in.conf"
drop_in "Environment=QUORLIST_BOARD=$board \"QUORLIST_NODES=1\" QUORLIST_WATCH_OPTIONS=--onse"
failed_start "quorlist-watch with an unknown option" 64 "--onse" \
  "$units/quorlist-watch.service" --drop-in "$work/drop-in.conf"
drop_in "Environment=QUORLIST_BOARD=$work/not-mounted \"QUORLIST_NODES=1\""
failed_start "quorlist-watch whose board is on a mount that is not there yet" 2 \
  "cannot change to $work/not-mounted" "$units/quorlist-watch.service" --drop-in "$work/drop-in.conf"

# ProtectSystem=strict: a folder left out of ReadWritePaths is read-only to the watcher; the
# journal names the folder and the line that lets it write there, for the bulletin and for the
# web page. A mount namespace of its own keeps the read-only folders to the watcher: root has one
# for the asking, another user in a namespace of users where it is root.
isolated=(unshare -m)
[ "$(id -u)" -eq 0 ] || isolated=(unshare -rm)
mkdir -p "$work/pages"
read_only_row() {
  local what=$1 writable=$2 expected=$3 line=$4 status=0
  drop_in "Environment=QUORLIST_BOARD=$board \"QUORLIST_NODES=1\"" \
    "Environment=\"QUORLIST_WATCH_OPTIONS=--once --html 1=$work/pages/callers.html\"" \
    "ReadWritePaths=$writable"
  "${isolated[@]}" python3 "$root/scripts/lib/unit-start.py" "$units/quorlist-watch.service" \
    --drop-in "$work/drop-in.conf" --protect "$work" </dev/null >"$work/out" 2>"$work/err" ||
    status=$?
  [ "$status" -eq "$expected" ] || fail "$what: status $status, not $expected: $(cat "$work/err")"
  grep "^<3>$line" "$work/err" | grep -q "missing from the unit's ReadWritePaths" ||
    fail "$what: the journal does not say that ReadWritePaths lacks it: $(cat "$work/err")"
  grep "^<3>$line" "$work/err" | grep -qF "\`systemctl edit quorlist-watch\` and add under" ||
    fail "$what: the journal gives no systemctl edit line: $(cat "$work/err")"
  check "$what: $(grep -m 1 "^<3>$line" "$work/err" | cut -c 1-150)"
}
read_only_row "the board's folder missing from ReadWritePaths" "$work/web" 2 \
  "node 1: Error 70 at pgm-ctr: 20: the bulletin's folder $board is read-only"
read_only_row "the web page's folder missing from ReadWritePaths" "$board" 0 \
  "node 1: the web page $work/pages/callers.html cannot be written: its folder $work/pages is"

# --- the Debian package ----------------------------------------------------------------------
package_and_check "$build" "$(dpkg --print-architecture)"

# --- the manual pages ------------------------------------------------------------------------
# Each page's heading names the version the program says it is (from CMakeLists.txt).
version=$("$prefix/bin/quorlist" --version | cut -d ' ' -f 2)
for page in "$root"/docs/*.1; do
  name=docs/$(basename "$page")
  grep -q "^\.TH .* \"quorlist $version\"" "$page" ||
    fail "the heading of $name names another version than $version: $(grep '^\.TH' "$page")"
  warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "groff warns about $name: $warnings"
  warnings=$(mandoc -T lint "$page" 2>&1) || fail "mandoc -T lint fails on $name: $warnings"
  [ -z "$warnings" ] || fail "mandoc -T lint warns about $name: $warnings"
  shown=$(MANWIDTH=80 MAN_KEEP_FORMATTING='' man -l "$page" 2>&1)
  grep -q "$(basename "$page" .1)" <<<"$shown" || fail "man -l shows nothing of $name"
  check "$name formats without a warning from groff -ww or mandoc -T lint, for version $version"
done
