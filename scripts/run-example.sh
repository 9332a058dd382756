#!/usr/bin/env bash
# Builds quorlist and runs it on a copy of the bundled example node (examples/), then prints the
# bulletin it wrote. The repository's files stay as they are: the run works in
# build-example/example-node.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
# shellcheck source=scripts/lib/need-packages.sh
source "$root/scripts/lib/need-packages.sh"
need_packages cmake:cmake g++:g++
cmake -S "$root" -B "$root/build-example" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORLIST_TESTS=OFF >/dev/null
cmake --build "$root/build-example" -j "$(nproc)" --target quorlist >/dev/null
node="$root/build-example/example-node"
rm -rf "$node"
mkdir -p "$node"
find "$root/examples" -maxdepth 1 -type f ! -name "*.py" ! -name "*.md" -exec cp -p {} "$node"/ \;
cd "$node"
"$root/build-example/quorlist" 1
printf '\n\n---- %s ----\n' "$node/BULLETIN.TXT"
if [ -f BULLETIN.TXT ]; then tr -d '\r' < BULLETIN.TXT; else echo "(no bulletin was written)"; fi
