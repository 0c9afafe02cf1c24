#!/bin/sh
# Make sure the Debian packages a build needs are present.
# Usage: scripts/deps.sh run|test|bench|deb|fuzz|format
# As root the missing packages are installed; otherwise the exact apt-get
# line is printed and the script fails, so nothing half-builds.
set -eu

run_pkgs="g++ cmake make pkg-config libncurses-dev libtomlplusplus-dev libcups2-dev"
# The terminal tests read the bytes sent back through libvterm.
test_pkgs="$run_pkgs dpkg-dev libgtest-dev libgmock-dev libvterm-dev tmux cups-daemon cups-client locales"
# The pty benchmark reads the screens back through libvterm.
bench_pkgs="$run_pkgs libbenchmark-dev libvterm-dev"
fuzz_pkgs="$run_pkgs clang libclang-rt-14-dev"
format_pkgs="clang-format"
# dpkg-shlibdeps reads the package's library dependencies from the program.
deb_pkgs="$run_pkgs dpkg-dev"

case "${1:-}" in
  run) wanted=$run_pkgs ;;
  test) wanted=$test_pkgs ;;
  bench) wanted=$bench_pkgs ;;
  deb) wanted=$deb_pkgs ;;
  fuzz) wanted=$fuzz_pkgs ;;
  format) wanted=$format_pkgs ;;
  *) echo "usage: $0 run|test|bench|deb|fuzz|format" >&2; exit 2 ;;
esac

missing=""
for p in $wanted; do
  if ! dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing="$missing $p"
  fi
done

[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing missing packages:$missing"
  export DEBIAN_FRONTEND=noninteractive
  # Quiet: apt's own errors still reach the terminal.
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing >/dev/null
else
  echo "Missing Debian packages. Install them with:" >&2
  echo "  sudo apt-get install -y$missing" >&2
  exit 1
fi
