# Sourced by the packaging scripts: a virtual X server with a window manager, for the programs
# that need a display or a terminal emulator. Needs $work (a scratch folder) and the array
# children (processes to end on exit).

# Waits until a command succeeds, for at most ten seconds.
wait_for() {
  local tries
  for tries in $(seq 100); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "gave up waiting for: $*" >&2
  return 1
}

# Ends the processes started here, each by its own id.
end_children() {
  local pid
  for pid in "${children[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}

# Starts Xvfb and openbox and exports DISPLAY.
start_desktop() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 2>"$work/xvfb.err" &
  children+=($!)
  exec 3>&-
  wait_for test -s "$work/display"
  export DISPLAY=":$(head -n 1 "$work/display")"
  unset WAYLAND_DISPLAY
  # Without a window manager nothing has the keyboard focus and Alt+F4 closes nothing.
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  children+=($!)
  wait_for xdotool get_desktop
}

# The first visible window whose title is exactly $1, once there is one.
window_titled() {
  wait_for xdotool search --onlyvisible --name "^$1\$" || return 1
  xdotool search --onlyvisible --name "^$1\$" | head -n 1
}

# start_menu_terminal <status file> <command>...: console_menu (the command, which may be an
# emulator and the program) in an 80x25 xterm titled console_menu; the status file receives its
# exit code, and <status file>.tty the terminal's name before it starts.
# xterm draws the frame's lines itself, so that they join from cell to cell.
start_menu_terminal() {
  LANG=C.UTF-8 xterm -u8 -fa 'DejaVu Sans Mono' -fs 12 -geometry 80x25 -bg black -fg '#aaaaaa' \
    -xrm 'XTerm*cursorBlink: false' -xrm 'XTerm*forceBoxChars: true' -T console_menu \
    -e sh -c 'tty >"$0.tty"; "$@"; echo $? >"$0"' "$@" &
  children+=($!)
}

# Whether console_menu, started by start_menu_terminal <status file>, reads keys one by one
# yet: a key typed before that goes to the terminal's line editing instead.
menu_reads_keys() {
  [[ -s "$1.tty" ]] && stty -F "$(cat "$1.tty")" -a 2>/dev/null | grep -qw -- -icanon
}
