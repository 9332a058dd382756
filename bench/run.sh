#!/usr/bin/env bash
# Benchmarks quorlist on a worst-case node and a typical one and writes bench/RESULTS.md: the
# median wall time, the system calls by kind beside the number the run must make, the peak
# memory, the heap allocations and the bytes sent to a terminal. Each node's timed runs pair
# quorlist in one hyperfine invocation with bench/floor.c (the reads and writes a run must make,
# with nothing else) and bench/bare-start.c (a C program that only starts and exits). Installs
# hyperfine, strace, GNU time, tmux, valgrind and cmake where they are missing and builds a
# Release binary in build-bench.
# Usage: bench/run.sh [RUNS]   (RUNS timed runs of each program on the worst node, 20 by default,
#                              ten times as many on the typical node, after warm-ups)
# With QUORLIST_BENCH_BEFORE naming another quorlist binary (an earlier build), that binary is
# timed and its allocations counted beside this one's, and RESULTS.md shows both;
# QUORLIST_BENCH_BEFORE_NAME says what it is (say, "main at 35d9f6f").
# The terminal's figures (size queries, writes, paired timings in a pane) are then measured for
# that binary too, in <node>/before/; `analyse.py --terminal-before` turns them into
# bench/terminal-before.json, which RESULTS.md quotes when no earlier build is given.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
runs=${1:-20}
build=$root/build-bench
results=$build/results
ROUNDS=5

# shellcheck source=scripts/lib/need-packages.sh
source "$root/scripts/lib/need-packages.sh"
need_packages hyperfine:hyperfine strace:strace /usr/bin/time:time tmux:tmux cmake:cmake g++:g++ \
  cc:gcc setsid:util-linux python3:python3 valgrind:valgrind

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORLIST_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target quorlist >/dev/null
bin=$build/quorlist
floor=$build/floor
bare=$build/bare-start
# The floor writes the program's version as the build made it from CMakeLists.txt.
version=$(sed -n 's/^inline constexpr const char\* VERSION = "\(.*\)";$/\1/p' \
  "$build/src/generated/core/version.h")
cc -O2 -DQUORLIST_VERSION="\"$version\"" -o "$floor" "$root/bench/floor.c"
cc -O2 -o "$bare" "$root/bench/bare-start.c"
before=${QUORLIST_BENCH_BEFORE:-}
before_commands=()
if [ -n "$before" ]; then
  before=$(realpath "$before")
  before_commands=("$before 1")
fi

rm -rf "$results"
mkdir -p "$results"
{
  echo "nproc: $(nproc)"
  echo "cpu: $(grep -m1 '^model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
  echo "lscpu: $(lscpu | grep -E '^(Model name|Socket\(s\)|Core\(s\) per socket|Thread\(s\) per core):' |
    sed 's/:  */: /' | paste -sd ';' | sed 's/;/; /g')"
  echo "kernel: $(uname -sr)"
  echo "memory: $(free -h | awk '/^Mem:/ {print $2}')"
  echo "compiler: $(g++ --version | head -1)"
  echo "hyperfine: $(hyperfine --version)"
  echo "strace: $(strace -V | head -1)"
  echo "tmux: $(tmux -V)"
  echo "valgrind: $(valgrind --version)"
  echo "program: quorlist $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)"
  [ -z "$before" ] || echo "before: $before (${QUORLIST_BENCH_BEFORE_NAME:-an earlier build})"
} >"$results/machine.txt"

# A run with no controlling terminal: a session of its own, every stream redirected.
detached() { setsid -w "$@" </dev/null >/dev/null 2>&1; }

# Runs a shell command in an 80x25 tmux pane of a private server and waits for it to end.
in_pane() {
  local out=$1 command=$2
  local sock=$out/tmux.sock conf=$out/tmux.conf
  printf 'set -g status off\nset -g default-size 80x25\n' >"$conf"
  tmux -S "$sock" -f "$conf" new-session -d -x 80 -y 25 -s bench \
    "tmux -S '$sock' wait-for go; $command; tmux -S '$sock' wait-for -S done; sleep 600"
  tmux -S "$sock" wait-for -S go
  tmux -S "$sock" wait-for "done"
  tmux -S "$sock" kill-server
  rm -f "$sock"
}

