#!/usr/bin/env bash
# Install and package checks, run by scripts/test.sh: builds the release preset without tests in
# REPO_ROOT/build-package (or takes BUILD_DIR as built), installs it into a fresh prefix, runs
# the installed copy on the example node with no terminal and nothing on standard output, makes
# the Debian package with cpack and checks what it holds (programs hardened and stripped, each
# with its manual page; copyright, change log, README and example node under
# /usr/share/doc/quorlist), has lintian pass it with no error and no warning, and formats every
# manual page in docs/ without a warning from groff or mandoc.
# Usage: install-and-package.sh REPO_ROOT [BUILD_DIR]
set -euo pipefail
root=$(cd "${1:?usage: $0 REPO_ROOT [BUILD_DIR]}" && pwd)
build=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=scripts/lib/need-packages.sh
source "$root/scripts/lib/need-packages.sh"
# shellcheck source=scripts/lib/package-checks.sh
source "$root/scripts/lib/package-checks.sh"
need_packages cmake:cmake cpack:cmake dpkg-deb:dpkg readelf:binutils python3:python3 \
  setsid:util-linux lintian:lintian groff:groff-base man:man-db mandoc:mandoc

stage=install-and-package
# shellcheck source=scripts/lib/stage.sh
source "$root/scripts/lib/stage.sh"

if [ -z "$build" ]; then
  build=$root/build-package
  (cd "$root" && cmake --preset release -B "$build" -DQUORLIST_TESTS=OFF -DQUORLIST_WERROR=ON) \
    >/dev/null
  cmake --build "$build" -j "$(nproc)" >/dev/null
  check "release preset built in $build"
fi
[ -x "$build/quorlist" ] || fail "$build/quorlist is not built"

# --- install into a temporary prefix ---------------------------------------------------------
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for name in quorlist quorlist-check; do
  [ -x "$prefix/bin/$name" ] || fail "no executable $prefix/bin/$name"
  [ -f "$prefix/share/man/man1/$name.1" ] || fail "no manual page $name.1 under $prefix/share/man/man1"
done
for file in README.md changelog copyright examples/CALL1.CFG; do
  [ -f "$prefix/share/doc/quorlist/$file" ] || fail "no $file under $prefix/share/doc/quorlist"
done
check "cmake --install puts bin/quorlist, bin/quorlist-check, their manual pages and share/doc/quorlist"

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
[ ! -s "$work/err" ] || printf '  note: standard error held: %s\n' "$(head -c 200 "$work/err")"

# The bulletin's name is the second item of CALL1.CFG, found the way the program finds it.
bulletin=$(cd "$node" && python3 - CALL1.CFG 2 <<'PY'
import os, sys

def items(data):
    """The text items of a configuration file, by the program's item rules."""
    i, n = 0, len(data)
    while True:
        while i < n and data[i] == 32:
            i += 1
        if i >= n or data[i] == 26:
            return
        item = bytearray()
        if data[i] == 34:
            end = data.find(b'"', i + 1)
            end = n if end < 0 else end
            item += data[i + 1:end]
            i = end + 1
            while i < n and data[i] in (32, 9, 10):
                i += 1
            if i < n and data[i] == 44:
                i += 1
            elif i < n and data[i] == 13:
                i += 2 if data[i + 1:i + 2] == b'\n' else 1
        else:
            while i < n and data[i] not in (44, 13, 26):
                if data[i] not in (9, 10):
                    item.append(data[i])
                i += 1
            if i < n and data[i] == 44:
                i += 1
            elif i < n and data[i] == 13:
                i += 2 if data[i + 1:i + 2] == b'\n' else 1
        yield bytes(item)

def find(path):
    """The host file that a board path names: drive dropped, backslash as slash, each part
    matched as written, then in upper case, then without regard to case."""
    path = path[:255]
    if len(path) >= 2 and path[1:2] == b':' and path[:1].isalpha():
        path = path[2:]
    path = path.replace(b'\\', b'/')
    here = b'/' if path.startswith(b'/') else b'.'
    for part in [p for p in path.split(b'/') if p]:
        names = sorted(os.listdir(here)) if os.path.isdir(here) else []
        for want in (part, part.upper()):
            if want in names:
                break
        else:
            want = next((m for m in names if m.lower() == part.lower()), part)
        here = os.path.join(here, want)
    return os.path.abspath(here)

name, place = sys.argv[1], int(sys.argv[2])
with open(name, 'rb') as f:
    value = list(items(f.read()))[place - 1]
sys.stdout.buffer.write(find(value) + b'\n')
PY
) || fail "cannot find the bulletin named in CALL1.CFG"
[ -f "$bulletin" ] || fail "the bulletin $bulletin was not written"
head -c 5 "$bulletin" | cmp -s - <(printf '{NS\r\n') || fail "$bulletin does not start with {NS CR LF"
tail -c 5 "$bulletin" | cmp -s - <(printf '{PB\r\n') || fail "$bulletin does not end with {PB CR LF"
check "installed quorlist 1 on the example node: status 0, no output, $(basename "$bulletin") whole"

# --- the Debian package ----------------------------------------------------------------------
package_and_check "$build" "$(dpkg --print-architecture)"

# --- the manual pages ------------------------------------------------------------------------
for page in "$root"/docs/*.1; do
  name=docs/$(basename "$page")
  warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "groff warns about $name: $warnings"
  warnings=$(mandoc -T lint "$page" 2>&1) || fail "mandoc -T lint fails on $name: $warnings"
  [ -z "$warnings" ] || fail "mandoc -T lint warns about $name: $warnings"
  shown=$(MANWIDTH=80 MAN_KEEP_FORMATTING='' man -l "$page" 2>&1)
  grep -q "$(basename "$page" .1)" <<<"$shown" || fail "man -l shows nothing of $name"
  check "$name formats without a warning from groff -ww or mandoc -T lint"
done
