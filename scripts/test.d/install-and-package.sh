#!/usr/bin/env bash
# The install-and-package stage: builds the release preset without tests in build-package/,
# installs it into a fresh prefix, runs the installed copy on the example node with no terminal
# and nothing on standard output (quorlist, and quorlist-watch --once, which writes the same
# bulletin), makes the Debian package with cpack and checks what it holds
# (programs hardened and stripped, each with its manual page; copyright, change log, README and
# example node under /usr/share/doc/quorlist), has lintian pass it with no error and no warning,
# and formats every manual page in docs/ without a warning from groff or mandoc.
# shellcheck source=scripts/lib/stage.sh
source "$(dirname "$0")/../lib/stage.sh"
need_packages cmake:cmake cpack:cmake dpkg-deb:dpkg readelf:binutils python3:python3 \
  setsid:util-linux lintian:lintian groff:groff-base man:man-db mandoc:mandoc \
  systemd-analyze:systemd /bin/kill:procps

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
unit=$prefix/lib/systemd/system/quorlist-watch.service
grep -q "^ExecStart=$prefix/bin/quorlist-watch " "$unit" ||
  fail "the installed unit does not start $prefix/bin/quorlist-watch"
check "cmake --install puts bin/quorlist, bin/quorlist-check, bin/quorlist-watch, their manual" \
  "pages, share/doc/quorlist and the watcher's unit, naming the installed program"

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
