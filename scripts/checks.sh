# Sourced by the check scripts: `check <what> <command>...` runs the command and says ok or
# FAILED; `finish_checks <name>` ends the script, failing when any check failed.
failures=0
check() {
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAILED: $what" >&2
    failures=$((failures + 1))
  fi
}

finish_checks() {
  if ((failures > 0)); then
    echo "$1: $failures failed" >&2
    exit 1
  fi
  echo "$1: all passed"
}
