# Stage timing for build.sh and .ci/run (sourced, bash only).
#   stage NAME COMMAND ARGS...  runs COMMAND; when IVRA_STAGE_LOG names a file, appends
#                               "NAME<TAB>SECONDS<TAB>ok|FAILED" to it. Returns COMMAND's status.
#   stage_table FILE            prints the stages recorded in FILE as one table.
#   stage_row NAME START        prints one more row of that table: the time since START
#                               (an $EPOCHREALTIME).
# COMMAND must be a program, not a shell function: it runs under `if`, where set -e is off.

stage() {
  local name=$1 start status=0
  shift
  start=$EPOCHREALTIME
  if "$@"; then status=0; else status=$?; fi
  if [ -n "${IVRA_STAGE_LOG:-}" ]; then
    local verdict=ok
    [ "$status" -eq 0 ] || verdict=FAILED
    printf '%s\t%s\t%s\n' "$name" "$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')" \
      "$verdict" >>"$IVRA_STAGE_LOG"
  fi
  return "$status"
}

stage_table() {
  [ -s "$1" ] || return 0
  awk -F '\t' '{ printf "  %-36s %8d:%04.1f  %s\n", $1, int($2 / 60), $2 - 60 * int($2 / 60), $3 }' "$1"
}

stage_row() {
  awk -v name="$1" -v a="$2" -v b="$EPOCHREALTIME" \
    'BEGIN { s = b - a; printf "  %-36s %8d:%04.1f\n", name, int(s / 60), s - 60 * int(s / 60) }'
}
