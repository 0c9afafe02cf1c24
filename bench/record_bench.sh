#!/bin/sh
# `kalvex --batch --record` beside `kalvex --batch` over the same lines,
# with a full history (50 lines) on the disk of the directory it runs in:
# the cost of recording every line durably. The two run in turn, each
# pair's ratio of wall-clock times is taken (recording waits for the disk,
# which CPU time would not show), and the median, least and greatest ratio
# are printed.
#
# Usage: bench/record_bench.sh [KALVEX] [LINES] [RUNS] [DIR]
#   DIR: where the history is written (default: a fresh folder in the
#   current directory, so on the disk the tree is on).
set -eu
KALVEX=${1:-build/kalvex}
LINES=${2:-1000}
RUNS=${3:-15}
DIR=${4:-}
KALVEX=$(cd "$(dirname "$KALVEX")" && pwd)/$(basename "$KALVEX")
work=${DIR:-$(mktemp -d ./record-bench.XXXXXX)}
trap 'rm -rf "$work"' EXIT
cd "$work"
i=0
: >in
while [ $i -lt "$LINES" ]; do
  printf '%s\tmps\tmph\n' $i >>in
  i=$((i + 1))
done
full_history() {
  i=1
  : >history.sto
  while [ $i -le 50 ]; do
    printf '%s mps = %s mps\r\n' $i $i >>history.sto
    i=$((i + 1))
  done
}
now() { date +%s%N; }
ratios=""
plain_total=0
record_total=0
r=0
while [ $r -lt "$RUNS" ]; do
  t0=$(now)
  KALVEX_HISTORY=history.sto "$KALVEX" --batch <in >/dev/null || true
  t1=$(now)
  full_history
  t2=$(now)
  KALVEX_HISTORY=history.sto "$KALVEX" --batch --record <in >/dev/null || true
  t3=$(now)
  plain=$((t1 - t0))
  record=$((t3 - t2))
  plain_total=$((plain_total + plain))
  record_total=$((record_total + record))
  ratios="$ratios $(awk -v a="$record" -v b="$plain" 'BEGIN { printf "%.3f", a / b }')"
  r=$((r + 1))
done
echo "$ratios" | tr ' ' '\n' | grep . | sort -n | awk -v lines="$LINES" -v runs="$RUNS" \
  -v p="$plain_total" -v rec="$record_total" '
  { v[NR] = $1 }
  END {
    med = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%d lines, %d pairs: --batch %.2f ms, --batch --record %.2f ms (means)\n",
           lines, runs, p / runs / 1e6, rec / runs / 1e6
    printf "record / batch, paired wall time: median %.2f, min %.2f, max %.2f\n",
           med, v[1], v[NR]
  }'
