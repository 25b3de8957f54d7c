#!/bin/sh
# Memory per segment or food item of a match: runs the scaled arenas of bench_match (100,
# 300 and 1,000 snakes), each in a process of its own, and divides the process's peak
# resident set (GNU time) by the segments and food items in play at the end of the run.
# The pools' idle pieces, the grid and the process itself are counted in.
# usage: bench/memory-per-item.sh [BUILD_DIR]   (default build/default)
set -eu
B=${1:-build/default}
if [ ! -x /usr/bin/time ]; then echo "memory-per-item: needs GNU time (/usr/bin/time, Debian package time)" >&2; exit 1; fi
if [ ! -x "$B/bench_match" ]; then echo "memory-per-item: no $B/bench_match (make build first)" >&2; exit 1; fi
printf '%-8s %10s %10s %12s\n' snakes items peak_MB bytes_per_item
for n in 100 300 1000; do
  out=$(/usr/bin/time -v "$B/bench_match" --benchmark_filter="BM_ScaledArenaStep/$n/" --benchmark_format=csv 2>&1)
  kb=$(printf '%s\n' "$out" | sed -n 's/.*Maximum resident set size (kbytes): //p')
  items=$(printf '%s\n' "$out" | awk -F, '/^name,/ { for (i = 1; i <= NF; i++) { gsub(/"/, "", $i); col[$i] = i }; next }
    /^"BM_ScaledArenaStep/ { printf "%d", $col["food"] + $col["segments"] }')
  if [ -z "$kb" ] || [ -z "$items" ] || [ "$items" -eq 0 ]; then echo "memory-per-item: no figures for $n snakes" >&2; exit 1; fi
  awk -v n="$n" -v kb="$kb" -v items="$items" 'BEGIN { printf "%-8s %10d %10.1f %12.0f\n", n, items, kb / 1024, kb * 1024 / items }'
done
