#!/bin/sh
# Run every fuzz target of a fuzz build for a bounded time, in parallel.
# Usage: scripts/fuzz.sh BUILD_DIR SECONDS
set -eu
build=$(cd "$1" && pwd)
seconds=$2
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

pids=""
for bin in "$build"/tests/fuzz/fuzz_*; do
  name=${bin##*/fuzz_}
  mkdir -p "$work/$name"
  seed="$src/tests/fuzz/corpus/$name"
  echo "fuzzing $name for ${seconds}s"
  (cd "$work" && "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$work/$name-" "$work/$name" "$seed" >"$work/$name.log" 2>&1) &
  pids="$pids $!:$name"
done

status=0
for p in $pids; do
  pid=${p%%:*}
  name=${p#*:}
  if wait "$pid"; then
    echo "fuzz $name: $(grep -E '^Done [0-9]+ runs' "$work/$name.log" || echo done)"
  else
    echo "fuzz $name FAILED:" >&2
    tail -n 40 "$work/$name.log" >&2
    for a in "$work/$name"-*; do
      [ -e "$a" ] && { echo "crashing input: $a" >&2; od -c "$a" | head -20 >&2; }
    done
    status=1
  fi
done
exit $status
