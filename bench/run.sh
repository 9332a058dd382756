#!/usr/bin/env bash
# Benchmarks quorlist on a worst-case node and a typical one and writes bench/RESULTS.md: the
# median wall time, the system calls by kind beside the number the run must make, the peak
# memory and the bytes sent to a terminal. Installs hyperfine, strace, GNU time, tmux and cmake
# where they are missing and builds a Release binary in build-bench.
# Usage: bench/run.sh [RUNS]   (RUNS timed runs per node, 20 by default, after 2 warm-ups)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
runs=${1:-20}
build=$root/build-bench
results=$build/results

need() {
  local missing=()
  for entry in "$@"; do
    command -v "${entry%%:*}" >/dev/null 2>&1 || missing+=("${entry##*:}")
  done
  if ((${#missing[@]})); then
    echo "installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
}
need hyperfine:hyperfine strace:strace /usr/bin/time:time tmux:tmux cmake:cmake g++:g++ \
  setsid:util-linux python3:python3

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORLIST_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target quorlist >/dev/null
bin=$build/quorlist

rm -rf "$results"
mkdir -p "$results"
{
  echo "nproc: $(nproc)"
  echo "cpu: $(grep -m1 '^model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
  echo "kernel: $(uname -sr)"
  echo "memory: $(free -h | awk '/^Mem:/ {print $2}')"
  echo "compiler: $(g++ --version | head -1)"
  echo "hyperfine: $(hyperfine --version)"
  echo "strace: $(strace -V | head -1)"
  echo "tmux: $(tmux -V)"
  echo "program: quorlist $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)"
} >"$results/machine.txt"

# A run with no controlling terminal: a session of its own, every stream redirected.
detached() { setsid -w "$@" </dev/null >/dev/null 2>&1; }

# One run of `quorlist 1` in an 80x25 tmux pane under strace -c; every byte it sends to the pane
# goes to tty-bytes, and the screen it leaves to capture.txt.
in_terminal() {
  local node=$1 out=$2
  local sock=$out/tmux.sock conf=$out/tmux.conf
  printf 'set -g status off\nset -g default-size 80x25\n' >"$conf"
  tmux -S "$sock" -f "$conf" new-session -d -x 80 -y 25 -s bench \
    "tmux -S '$sock' wait-for go; cd '$node' && strace -f -c -o '$out/strace-tty.txt' '$bin' 1; \
     tmux -S '$sock' wait-for -S done; sleep 600"
  tmux -S "$sock" pipe-pane -t bench -o "cat > '$out/tty-bytes'"
  tmux -S "$sock" wait-for -S go
  tmux -S "$sock" wait-for done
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
  (cd "$node" && setsid -w hyperfine -N --runs "$runs" --warmup 2 --style basic \
    --export-json "$out/hyperfine.json" "$bin 1" </dev/null >"$out/hyperfine.txt" 2>&1)
  (cd "$node" && detached strace -f -c -o "$out/strace-notty.txt" "$bin" 1)
  # The same calls again, each with the file it went to, to tell the run's reads from the
  # loader's.
  (cd "$node" && detached strace -f -y -e trace=pread64,read,write -e signal=none \
    -o "$out/trace-notty.txt" "$bin" 1)
  (cd "$node" && detached /usr/bin/time -v -o "$out/time.txt" "$bin" 1)
  in_terminal "$node" "$out"
  echo "$kind: measured"
done

python3 "$root/bench/analyse.py" "$results" "$root/bench/RESULTS.md"
