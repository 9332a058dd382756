# shellcheck shell=bash
# need_packages CHECK:PACKAGE ...: makes sure the Debian packages that the calling script needs
# are there. Each argument names a command (or, when it starts with "/", a file) and the package
# that provides it. As root the missing packages are installed with apt-get; as any other user
# one line on standard error says which packages to install and how, and the script stops with
# status 1. Sourced by the stages of scripts/test.sh, scripts/run-example.sh and bench/run.sh.
need_packages() {
  local entry check package missing=()
  for entry in "$@"; do
    check=${entry%%:*}
    package=${entry##*:}
    if [[ $check == /* ]]; then
      [ -e "$check" ] && continue
    else
      command -v "$check" >/dev/null 2>&1 && continue
    fi
    [[ " ${missing[*]} " == *" $package "* ]] || missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  if [ "$(id -u)" -ne 0 ]; then
    printf '%s: missing packages: %s; install them with: sudo apt-get install %s\n' \
      "$(basename "$0")" "${missing[*]}" "${missing[*]}" >&2
    exit 1
  fi
  printf 'installing %s\n' "${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
}
