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
case "$1" in
  start)
    # Nothing may keep the caller's pipes: the server outlives this script.
    exec </dev/null >/dev/null 2>&1
    mkdir -p "$WINEPREFIX"
    # A server left by an interrupted run would keep its pipes: start afresh.
    wineserver -k || true
    wineserver -p
    exec wineboot --init
    ;;
  stop)
    wineserver -k </dev/null >/dev/null 2>&1 || true
    ;;
  *)
    exec wine "$@"
    ;;
esac