# One run of `quorlist 1` (or of PROGRAM 1) in an 80x25 tmux pane under strace, with the file
# and time of every ioctl and write (trace-tty.txt); every byte it sends to the pane goes to
# tty-bytes, and the screen it leaves to capture.txt.
in_terminal() {
  local node=$1 out=$2 program=${3:-$bin}
  local sock=$out/tmux.sock conf=$out/tmux.conf
  printf 'set -g status off\nset -g default-size 80x25\n' >"$conf"
  tmux -S "$sock" -f "$conf" new-session -d -x 80 -y 25 -s bench \
    "tmux -S '$sock' wait-for go; cd '$node' && strace -f -y -ttt --seccomp-bpf \
     -e trace=ioctl,write -e signal=none -o '$out/trace-tty.txt' '$program' 1; \
     tmux -S '$sock' wait-for -S done; sleep 600"
  tmux -S "$sock" pipe-pane -t bench -o "cat > '$out/tty-bytes'"
  tmux -S "$sock" wait-for -S go
  tmux -S "$sock" wait-for "done"
  tmux -S "$sock" capture-pane -p -t bench >"$out/capture.txt"
  tmux -S "$sock" kill-server
  rm -f "$sock"
}

for kind in worst typical; do
  out=$results/$kind
  node=$out/node
  mkdir -p "$out"
  python3 "$root/bench/make-node.py" "$kind" "$node"
  # The bulletin must be whole before anything is timed.
  (cd "$node" && detached "$bin" 1)
  tail -c 5 "$node/BULLETIN.TXT" | cmp -s - <(printf '{PB\r\n') ||
    { echo "the $kind run wrote no whole bulletin" >&2; exit 1; }
  # The floor must write the very bulletin the program writes, or it is no floor.
  cp "$node/BULLETIN.TXT" "$out/bulletin-quorlist"
  (cd "$node" && detached "$floor")
  cmp -s "$node/BULLETIN.TXT" "$out/bulletin-quorlist" ||
    { echo "the floor wrote another bulletin on the $kind node" >&2; exit 1; }
  (cd "$node" && detached strace -f -c -o "$out/strace-floor.txt" "$floor")
  # The floor's reads by file: those a run must make on this node.
  (cd "$node" && detached strace -f -y -e trace=pread64,read,write -e signal=none \
    -o "$out/trace-floor.txt" "$floor")
  # A typical run takes about a millisecond: it gets more runs to give a steady median. The
  # programs take turns in ROUNDS rounds of the one hyperfine invocation (hyperfine times its
  # commands one after another), so that a change in the machine's load touches all alike;
  # analyse.py pools each program's rounds.
  node_runs=$runs warmup=2
  [ "$kind" = typical ] && node_runs=$((runs * 10)) warmup=20
  commands=()
  # What earlier runs wrote is put on disk first, so that its write-back does not fall into
  # these timings.
  sync
  for ((round = 0; round < ROUNDS; round++)); do
    commands+=("$bare" "$floor" "${before_commands[@]}" "$bin 1")
  done
  (cd "$node" && setsid -w hyperfine -N --runs "$(((node_runs + ROUNDS - 1) / ROUNDS))" \
    --warmup "$warmup" --style basic --export-json "$out/hyperfine.json" "${commands[@]}" \
    </dev/null >"$out/hyperfine.txt" 2>&1)
  (cd "$node" && detached strace -f -c -o "$out/strace-notty.txt" "$bin" 1)
  # The same calls again, each with the file it went to, to tell the run's reads from the
  # loader's.
  (cd "$node" && detached strace -f -y -e trace=pread64,read,write -e signal=none \
    -o "$out/trace-notty.txt" "$bin" 1)
  (cd "$node" && detached /usr/bin/time -v -o "$out/time.txt" "$bin" 1)
  in_terminal "$node" "$out"
  # Runs in the pane and with no terminal, in pairs, timed from inside the pane.
  in_pane "$out" \
    "python3 '$root/bench/paired-terminal.py' '$bin' '$node' $node_runs '$out/paired.json'"
  if [ -n "$before" ]; then
    mkdir -p "$out/before"
    in_terminal "$node" "$out/before" "$before"
    in_pane "$out/before" "python3 '$root/bench/paired-terminal.py' '$before' '$node' \
      $node_runs '$out/before/paired.json'"
  fi
  echo "$kind: measured"
done

# Heap allocations of whole runs (valgrind's heap summary) on nodes of three sizes: the count
# must not grow with the caller log or the header.
for kind in small worst typical; do
  node=$results/allocations/$kind
  python3 "$root/bench/make-node.py" "$kind" "$node" >/dev/null
  # Each counted run finds the bulletin an earlier run left, as on a board: the first run's
  # creating it would count a few more allocations than every later run makes.
  (cd "$node" && detached "$bin" 1)
  (cd "$node" && setsid -w valgrind --tool=memcheck --log-file="$node/valgrind.txt" "$bin" 1 \
    </dev/null >/dev/null 2>&1)
  grep -m1 'total heap usage' "$node/valgrind.txt" | sed "s/^==[0-9]*== */$kind: /"
  if [ -n "$before" ]; then
    (cd "$node" && setsid -w valgrind --tool=memcheck --log-file="$node/valgrind-before.txt" \
      "$before" 1 </dev/null >/dev/null 2>&1)
  fi
done

python3 "$root/bench/analyse.py" "$results" "$root/bench/RESULTS.md"
