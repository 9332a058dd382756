#!/usr/bin/env bash
# The format stage: every C++ file as .clang-format lays it out, and every shell script of the
# repository free of what shellcheck finds (its sourced files followed).
# shellcheck source=scripts/lib/stage.sh
source "$(dirname "$0")/../lib/stage.sh"
need_packages git:git clang-format:clang-format shellcheck:shellcheck

git ls-files '*.h' '*.cpp' | xargs clang-format --dry-run --Werror
check "every C++ file is laid out as .clang-format says"

mapfile -t scripts < <(git ls-files | while IFS= read -r file; do
  case $file in
    *.sh) echo "$file" ;;
    *.*) ;;
    *) head -n 1 "$file" | grep -q '^#!.*bash' && echo "$file" ;;
  esac
done)
shellcheck -x "${scripts[@]}"
check "shellcheck finds nothing in the scripts"
