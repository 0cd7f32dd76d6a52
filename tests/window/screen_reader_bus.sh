#!/bin/sh
# Runs a test program as a screen reader would see it: on the X server xvfb-run gives, with
# the session bus dbus-run-session gives, the accessibility bus on it and Qt's bridge to
# that bus switched on. The tests that need it wait for the bridge before they start.
set -u
launcher=$1
shift
"$launcher" --launch-immediately &
bus=$!
VELMORA_SCREEN_READER_BUS=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$@"
code=$?
kill "$bus" 2>/dev/null
wait "$bus" 2>/dev/null
exit $code
