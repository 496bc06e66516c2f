#!/usr/bin/env bash
# Bounded runs of the built fuzzers, as many at once as there are cores (each runs on one).
#   tools/fuzz_runs.sh FUZZ_DIR < TABLE
# TABLE has one line per fuzzer: NAME SECONDS [fuzzer options...]; '#' starts a comment.
# Each runs on a copy of its seed corpus (fuzz/corpus/NAME without _fuzz). Prints one line per
# fuzzer as it ends (its time and the inputs it ran), and the end of the output of each that
# failed (its input is kept in FUZZ_DIR as NAME-crash-…); fails when any failed.
set -uo pipefail
cd "$(dirname "$0")/.."
dir=$(cd "$1" && pwd)  # absolute: some fuzzers work in a folder of their own
jobs=${IVRA_JOBS:-$(nproc)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run_one() {
  local name=$1 seconds=$2 corpus="$work/$1.corpus" start=$EPOCHREALTIME
  shift 2
  mkdir -p "$corpus"
  if [ -d "fuzz/corpus/${name%_fuzz}" ]; then cp -r "fuzz/corpus/${name%_fuzz}/." "$corpus"; fi
  if "$dir/$name" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=4096 -artifact_prefix="$dir/$name-" "$@" "$corpus" >"$work/$name.log" 2>&1; then
    printf '  %-28s %5.0f s  %8s inputs  ok\n' "$name" "$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }')" \
      "$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$work/$name.log" | tail -n 1)"
  else
    printf '  %-28s FAILED\n' "$name"
    touch "$work/$name.failed"
  fi
}

names=()
while read -r name seconds options; do
  [ -z "$name" ] || [ "${name:0:1}" = "#" ] && continue
  names+=("$name")
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  # Word splitting of the options is wanted: they are separate arguments.
  # shellcheck disable=SC2086
  run_one "$name" "$seconds" $options &
done
wait

status=0
for name in "${names[@]}"; do
  if [ -e "$work/$name.failed" ]; then
    echo "---- $name ----"
    tail -n 80 "$work/$name.log"
    status=1
  fi
done
exit "$status"
