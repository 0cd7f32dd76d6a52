#!/bin/sh
# Runs a test program as a screen reader would see it: on an X server of its own, with the
# session bus dbus-run-session gives, the accessibility bus on it and Qt's bridge to that
# bus switched on. The tests that need it wait for the bridge before they start.
#   screen_reader_bus.sh XVFB AT-SPI-BUS-LAUNCHER PROGRAM [ARGUMENT...]
set -u
xvfb=$1
launcher=$2
shift 2

# The X server picks a free display itself (-displayfd) and names it once it takes clients,
# so that runs side by side, and other X servers, never meet on one display.
dir=$(mktemp -d)
mkfifo "$dir/display"
"$xvfb" -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
server=$!
read -r number <"$dir/display"
if [ -z "${number:-}" ]; then
  echo "Xvfb named no display:" >&2
  cat "$dir/xvfb.log" >&2
  rm -rf "$dir"
  exit 1
fi
DISPLAY=":$number"
export DISPLAY

"$launcher" --launch-immediately &
bus=$!
VELMORA_SCREEN_READER_BUS=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$@"
code=$?
kill "$bus" "$server" 2>/dev/null
wait "$bus" "$server" 2>/dev/null
rm -rf "$dir"
exit $code
