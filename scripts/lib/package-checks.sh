# shellcheck shell=bash
# shellcheck disable=SC2154  # root and work are set by scripts/lib/stage.sh
# package_and_check BUILD_DIR ARCH: makes the Debian package of a configured and built
# BUILD_DIR with cpack and checks it: named quorlist_<version>_ARCH.deb, the control fields,
# every program hardened (PIE, full RELRO, stack protector, fortified compile commands) and
# stripped with its manual page, the copyright file, change log, README and example node under
# /usr/share/doc/quorlist, the watcher's systemd units (clean under systemd-analyze verify and
# enabled by nothing), and lintian with no error and no warning. ARCH may be another
# architecture than this machine's (a cross build): nothing in the package is run. Sourced by
# scripts/lib/stage.sh; uses its root, work, fail and check. The install-and-package and cross
# stages use it.

# Checks one program of an unpacked package: hardened (PIE, full RELRO, stack protector; the
# fortified calls are checked on the compile commands, as a program may have none to make),
# stripped, and with its manual page, compressed as Debian expects and the same as docs/.
check_program() {
  local tree=$1 name=$2 program=$1/usr/bin/$2 page=$1/usr/share/man/man1/$2.1.gz
  [ -x "$program" ] || fail "the package holds no executable usr/bin/$name"
  # Each listing is taken whole first: grep -q on a pipe would end readelf early (SIGPIPE).
  local header dynamic segments symbols sections
  header=$(readelf -h "$program")
  dynamic=$(readelf -d "$program")
  segments=$(readelf -lW "$program")
  symbols=$(readelf --dyn-syms -W "$program")
  sections=$(readelf -SW "$program")
  grep -q 'Type: *DYN' <<<"$header" || fail "usr/bin/$name is not position-independent"
  grep -q 'FLAGS_1.*PIE' <<<"$dynamic" || fail "usr/bin/$name is not a PIE executable"
  grep -q 'BIND_NOW' <<<"$dynamic" || fail "usr/bin/$name does not bind immediately"
  grep -q 'GNU_RELRO' <<<"$segments" || fail "usr/bin/$name has no RELRO segment"
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "usr/bin/$name has no stack protector"
  ! grep -qE '\.(symtab|comment) ' <<<"$sections" || fail "usr/bin/$name is not stripped"
  [ -f "$page" ] || fail "the package holds no manual page usr/share/man/man1/$name.1.gz"
  gzip -9nc "$root/docs/$name.1" | cmp -s - "$page" ||
    fail "usr/share/man/man1/$name.1.gz is not docs/$name.1 compressed with gzip -9n"
}

# Checks the watcher's systemd units in an unpacked package: quorlist-watch.service and the
# template quorlist-watch@.service in usr/lib/systemd/system, each starting the packaged program,
# clean under systemd-analyze verify (the template as an instance of it, as a sysop enables it),
# and enabled by nothing (no maintainer script, nothing under etc/). systemd-analyze reads them as
# systemd would on a machine with the package installed: in a root of its own holding the units,
# the programs they name, the manual page they point to and this machine's own units, which they
# are ordered against.
check_service_unit() {
  local tree=$1 deb=$2 units=usr/lib/systemd/system verify findings unit
  verify=$work/unit-root-$(basename "$tree")
  mkdir -p "$verify/usr/lib/systemd" "$verify/usr/bin" "$verify/bin"
  cp -R /usr/lib/systemd/system "$verify/usr/lib/systemd/"
  for unit in quorlist-watch.service quorlist-watch@.service; do
    [ -f "$tree/$units/$unit" ] || fail "the package holds no $units/$unit"
    grep -q '^ExecStart=/usr/bin/quorlist-watch ' "$tree/$units/$unit" ||
      fail "$unit does not start /usr/bin/quorlist-watch: $(grep '^ExecStart=' "$tree/$units/$unit")"
    cp "$tree/$units/$unit" "$verify/$units/$unit"
  done
  cp "$tree/usr/bin/quorlist-watch" "$verify/usr/bin/"
  cp /bin/kill "$verify/bin/kill"
  findings=$(MANPATH=$tree/usr/share/man systemd-analyze verify --root="$verify" \
    quorlist-watch.service quorlist-watch@board2.service 2>&1) ||
    fail "systemd-analyze verify fails on the watcher's units: $findings"
  [ -z "$findings" ] || fail "systemd-analyze verify finds fault with the watcher's units: $findings"
  ! dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -qE '(pre|post)(inst|rm)$' ||
    fail "the package has maintainer scripts; nothing may enable or start the service"
  [ ! -e "$tree/etc" ] || fail "the package installs files under /etc: $(cd "$tree" && find etc)"
  check "$units/quorlist-watch.service and quorlist-watch@.service (as quorlist-watch@board2):" \
    "clean under systemd-analyze verify, enabled by nothing"
}

