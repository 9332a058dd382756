#!/usr/bin/env bash
# Install and package checks, run by scripts/test.sh after the main build directory `build` has
# been built: the program installs with its manual page into a fresh prefix, the installed copy
# writes a whole bulletin for the example node with no terminal and nothing on standard output,
# cpack makes a Debian package holding both files, and the manual page formats without warnings.
# Usage: install-and-package.sh REPO_ROOT [BUILD_DIR]   (BUILD_DIR: REPO_ROOT/build by default)
set -euo pipefail
root=$(cd "${1:?usage: $0 REPO_ROOT}" && pwd)
build=${2:-$root/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  printf 'install-and-package: %s\n' "$*" >&2
  exit 1
}
check() { printf '  ok: %s\n' "$*"; }

[ -x "$build/quorlist" ] || fail "$build/quorlist is not built"

# --- install into a temporary prefix ---------------------------------------------------------
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
[ -x "$prefix/bin/quorlist" ] || fail "no executable $prefix/bin/quorlist"
[ -f "$prefix/share/man/man1/quorlist.1" ] || fail "no manual page under $prefix/share/man/man1"
check "cmake --install puts bin/quorlist and share/man/man1/quorlist.1"

# --- the installed program on a copy of the example node -------------------------------------
[ -f "$root/examples/CALL1.CFG" ] || fail "the example node has no examples/CALL1.CFG"
node=$work/node
mkdir -p "$node"
find "$root/examples" -maxdepth 1 -type f ! -name '*.py' ! -name '*.md' -exec cp -p {} "$node"/ \;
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
if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null; then
  (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package") \
    >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
  debs=("$work"/package/*.deb)
  [ -f "${debs[0]}" ] || fail "cpack made no .deb"
  deb=${debs[0]}
  info=$(dpkg-deb -I "$deb")
  grep -q '^ Package: quorlist$' <<<"$info" || fail "dpkg-deb -I names no package quorlist"
  grep -q '^ Section: utils$' <<<"$info" || fail "the package is not in section utils"
  grep -q '^ Maintainer: quorlist developers$' <<<"$info" || fail "wrong maintainer field"
  grep -q '^ Depends: .*libc6' <<<"$info" || fail "the package does not depend on libc6"
  dpkg-deb -x "$deb" "$work/unpacked"
  [ -x "$work/unpacked/usr/bin/quorlist" ] || fail "the package holds no executable usr/bin/quorlist"
  page=$work/unpacked/usr/share/man/man1/quorlist.1.gz
  [ -f "$page" ] || fail "the package holds no usr/share/man/man1/quorlist.1.gz"
  gzip -t "$page" || fail "the packaged manual page is not a good gzip file"
  gzip -dc "$page" | cmp -s - "$root/docs/quorlist.1" || fail "the packaged manual page differs"
  check "cpack -G DEB: $(basename "$deb") with usr/bin/quorlist and the gzip'd manual page"
else
  printf '  skipped: no cpack or dpkg-deb for the package check\n'
fi

# --- the manual page -------------------------------------------------------------------------
if command -v groff >/dev/null; then
  warnings=$(groff -man -Tutf8 -ww -z "$root/docs/quorlist.1" 2>&1)
  [ -z "$warnings" ] || fail "groff warns about docs/quorlist.1: $warnings"
  check "groff -man -ww formats docs/quorlist.1 without a warning"
fi
if command -v man >/dev/null; then
  shown=$(MANWIDTH=80 MAN_KEEP_FORMATTING= man -l "$prefix/share/man/man1/quorlist.1" 2>&1)
  grep -q 'quorlist' <<<"$shown" || fail "man -l shows nothing of the installed page"
  check "man -l shows the installed manual page"
fi
