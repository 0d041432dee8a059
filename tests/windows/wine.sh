#!/bin/sh
# Wine for the tests, quiet and in the prefix that WINEPREFIX names:
#   wine.sh start             starts the server and readies the prefix
#   wine.sh stop              stops the server
#   wine.sh program.exe ...   runs a program
set -eu
: "${WINEPREFIX:?WINEPREFIX names the tests' own Wine prefix}"
export WINEPREFIX
export WINEDEBUG=-all
# No debugger dialog after a crash; no offer to install .NET or a browser engine.
export WINEDLLOVERRIDES="winedbg.exe=d;mscoree=;mshtml="
# Wine maps some pages at fixed addresses; now and then (once in some thousand starts) address-
# space randomization has put something there first, and the program ends at once with exit
# code 1 ("failed to map the shared user data").
fixed="setarch $(uname -m) -R"
# Ends every process of this prefix: the server's own kill misses a service that was still
# starting, which then stays without a server.
end_all() {
  wineserver -k </dev/null >/dev/null 2>&1 || true
  for process in /proc/[0-9]*; do
    [ "${process#/proc/}" = $$ ] && continue
    if grep -qzxF "WINEPREFIX=$WINEPREFIX" "$process/environ" 2>/dev/null; then
      kill -9 "${process#/proc/}" 2>/dev/null || true
    fi
  done
}
case "$1" in
  start)
    # Nothing may keep the caller's pipes: the server outlives this script.
    exec </dev/null >/dev/null 2>&1
    mkdir -p "$WINEPREFIX"
    # A server left by an interrupted run would keep its pipes: start afresh.
    end_all
    wineserver -p
    exec $fixed wineboot --init
    ;;
  stop)
    end_all
    ;;
  *)
    exec $fixed wine "$@"
    ;;
esac