# Checks the README of an unpacked package: README.md without its parts about the source tree
# (each from a line "<!-- source tree -->" to a line "<!-- end of source tree -->" and one empty
# line after it), and naming no file that the package leaves out: each path under /usr that it
# names is in the package, and each relative path it names in backquotes is beside it.
check_packaged_readme() {
  local tree=$1 doc=$1/usr/share/doc/quorlist names name
  awk '/^<!-- source tree -->$/ { skip = 1; next }
       skip && /^<!-- end of source tree -->$/ { skip = 0; after = 1; next }
       skip { next }
       after && /^$/ { after = 0; next }
       { after = 0; print }' "$root/README.md" | cmp -s - "$doc/README.md" ||
    fail "the packaged README is not README.md without its parts about the source tree"
  # shellcheck disable=SC2016  # the backquotes are Markdown's, not the shell's
  mapfile -t names < <(grep -oE '`[^` ]+`' "$doc/README.md" | tr -d '`' | grep -E '/|\.(md|sh)$'
    grep -oE '(^|[ (])/usr/[^ )]*' "$doc/README.md" | sed 's/^[ (]//')
  for name in "${names[@]}"; do
    case $name in
      /usr/*) [ -e "$tree$name" ] || fail "the packaged README names $name, which the package lacks" ;;
      /*) ;; # the sysop's own files and folders, such as /etc/quorlist/board2.conf
      *) [ -e "$doc/$name" ] || fail "the packaged README names $name, which is not beside it" ;;
    esac
  done
  ! grep -qE 'scripts/|source tree' "$doc/README.md" ||
    fail "the packaged README speaks of the source tree: $(grep -E 'scripts/|source tree' "$doc/README.md")"
}

# Makes the package of BUILD_DIR and checks it; ARCH is the Debian architecture it is for.
package_and_check() {
  local build=$1 arch=$2 out=$work/package-$2 deb info tree doc version name
  (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out") \
    >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
  deb=$(find "$out" -maxdepth 1 -name "quorlist_*_$arch.deb")
  [ -f "$deb" ] || fail "cpack made no quorlist_*_$arch.deb"
  info=$(dpkg-deb -I "$deb")
  version=$(dpkg-deb -f "$deb" Version)
  grep -q '^ Package: quorlist$' <<<"$info" || fail "dpkg-deb -I names no package quorlist"
  grep -q '^ Section: utils$' <<<"$info" || fail "the package is not in section utils"
  grep -qE '^ Maintainer: [^<]+ <[^@>]+@[^>]+>$' <<<"$info" || fail "no maintainer address"
  grep -q '^ Depends: .*libc6' <<<"$info" || fail "the package does not depend on libc6"
  ! grep -qE '^ Depends: .*(-cross|[a-z0-9]:[a-z0-9])' <<<"$info" ||
    fail "the package depends on a cross tool chain's package: $(grep '^ Depends:' <<<"$info")"
  [ "$(dpkg-deb -f "$deb" Description | wc -l)" -gt 2 ] || fail "no extended description"

  # Every source of the package's build is compiled with the checked C library calls.
  ! grep '"command"' "$build/compile_commands.json" | grep -v -- '-D_FORTIFY_SOURCE=2' ||
    fail "sources above are compiled without -D_FORTIFY_SOURCE=2"

  tree=$work/unpacked-$arch
  dpkg-deb -x "$deb" "$tree"
  [ -x "$tree/usr/bin/quorlist" ] || fail "the package holds no usr/bin/quorlist"
  for program in "$tree"/usr/bin/*; do
    name=$(basename "$program")
    check_program "$tree" "$name"
  done

  doc=$tree/usr/share/doc/quorlist
  cmp -s "$root/packaging/copyright" "$doc/copyright" || fail "the copyright file differs"
  gzip -9nc "$root/packaging/changelog" | cmp -s - "$doc/changelog.gz" ||
    fail "changelog.gz is not packaging/changelog compressed with gzip -9n"
  [[ $(head -n 1 "$root/packaging/changelog") == "quorlist ($version) "* ]] ||
    fail "the newest entry of packaging/changelog is not for version $version"
  check_packaged_readme "$tree"
  for file in CALL1.CFG CALLERS.LOG HEADER.TXT; do
    cmp -s "$root/examples/$file" "$doc/examples/$file" || fail "examples/$file differs"
  done
  check "$(basename "$deb"): $(cd "$tree/usr/bin" && echo *) hardened and stripped, manual" \
    "pages, copyright, changelog.gz, README and the example node"
  check_service_unit "$tree" "$deb"

  # lintian complains about being run as root; that is no finding about the package.
  if ! lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1; then
    cat "$work/lintian.log" >&2
    fail "lintian finds errors or warnings in $(basename "$deb")"
  fi
  check "lintian passes $(basename "$deb") with no error and no warning"
}
