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

# Configure and build quietly; on failure show the end of the log.
build() {
  mkdir -p "$BUILD"
  echo "Building KALVEX in $BUILD/ (log: $LOG)"
  if ! { cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" &&
    cmake --build "$BUILD" -j "$JOBS" -- --no-print-directory; } >"$LOG" 2>&1; then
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
    if (cd "$BUILD" && ctest --output-on-failure -j "$JOBS") >"$BUILD/test.log" 2>&1; then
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
