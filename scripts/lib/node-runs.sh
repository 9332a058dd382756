# shellcheck shell=bash
# shellcheck disable=SC2154  # root, work and jobs are set by scripts/lib/stage.sh
# Whole runs on the nodes of tests/nodes/make-nodes.py (big logs, odd headers, dropped carriers,
# line feeds in records, short last records, sysop and denied logons, hostile bytes, the
# whole-run fuzz corpus, nodes that fail), with no terminal, to show that a build of another
# system does what the native build does, byte for byte. Sourced by scripts/lib/stage.sh; uses
# its root, work, jobs, fail, check and clock, and builds.sh.
#
#   run_native_on_nodes      makes the nodes and runs the native quorlist and quorlist-check on
#                            them (build_default quorlist quorlist-check first)
#   compare_on_nodes PRESET  runs PRESET's programs on the same nodes and compares
#   compare_watcher_on_nodes PRESET
#                            runs PRESET's quorlist-watch --once on the same nodes and compares
#                            with the native quorlist and quorlist-watch (build_default
#                            quorlist-watch first)

# Runs PROGRAM (after the runner's words) as `PROGRAM [ARGUMENT...] 1` in a copy of every node
# under OUT_DIR, without a terminal, several nodes at a time. Each node's exit status, standard
# output and standard error go to OUT_DIR.status/<node>, OUT_DIR.out/<node> and
# OUT_DIR.err/<node>.
run_nodes() {
  local out=$1
  shift
  cp -R "$work/nodes" "$out"
  mkdir -p "$out.status" "$out.out" "$out.err"
  export -f run_node
  printf '%s\n' "${nodes[@]}" | xargs -P "$jobs" -I{} bash -c 'run_node "$@"' _ "$out" {} "$@"
}
run_node() {
  local out=$1 node=$2 status=0
  shift 2
  (cd "$out/$node" && setsid -w "$@" 1 </dev/null >"$out.out/$node" 2>"$out.err/$node") ||
    status=$?
  echo "$status" >"$out.status/$node"
}

# The native runs: `quorlist 1` on every node succeeds; `quorlist-check --preview --raw 1` on a
# fresh copy of every node leaves the copy exactly as it was, and where it prints a bulletin,
# that is a file the run left in the node, byte for byte. The native bulletin of the example
# node is then $work/native/example/BULLETIN.TXT.
run_native_on_nodes() {
  local start node preview found file native
  native=$(program_of default)
  start=$(now_ms)
  python3 "$root/tests/nodes/make-nodes.py" "$root" "$work/nodes"
  mapfile -t nodes < <(cd "$work/nodes" && ls)
  run_nodes "$work/native" "$native"
  for node in "${nodes[@]}"; do
    [ "$(cat "$work/native.status/$node")" = 0 ] ||
      fail "native run on node $node failed: $(head -c 500 "$work/native.err/$node")"
  done
  run_nodes "$work/check-native" "$(program_of default quorlist-check)" --preview --raw
  diff -r "$work/nodes" "$work/check-native" >"$work/diff-check-native" 2>&1 ||
    { head -n 20 "$work/diff-check-native" >&2; fail "the native check changed a node"; }
  for node in "${nodes[@]}"; do
    preview=$work/check-native.out/$node
    [ -s "$preview" ] || continue
    found=no
    while IFS= read -r -d '' file; do
      if cmp -s "$preview" "$file"; then found=yes; fi
    done < <(find "$work/native/$node" -type f -print0)
    [ "$found" = yes ] || fail "the native check's preview of node $node is no file the run wrote"
  done
  check "native runs and checks on ${#nodes[@]} generated nodes ($(took "$start"))"
}

