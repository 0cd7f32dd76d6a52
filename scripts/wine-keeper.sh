# Sourced by the scripts that run Windows programs under Wine (scripts/windows, scripts/bench,
# scripts/wine-window-tests).
#
# Wine's server and its own programs (services, device drivers, the desktop) start with the
# first Windows program of a prefix and take that program's standard error with them, for as
# long as they run. When that program is a test that ctest or a command substitution reads
# to its end, the reader waits for the server instead, until the test's time-out. So before
# any test, a command interpreter that writes nowhere starts them, answers once they are up,
# and keeps them up until the calling script stops it or ends.

# start_wine_keeper RUNNER: RUNNER runs a Windows program under Wine (build-windows/wine-run).
start_wine_keeper() {
  local runner="$1" line
  coproc WINE_KEEPER { exec "$runner" cmd.exe 2>/dev/null; }
  # The interpreter does not repeat what it reads, so the line below comes only from echo.
  printf 'echo wine-keeper-up\r\n' >&"${WINE_KEEPER[1]}"
  while IFS= read -r -t 120 line <&"${WINE_KEEPER[0]}"; do
    if [[ "${line%$'\r'}" =~ (^|\>)wine-keeper-up$ ]]; then
      return 0
    fi
  done
  echo "Wine's command interpreter ($runner cmd.exe) did not answer within 120 s." >&2
  return 1
}

# stop_wine_keeper: the interpreter reads the end of its input and ends; the server follows
# once no other program of the prefix is left.
stop_wine_keeper() {
  local pid="${WINE_KEEPER_PID:-}"
  if [ -n "${WINE_KEEPER[1]:-}" ]; then
    eval "exec ${WINE_KEEPER[1]}>&-"
  fi
  if [ -n "$pid" ]; then
    wait "$pid" 2>/dev/null || true
  fi
}
