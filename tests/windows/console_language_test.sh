#!/usr/bin/env bash
# The messages of velmora.exe in German and Russian on a Wine console, byte for byte: each
# must come out on the terminal as the Linux build writes it in that language.
#
# Usage: console_language_test.sh WINE_RUN VELMORA_EXE LINUX_VELMORA
#
# The program runs with its standard streams on a terminal (script(1)), so that Wine gives
# it a console whose text goes to that terminal as UTF-8 (LC_CTYPE=C.UTF-8: the machine may
# have no German or Russian locale installed, and Wine's console writes only what the
# terminal's character set holds). Wine's console draws with escape sequences (the cursor
# hidden and shown, spaces as cursor moves); they are taken out before the comparison.
set -euo pipefail
WINE_RUN="$1"
EXE="$2"
LINUX="$3"
# A saved block that is not there: the program's words, then the system's own reason, which
# differs between the two and is left out of the comparison. Run in an empty folder.
ARGS=(restore missing.json --port COM1)
cd "$(mktemp -d)"
failed=0
for lang in de_DE.UTF-8 ru_RU.UTF-8; do
  expected="$(LANG=$lang LANGUAGE= "$LINUX" "${ARGS[@]}" 2>&1 >/dev/null || true)"
  # A wide terminal, so that the console does not wrap the line.
  shown="$(LANG=$lang LANGUAGE= LC_CTYPE=C.UTF-8 script -qec \
    "stty cols 500; '$WINE_RUN' '$EXE' ${ARGS[*]}" /dev/null | python3 -c '
import re, sys
text = sys.stdin.buffer.read()
text = re.sub(rb"\x1b\[(\d*)C", lambda m: b" " * int(m.group(1) or 1), text)
text = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]|\x1b\][^\x07]*\x07", b"", text)
sys.stdout.buffer.write(text.replace(b"\r", b""))' || true)"
  expected="${expected%: *}"
  shown="${shown%: *}"
  if [ "$expected" = "${expected//[^[:ascii:]]/}" ]; then
    echo "FAIL $lang: the Linux build wrote no translated text: $expected"
    failed=1
  elif [ "$shown" != "$expected" ]; then
    echo "FAIL $lang: the Wine console showed"
    printf '%s\n' "$shown" | od -c | head -n 12
    echo "where the Linux build writes"
    printf '%s\n' "$expected" | od -c | head -n 12
    failed=1
  else
    echo "ok $lang: $shown"
  fi
done
exit $failed