# PRESET's quorlist on every node: status 0, nothing on standard output, and every file it
# leaves the same as the native run's; its quorlist-check --preview --raw: nothing changed and
# the same bytes as the native check.
compare_on_nodes() {
  local preset=$1 start node runner
  runner=$(runner_of "$preset")
  keep_wine_server "$preset"
  start=$(now_ms)
  # shellcheck disable=SC2086  # the runner is words
  run_nodes "$work/$preset" $runner "$(program_of "$preset")"
  for node in "${nodes[@]}"; do
    [ "$(cat "$work/$preset.status/$node")" = 0 ] ||
      fail "$preset on node $node: exit status $(cat "$work/$preset.status/$node"):" \
        "$(head -c 500 "$work/$preset.err/$node")"
    [ ! -s "$work/$preset.out/$node" ] || fail "$preset on node $node wrote to standard output"
  done
  if ! diff -r "$work/native" "$work/$preset" >"$work/diff-$preset" 2>&1; then
    head -n 20 "$work/diff-$preset" >&2
    fail "$preset left other files than the native build"
  fi
  check "$preset: every file of the ${#nodes[@]} nodes the same as native, byte for byte" \
    "($(took "$start"))"

  start=$(now_ms)
  # shellcheck disable=SC2086  # the runner is words
  run_nodes "$work/check-$preset" $runner "$(program_of "$preset" quorlist-check)" --preview --raw
  diff -r "$work/nodes" "$work/check-$preset" >"$work/diff-check-$preset" 2>&1 ||
    { head -n 20 "$work/diff-check-$preset" >&2; fail "the $preset check changed a node"; }
  if ! diff -r "$work/check-native.out" "$work/check-$preset.out" >"$work/diff-check-$preset" 2>&1
  then
    head -n 20 "$work/diff-check-$preset" >&2
    for node in "${nodes[@]}"; do
      cmp -s "$work/check-native.out/$node" "$work/check-$preset.out/$node" ||
        printf '%s: status %s (native %s), standard error:\n%s\n' "$node" \
          "$(cat "$work/check-$preset.status/$node")" "$(cat "$work/check-native.status/$node")" \
          "$(head -c 800 "$work/check-$preset.err/$node")" >&2
    done
    fail "the $preset check previews otherwise"
  fi
  check "$preset: quorlist-check --preview --raw on every node changes nothing and prints what" \
    "the native check prints ($(took "$start"))"
}

# PRESET's quorlist-watch --once on every node: the files it leaves the same as the native
# quorlist run's, nothing on standard output, and the exit status and journal of the native
# watcher. Both journals are written as for systemd's journal (JOURNAL_STREAM set): a priority
# before each line and no time stamp, so that they compare byte for byte. A node whose
# configuration, caller log or header is missing is not run by the watcher, which says so and
# waits for the file: that node is left exactly as it was made.
compare_watcher_on_nodes() {
  local preset=$1 start node runner kind expected
  runner=$(runner_of "$preset")
  keep_wine_server "$preset"
  start=$(now_ms)
  export JOURNAL_STREAM=0:0
  [ -d "$work/watch-native" ] ||
    run_nodes "$work/watch-native" "$(program_of default quorlist-watch)" --once
  # shellcheck disable=SC2086  # the runner is words
  run_nodes "$work/watch-$preset" $runner "$(program_of "$preset" quorlist-watch)" --once
  unset JOURNAL_STREAM
  for kind in native "$preset"; do
    for node in "${nodes[@]}"; do
      expected=$work/native/$node
      grep -Eq 'does not exist; the node (was not run|runs once it is there)' "$work/watch-native.err/$node" &&
        expected=$work/nodes/$node
      if ! diff -r "$expected" "$work/watch-$kind/$node" >"$work/diff-watch-$kind" 2>&1; then
        head -n 20 "$work/diff-watch-$kind" >&2
        fail "the $kind quorlist-watch --once left other files on node $node than" \
          "$( [ "$expected" = "$work/native/$node" ] && echo "quorlist 1" || echo "it found")"
      fi
    done
  done
  for node in "${nodes[@]}"; do
    [ ! -s "$work/watch-$preset.out/$node" ] ||
      fail "$preset quorlist-watch on node $node wrote to standard output"
    [ "$(cat "$work/watch-$preset.status/$node")" = "$(cat "$work/watch-native.status/$node")" ] ||
      fail "$preset quorlist-watch --once on node $node: exit status" \
        "$(cat "$work/watch-$preset.status/$node") (native $(cat "$work/watch-native.status/$node"))"
    cmp -s "$work/watch-native.err/$node" "$work/watch-$preset.err/$node" ||
      fail "$preset quorlist-watch --once on node $node journals" \
        "$(head -c 400 "$work/watch-$preset.err/$node") (native:" \
        "$(head -c 400 "$work/watch-native.err/$node"))"
  done
  check "$preset: quorlist-watch --once on every node leaves the files of quorlist 1, with the" \
    "native watcher's status and journal ($(took "$start"))"
}
