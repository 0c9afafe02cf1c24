#!/bin/sh
# The ways in for a newcomer, on a Debian machine that may have no make,
# cmake or compiler yet:
#   ./build.sh run    build KALVEX and start it
#   ./build.sh test   build everything and run the tests
#   ./build.sh deb    build the Debian package (build/kalvex_*.deb)
# Each first checks the Debian packages it needs (scripts/deps.sh: as root
# they are installed, otherwise the apt-get line to run is printed). The
# build's own output goes to build/build.log and is shown only when the
# build fails.
set -eu
cd "$(dirname "$0")"
BUILD=${BUILD:-build}
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
LOG=$BUILD/build.log

usage() {
  echo "usage: $0 run|test|deb" >&2
  exit 2
}

START=$(date +%s)

# The elapsed time since the script started, as M:SS.
elapsed() {
  t=$(($(date +%s) - START))
  printf '%d:%02d' $((t / 60)) $((t % 60))
}

# Run a command with its output to a log while one line shows the step,
# how far it has come (read from the log by PATTERN, a sed expression that
# prints the latest figure) and the time so far: updated in place on a
# terminal, a plain line every 15 seconds otherwise. Returns the
# command's exit code.
with_progress() {
  step=$1
  log=$2
  pattern=$3
  shift 3
  "$@" >"$log" 2>&1 &
  pid=$!
  tty=false
  [ -t 1 ] && tty=true
  last=0
  while kill -0 "$pid" 2>/dev/null; do
    sleep 1
    done_so_far=$(sed -n "$pattern" "$log" 2>/dev/null | tail -n 1)
    line="$step ${done_so_far:-...} ($(elapsed))"
    if $tty; then
      printf '\r\033[K%s' "$line"
    elif [ $(($(date +%s) - last)) -ge 15 ]; then
      echo "$line"
      last=$(date +%s)
    fi
  done
  code=0
  wait "$pid" || code=$?
  if $tty; then
    printf '\r\033[K'
  fi
  echo "$step done ($(elapsed))"
  return $code
}

# Configure and build quietly; on failure show the end of the log.
configure_and_build() {
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" &&
    cmake --build "$BUILD" -j "$JOBS" -- --no-print-directory
}

build() {
  mkdir -p "$BUILD"
  echo "Building KALVEX in $BUILD/ (log: $LOG)"
  if ! with_progress "Building" "$LOG" 's/^\[ *\([0-9]*%\)\].*/\1/p' configure_and_build "$@"; then
    grep -E -A5 'error|Error' "$LOG" | tail -n 40 >&2
    echo "The build failed; the whole output is in $LOG" >&2
    exit 1
  fi
}

case "${1:-}" in
  run)
    scripts/deps.sh run
    build -DKALVEX_TESTS=OFF
    exec "$BUILD/kalvex"
    ;;
  test)
    scripts/deps.sh test
    build -DKALVEX_TESTS=ON -DKALVEX_WERROR=ON
    echo "Running the tests (log: $BUILD/test.log)"
    if with_progress "Testing" "$BUILD/test.log" 's|^ *\([0-9]*/[0-9]*\) Test .*|\1 tests|p' \
      sh -c 'cd "$1" && ctest --output-on-failure -j "$2"' sh "$BUILD" "$JOBS"; then
      grep -E 'tests passed|Total Test time' "$BUILD/test.log"
    else
      sed -n '/tests passed/,$p' "$BUILD/test.log" >&2
      echo "The output of the failed tests is in $BUILD/test.log" >&2
      exit 1
    fi
    ;;
  deb)
    scripts/deps.sh deb
    build -DKALVEX_TESTS=OFF
    (cd "$BUILD" && cpack -G DEB) >>"$LOG" 2>&1 || {
      tail -n 20 "$LOG" >&2
      exit 1
    }
    ls "$BUILD"/kalvex_*.deb
    ;;
  *) usage ;;
esac
