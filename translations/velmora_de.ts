<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Adjust</name>
    <message>
        <source>The terminal&apos;s modes cannot be set, so adjust cannot take it; nothing was changed. Run velmora write VALUE instead.</source>
        <translation>Die Modi des Terminals lassen sich nicht setzen, also kann adjust es nicht übernehmen; nichts wurde geändert. Verwenden Sie stattdessen velmora write VALUE.</translation>
    </message>
    <message>
        <source>Contrast %1 is not written; the phone keeps %2. Leave? (y/n)</source>
        <translation>Kontrast %1 ist nicht geschrieben; das Telefon behält %2. Beenden? (y/n)</translation>
    </message>
    <message>
        <source>Contrast %1 was stored and checked before.</source>
        <translation>Kontrast %1 wurde zuvor gespeichert und geprüft.</translation>
    </message>
    <message>
        <source>Interrupted: the phone left its service mode and keeps contrast %1, stored and checked.</source>
        <translation>Unterbrochen: das Telefon hat den Servicemodus verlassen und behält Kontrast %1, gespeichert und geprüft.</translation>
    </message>
    <message>
        <source>Interrupted: the phone left its service mode, but the last write did not read back as written: run velmora read to see what it holds.</source>
        <translation>Unterbrochen: das Telefon hat den Servicemodus verlassen, aber der letzte Schreibvorgang las sich nicht wie geschrieben zurück: velmora read zeigt, was es enthält.</translation>
    </message>
    <message>
        <source>Interrupted: the phone left its service mode and keeps contrast %1, as read; nothing was written.</source>
        <translation>Unterbrochen: das Telefon hat den Servicemodus verlassen und behält Kontrast %1, wie gelesen; nichts wurde geschrieben.</translation>
    </message>
    <message>
        <source>adjust needs a terminal for its keys and its screen, but stdin or stdout is not one. Run it in a terminal (over SSH: ssh -t), or use velmora write VALUE.</source>
        <translation>adjust braucht ein Terminal für seine Tasten und seinen Bildschirm, aber stdin oder stdout ist keines. Starten Sie es in einem Terminal (über SSH: ssh -t) oder verwenden Sie velmora write VALUE.</translation>
    </message>
    <message>
        <source>adjust draws a full screen, which this terminal (TERM=%1) cannot show. Run it in a terminal such as xterm, or use velmora write VALUE.</source>
        <translation>adjust zeichnet einen ganzen Bildschirm, den dieses Terminal (TERM=%1) nicht zeigen kann. Starten Sie es in einem Terminal wie xterm oder verwenden Sie velmora write VALUE.</translation>
    </message>
    <message>
        <source>adjust runs in a terminal of Linux; here, use velmora write VALUE.</source>
        <translation>adjust läuft in einem Terminal unter Linux; verwenden Sie hier velmora write VALUE.</translation>
    </message>
    <message>
        <source>service mode, the display shows %1</source>
        <translation>Servicemodus, die Anzeige zeigt %1</translation>
    </message>
    <message>
        <source>service mode, %1 on its way to the display</source>
        <translation>Servicemodus, %1 geht an die Anzeige</translation>
    </message>
    <message>
        <source>service mode, writing %1 and reading it back</source>
        <translation>Servicemodus, %1 wird geschrieben und zurückgelesen</translation>
    </message>
    <message>
        <source>leaving the service mode</source>
        <translation>verlässt den Servicemodus</translation>
    </message>
    <message>
        <source>the line is lost</source>
        <translation>die Leitung ist verloren</translation>
    </message>
    <message>
        <source>Velmora: the phone&apos;s contrast, live</source>
        <translation>Velmora: der Kontrast des Telefons, live</translation>
    </message>
    <message>
        <source>Port %1 at %2 baud: %3</source>
        <translation>Port %1 mit %2 Baud: %3</translation>
    </message>
    <message>
        <source>Contrast %1</source>
        <translation>Kontrast %1</translation>
    </message>
    <message>
        <source>typed: %1_</source>
        <translation>getippt: %1_</translation>
    </message>
    <message>
        <source>Stored in the phone: %1</source>
        <translation>Im Telefon gespeichert: %1</translation>
    </message>
    <message>
        <source>Left/Right, Up/Down: by 1    PageUp/PageDown: by 5    Home/End: 0, %1</source>
        <translation>Links/Rechts, Auf/Ab: um 1    Bild auf/Bild ab: um 5    Pos1/Ende: 0, %1</translation>
    </message>
    <message>
        <source>Digits and Enter: that value    w: write and check    u: back to %1</source>
        <translation>Ziffern und Enter: dieser Wert    w: schreiben und prüfen    u: zurück auf %1</translation>
    </message>
    <message>
        <source>q, Escape or Ctrl+C: leave (the phone leaves its service mode)</source>
        <translation>q, Escape oder Strg+C: beenden (das Telefon verlässt den Servicemodus)</translation>
    </message>
</context>
<context>
    <name>BlockFile</name>
    <message>
        <source> Save the block again with velmora read --port DEVICE --save FILE.</source>
        <translation> Speichern Sie den Block erneut mit velmora read --port DEVICE --save FILE.</translation>
    </message>
    <message>
        <source>it is not JSON (%1 at byte %2).</source>
        <translation>sie ist kein JSON (%1 bei Byte %2).</translation>
    </message>
    <message>
        <source>it holds no JSON object.</source>
        <translation>sie enthält kein JSON-Objekt.</translation>
    </message>
    <message>
        <source>it is not a saved block (its %1 is not &quot;%2&quot;).</source>
        <translation>sie ist kein gespeicherter Block (ihr %1 ist nicht &quot;%2&quot;).</translation>
    </message>
    <message>
        <source>its %1 is not %2; this program reads version %2.</source>
        <translation>ihr %1 ist nicht %2; dieses Programm liest Version %2.</translation>
    </message>
    <message>
        <source>its %1 is not a block number.</source>
        <translation>ihr %1 ist keine Blocknummer.</translation>
    </message>
    <message>
        <source>its %1 is not one byte in hexadecimal.</source>
        <translation>ihr %1 ist nicht ein Byte in Hexadezimal.</translation>
    </message>
    <message>
        <source>its %1 is not a block size (0 to %2).</source>
        <translation>ihr %1 ist keine Blockgröße (0 bis %2).</translation>
    </message>
    <message>
        <source>its %1 is not bytes in hexadecimal.</source>
        <translation>ihr %1 sind keine Bytes in Hexadezimal.</translation>
    </message>
    <message>
        <source>its %1 holds %2 bytes but its %3 says %4: the file was changed or cut short.</source>
        <translation>ihr %1 enthält %2 Bytes, aber ihr %3 sagt %4: die Datei wurde geändert oder gekürzt.</translation>
    </message>
    <message>
        <source>its %1 is not a time.</source>
        <translation>ihr %1 ist keine Zeitangabe.</translation>
    </message>
    <message>
        <source>The block cannot be saved to %1: %2. Check the free space and the folder, then run the command again.</source>
        <translation>Der Block kann nicht in %1 gespeichert werden: %2. Prüfen Sie den freien Platz und den Ordner und starten Sie den Befehl dann erneut.</translation>
    </message>
    <message>
        <source>The saved block %1 cannot be read: %2.</source>
        <translation>Der gespeicherte Block %1 lässt sich nicht lesen: %2.</translation>
    </message>
    <message>
        <source>The file %1 is not a saved block: it is far too large.</source>
        <translation>Die Datei %1 ist kein gespeicherter Block: sie ist viel zu groß.</translation>
    </message>
    <message>
        <source>The file %1 cannot be used: %2</source>
        <translation>Die Datei %1 ist nicht verwendbar: %2</translation>
    </message>
    <message>
        <source>The block cannot be saved to %1: the folder %2 does not exist.</source>
        <translation>Der Block kann nicht in %1 gespeichert werden: den Ordner %2 gibt es nicht.</translation>
    </message>
    <message>
        <source>The block cannot be saved to %1: the folder %2 cannot be written to. Give a path in a folder you can write to.</source>
        <translation>Der Block kann nicht in %1 gespeichert werden: in den Ordner %2 kann nicht geschrieben werden. Geben Sie einen Pfad in einem Ordner an, in den Sie schreiben dürfen.</translation>
    </message>
    <message>
        <source>The file %1 does not fit this phone: %2. Nothing was written.</source>
        <translation>Die Datei %1 passt nicht zu diesem Telefon: %2. Nichts wurde geschrieben.</translation>
    </message>
    <message>
        <source>it holds block %1, the phone&apos;s block is %2</source>
        <translation>sie enthält Block %1, der Block des Telefons ist %2</translation>
    </message>
    <message>
        <source>it holds %1 bytes, the phone&apos;s block %2 has %3</source>
        <translation>sie enthält %1 Bytes, der Block %2 des Telefons hat %3</translation>
    </message>
    <message>
        <source>its attribute is %1, the phone&apos;s block has %2</source>
        <translation>ihr Attribut ist %1, der Block des Telefons hat %2</translation>
    </message>
    <message>
        <source>it holds block %1, which the phone does not have</source>
        <translation>sie enthält Block %1, den das Telefon nicht hat</translation>
    </message>
    <message>
        <source>its contrast, the first byte of %1, is %2 (%3), but the phone takes 0 to %4 (%5 to %6); with it the phone&apos;s display could not be used. Change that byte to %5 to %6.</source>
        <translation>sein Kontrast, das erste Byte von %1, ist %2 (%3), das Telefon nimmt aber 0 bis %4 (%5 bis %6); damit wäre die Anzeige des Telefons nicht mehr zu gebrauchen. Ändern Sie dieses Byte auf %5 bis %6.</translation>
    </message>
    <message>
        <source>The file %1 cannot be used: it is %2, not a saved block file. Give the file that --save wrote.</source>
        <translation>Die Datei %1 ist nicht zu gebrauchen: sie ist %2, keine Datei eines gespeicherten Blocks. Geben Sie die Datei an, die --save geschrieben hat.</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source> Run velmora --help for the commands and options.</source>
        <translation> Befehle und Optionen: velmora --help.</translation>
    </message>
    <message>
        <source>Unknown option %1.</source>
        <translation>Unbekannte Option %1.</translation>
    </message>
    <message>
        <source>--%1 is given twice; give it once.</source>
        <translation>--%1 ist doppelt angegeben; geben Sie es einmal an.</translation>
    </message>
    <message>
        <source>--%1 needs a value.</source>
        <translation>--%1 braucht einen Wert.</translation>
    </message>
    <message>
        <source>--%1 needs a value, not an empty text.</source>
        <translation>--%1 braucht einen Wert, keinen leeren Text.</translation>
    </message>
    <message>
        <source>--%1 takes no value.</source>
        <translation>--%1 nimmt keinen Wert.</translation>
    </message>
    <message>
        <source>write needs the contrast VALUE, a whole number from 0 to %1: velmora write 32 --port DEVICE.</source>
        <translation>write braucht den Kontrast VALUE, eine ganze Zahl von 0 bis %1: velmora write 32 --port DEVICE.</translation>
    </message>
    <message>
        <source>restore needs the FILE saved with --save: velmora restore FILE --port DEVICE.</source>
        <translation>restore braucht die mit --save gespeicherte Datei FILE: velmora restore FILE --port DEVICE.</translation>
    </message>
    <message>
        <source>Unexpected argument &quot;%1&quot;.</source>
        <translation>Unerwartetes Argument &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>The contrast VALUE must be a whole number from 0 to %1, not &quot;%2&quot;.</source>
        <translation>Der Kontrast VALUE muss eine ganze Zahl von 0 bis %1 sein, nicht &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>restore needs the FILE saved with --save, not an empty text.</source>
        <translation>restore braucht die mit --save gespeicherte Datei FILE, keinen leeren Text.</translation>
    </message>
    <message>
        <source>--wait takes the seconds to wait for the phone, a whole number from 1 to %1, not &quot;%2&quot;.</source>
        <translation>--wait nimmt die Sekunden, die auf das Telefon gewartet wird, eine ganze Zahl von 1 bis %1, nicht &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>--retries takes a whole number from 0 to %1, not &quot;%2&quot;.</source>
        <translation>--retries nimmt eine ganze Zahl von 0 bis %1, nicht &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>The command needs the port the phone is on: --port DEVICE (COM1 to COM4, or a device such as /dev/ttyUSB0).</source>
        <translation>Der Befehl braucht den Port, an dem das Telefon hängt: --port DEVICE (COM1 bis COM4 oder ein Gerät wie /dev/ttyUSB0).</translation>
    </message>
    <message>
        <source>--save names the file %1, which the command uses already; save the block to a file of its own.</source>
        <translation>--save nennt die Datei %1, die der Befehl schon verwendet; speichern Sie den Block in eine eigene Datei.</translation>
    </message>
    <message>
        <source>Put the command first, before the window system&apos;s options: velmora read --port DEVICE.</source>
        <translation>Geben Sie den Befehl zuerst an, vor den Optionen des Fenstersystems: velmora read --port DEVICE.</translation>
    </message>
    <message>
        <source>--trace names the file %1, which holds the block to restore; give the trace a file of its own.</source>
        <translation>--trace nennt die Datei %1, die den wiederherzustellenden Block enthält; schreiben Sie den Trace in eine eigene Datei.</translation>
    </message>
    <message>
        <source>Exit codes:</source>
        <translation>Exit-Codes:</translation>
    </message>
    <message>
        <source>JSON:</source>
        <translation>JSON:</translation>
    </message>
    <message>
        <source>--json prints one object on one line, its keys in alphabetical order: attr (the block&apos;s attribute, in hexadecimal), block (its number), contrast (its first byte), data (its bytes, in hexadecimal), port, verified (read back and matched) and written (a write was committed). A failure prints error (the message on stderr), exit (the exit code) and meaning (what the code means, in English) besides port, verified and written, and the block&apos;s keys once the phone handed the block out whole: as it did last.</source>
        <translation>--json gibt ein Objekt auf einer Zeile aus, die Schlüssel in alphabetischer Reihenfolge: attr (das Attribut des Blocks, hexadezimal), block (seine Nummer), contrast (sein erstes Byte), data (seine Bytes, hexadezimal), port, verified (zurückgelesen und übereinstimmend) und written (ein Schreibvorgang wurde festgeschrieben). Bei einem Fehler kommen error (die Meldung auf stderr), exit (der Exit-Code) und meaning (was der Code bedeutet, auf Englisch) neben port, verified und written, und die Schlüssel des Blocks, sobald das Telefon den Block vollständig ausgegeben hat: wie zuletzt ausgegeben.</translation>
    </message>
    <message>
        <source>Saved blocks:</source>
        <translation>Gespeicherte Blöcke:</translation>
    </message>
    <message>
        <source>--save writes one JSON object, keys in alphabetical order: attr, block, data (bytes in hexadecimal), format (&quot;velmora-block&quot;), info (the phone&apos;s answer to the info request), port, saved (the time, UTC), size and version (1). restore takes only such a file, a regular file whose contrast (its first data byte) is 0 to %1 and whose block, size and attribute are the phone&apos;s.</source>
        <translation>--save schreibt ein JSON-Objekt, die Schlüssel in alphabetischer Reihenfolge: attr, block, data (Bytes hexadezimal), format („velmora-block“), info (die Antwort des Telefons auf die Info-Anfrage), port, saved (die Zeit, UTC), size und version (1). restore nimmt nur eine solche Datei an: eine reguläre Datei, deren Kontrast (ihr erstes Datenbyte) 0 bis %1 ist und deren Block, Größe und Attribut die des Telefons sind.</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Sprache:</translation>
    </message>
    <message>
        <source>The messages and this help speak the first language of LANGUAGE (a list such as de:en) that Velmora has, otherwise the one of LC_ALL, LC_MESSAGES or LANG; English where none is translated and in the C locale (LANGUAGE=en gives English). The data on stdout and --json&apos;s keys do not change with the language.</source>
        <translation>Die Meldungen und diese Hilfe sprechen die erste Sprache aus LANGUAGE (eine Liste wie de:en), die Velmora hat, sonst die von LC_ALL, LC_MESSAGES oder LANG; Englisch, wo keine übersetzt ist, und in der C-Locale (LANGUAGE=en ergibt Englisch). Die Daten auf stdout und die Schlüssel von --json ändern sich mit der Sprache nicht.</translation>
    </message>
    <message>
        <source>More in the manual page: man velmora</source>
        <translation>Mehr in der Handbuchseite: man velmora</translation>
    </message>
    <message>
        <source>Usage: velmora [--port &lt;DEVICE&gt;] [--trace &lt;FILE&gt;]
       velmora read --port &lt;DEVICE&gt; [options]
       velmora write VALUE --port &lt;DEVICE&gt; [options]
       velmora restore FILE --port &lt;DEVICE&gt; [options]

Sets the display contrast of a phone on a serial data cable. Without a
command, opens the window. The commands boot the phone as the window does
(switch it on when asked), need no display, print data on stdout and progress
on stderr, and take the phone out of its service mode before they end.

Commands:
  read           Prints the contrast (0 to %1) stored in the phone.
                   velmora read --port /dev/ttyUSB0
  write VALUE    Shows VALUE on the phone, stores it, and reads the block back
                 to check it; exit 0 only when the check matched.
                   velmora write 42 --port /dev/ttyUSB0 --save before.json
  restore FILE   Writes a block saved with --save back whole, and checks it.
                   velmora restore before.json --port /dev/ttyUSB0

Options:
  --port &lt;DEVICE&gt;    The port: COM1 to COM4, or a device path. With the window:
                     adds DEVICE to the port chooser and selects it.
  --save &lt;FILE&gt;      Saves the block as read, before anything is written
                     (see Saved blocks below).
  --json             One JSON object on stdout instead of the bare value, on a
                     failure too (see JSON below).
  --wait &lt;SECONDS&gt;   How long to wait for the phone to be switched on: 1 to
                     %4 (default %2).
  --retries &lt;N&gt;      Rounds of retries when a request keeps failing: 0 to %5
                     (default %3); then the command gives up. A write never
                     skips a part of the block. A request the phone sends
                     nothing back to is not retried: a phone that falls
                     silent is reported within 30 s.
  -q, --quiet        No progress on stderr; errors still go there.
  --trace &lt;FILE&gt;     Writes a trace of the line to FILE (window too).
  -h, --help         Shows this help.
  -v, --version      Shows the version.
</source>
        <translation>Aufruf: velmora [--port &lt;DEVICE&gt;] [--trace &lt;FILE&gt;]
        velmora read --port &lt;DEVICE&gt; [Optionen]
        velmora write VALUE --port &lt;DEVICE&gt; [Optionen]
        velmora restore FILE --port &lt;DEVICE&gt; [Optionen]

Stellt den Displaykontrast eines Telefons an einem seriellen Datenkabel ein.
Ohne Befehl öffnet sich das Fenster. Die Befehle bringen das Telefon wie das
Fenster in den Servicemodus (schalten Sie es ein, wenn Sie dazu aufgefordert
werden), brauchen kein Display, geben Daten auf stdout und den Fortschritt
auf stderr aus und holen das Telefon vor dem Ende aus dem Servicemodus.

Befehle:
  read           Gibt den im Telefon gespeicherten Kontrast (0 bis %1) aus.
                   velmora read --port /dev/ttyUSB0
  write VALUE    Zeigt VALUE auf dem Telefon, speichert ihn und liest den
                 Block zur Prüfung zurück; Exit 0 nur bei Übereinstimmung.
                   velmora write 42 --port /dev/ttyUSB0 --save before.json
  restore FILE   Schreibt einen mit --save gespeicherten Block vollständig
                 zurück und prüft ihn.
                   velmora restore before.json --port /dev/ttyUSB0

Optionen:
  --port &lt;DEVICE&gt;    Der Port: COM1 bis COM4 oder ein Gerätepfad. Mit dem
                     Fenster: fügt DEVICE der Portauswahl hinzu und wählt es.
  --save &lt;FILE&gt;      Speichert den Block wie gelesen, bevor etwas geschrieben
                     wird (siehe Gespeicherte Blöcke unten).
  --json             Ein JSON-Objekt auf stdout statt des bloßen Werts, auch
                     bei einem Fehler (siehe JSON unten).
  --wait &lt;SECONDS&gt;   Wie lange auf das Einschalten des Telefons gewartet wird:
                     1 bis %4 (Standard %2).
  --retries &lt;N&gt;      Wiederholungsrunden, wenn eine Anfrage immer wieder
                     fehlschlägt: 0 bis %5 (Standard %3); dann gibt der Befehl
                     auf. Ein Schreibvorgang überspringt nie einen Teil des
                     Blocks. Eine Anfrage, auf die das Telefon gar nichts
                     zurücksendet, wird nicht wiederholt: ein verstummtes
                     Telefon wird binnen 30 s gemeldet.
  -q, --quiet        Kein Fortschritt auf stderr; Fehler erscheinen weiterhin.
  --trace &lt;FILE&gt;     Schreibt einen Trace der Leitung nach FILE (auch Fenster).
  -h, --help         Zeigt diese Hilfe.
  -v, --version      Zeigt die Version.
</translation>
    </message>
    <message>
        <source>Unknown command &quot;%1&quot;; the commands are read, write, restore and adjust.</source>
        <translation>Unbekannter Befehl &quot;%1&quot;; die Befehle sind read, write, restore und adjust.</translation>
    </message>
    <message>
        <source>--%1 goes with a command: read, write, restore or adjust.</source>
        <translation>--%1 gehört zu einem Befehl: read, write, restore oder adjust.</translation>
    </message>
    <message>
        <source>adjust shows the contrast on the terminal and takes no --json; read prints it as JSON.</source>
        <translation>adjust zeigt den Kontrast im Terminal und nimmt kein --json; read gibt ihn als JSON aus.</translation>
    </message>
    <message>
        <source>Live contrast in a terminal:</source>
        <translation>Kontrast live im Terminal:</translation>
    </message>
    <message>
        <source>velmora adjust --port &lt;DEVICE&gt; [--save, --trace, --wait, --retries, -q] boots the phone as the other commands do, reads the contrast and shows it full-screen; every change goes to the phone&apos;s display at once. Left/Right and Up/Down change it by 1, PageUp/PageDown by 5, Home/End set 0 and %1, digits and Enter set a value; w writes it and reads it back, u goes back to the value read; q, Escape or Ctrl+C leave (asking first about a value not written) and take the phone out of its service mode. It prints the contrast the phone keeps; Ctrl+C ends with 130. It needs a terminal (over SSH: ssh -t), not TERM=dumb, and takes no --json.</source>
        <translation>velmora adjust --port &lt;DEVICE&gt; [--save, --trace, --wait, --retries, -q] bringt das Telefon wie die anderen Befehle in den Servicemodus, liest den Kontrast und zeigt ihn bildschirmfüllend; jede Änderung geht sofort an die Anzeige des Telefons. Links/Rechts und Auf/Ab ändern ihn um 1, Bild auf/Bild ab um 5, Pos1/Ende setzen 0 und %1, Ziffern und Enter setzen einen Wert; w schreibt ihn und liest ihn zurück, u kehrt zum gelesenen Wert zurück; q, Escape oder Strg+C beenden (mit einer Frage bei einem nicht geschriebenen Wert) und holen das Telefon aus dem Servicemodus. Es gibt den Kontrast aus, den das Telefon behält; Strg+C endet mit 130. Es braucht ein Terminal (über SSH: ssh -t), nicht TERM=dumb, und nimmt kein --json.</translation>
    </message>
</context>
<context>
    <name>Console</name>
    <message>
        <source>block %1 saved to %2</source>
        <translation>Block %1 in %2 gespeichert</translation>
    </message>
    <message>
        <source>quit: the phone leaves its service mode</source>
        <translation>Beenden: das Telefon verlässt den Servicemodus</translation>
    </message>
    <message>
        <source>The phone took the loader but did not answer the info request five times. Switch the phone off and on, then run the command again.</source>
        <translation>Das Telefon hat den Loader angenommen, aber fünfmal nicht auf die Info-Anfrage geantwortet. Schalten Sie das Telefon aus und wieder ein und starten Sie den Befehl dann erneut.</translation>
    </message>
    <message>
        <source>No phone answered within %1 s. Check the cable and the port, switch the phone off, run the command again and switch the phone on.</source>
        <translation>Innerhalb von %1 s hat kein Telefon geantwortet. Prüfen Sie Kabel und Port, schalten Sie das Telefon aus, starten Sie den Befehl erneut und schalten Sie das Telefon ein.</translation>
    </message>
    <message>
        <source>The session ended.</source>
        <translation>Die Sitzung ist beendet.</translation>
    </message>
    <message>
        <source>service mode at 115200 baud</source>
        <translation>Servicemodus mit 115200 Baud</translation>
    </message>
    <message>
        <source>service mode at 57600 baud (the phone kept the speed of its boot ROM)</source>
        <translation>Servicemodus mit 57600 Baud (das Telefon behielt die Geschwindigkeit seines Boot-ROMs)</translation>
    </message>
    <message>
        <source>block %1 read: %2 bytes, contrast %3</source>
        <translation>Block %1 gelesen: %2 Bytes, Kontrast %3</translation>
    </message>
    <message>
        <source>block %1 written</source>
        <translation>Block %1 geschrieben</translation>
    </message>
    <message>
        <source>Block №%1 was written, but reading it back failed: run `velmora read` to see what the phone holds.</source>
        <translation>Block №%1 wurde geschrieben, aber das Zurücklesen schlug fehl: führen Sie `velmora read` aus, um zu sehen, was das Telefon enthält.</translation>
    </message>
    <message>
        <source>block %1 checked: the phone holds what was written</source>
        <translation>Block %1 geprüft: das Telefon enthält, was geschrieben wurde</translation>
    </message>
    <message>
        <source>Interrupted after the commit: the block was stored and checked.</source>
        <translation>Nach dem Commit unterbrochen: der Block wurde gespeichert und geprüft.</translation>
    </message>
    <message>
        <source>%1 (%2 s left)</source>
        <translation>%1 (noch %2 s)</translation>
    </message>
    <message>
        <source>scanning for the phone&apos;s boot ROM</source>
        <translation>Suche nach dem Boot-ROM des Telefons</translation>
    </message>
    <message>
        <source>boot ROM answered, sending the loader</source>
        <translation>Boot-ROM hat geantwortet, Loader wird gesendet</translation>
    </message>
    <message>
        <source>loader accepted, getting info</source>
        <translation>Loader angenommen, Info wird abgefragt</translation>
    </message>
    <message>
        <source>The phone must be off when the command starts. Check the cable and the port.</source>
        <translation>Das Telefon muss beim Start des Befehls aus sein. Prüfen Sie Kabel und Port.</translation>
    </message>
    <message>
        <source>retrying (round %1 of %2)</source>
        <translation>neuer Versuch (Runde %1 von %2)</translation>
    </message>
    <message>
        <source>giving up (--retries 0)</source>
        <translation>Abbruch (--retries 0)</translation>
    </message>
    <message>
        <source>giving up after %1 rounds of retries (--retries)</source>
        <translation>Abbruch nach %1 Wiederholungsrunden (--retries)</translation>
    </message>
    <message>
        <source>Interrupted before the phone answered: only probes were sent, and the port is closed.</source>
        <translation>Vor der Antwort des Telefons unterbrochen: nur Proben wurden gesendet, der Port ist geschlossen.</translation>
    </message>
    <message>
        <source>Interrupted: stopping at the next step and taking the phone out of its service mode. Nothing was written.</source>
        <translation>Unterbrochen: Halt beim nächsten Schritt, das Telefon verlässt den Servicemodus. Nichts wurde geschrieben.</translation>
    </message>
    <message>
        <source>Interrupted before the commit: nothing was stored in the phone. Taking it out of its service mode.</source>
        <translation>Vor dem Commit unterbrochen: im Telefon wurde nichts gespeichert. Es verlässt nun den Servicemodus.</translation>
    </message>
    <message>
        <source>Interrupted after the commit: the block may be stored, so the check is finished first.</source>
        <translation>Nach dem Commit unterbrochen: der Block ist womöglich gespeichert, daher wird zuerst die Prüfung beendet.</translation>
    </message>
    <message>
        <source>Interrupted while ending: the port is being closed.</source>
        <translation>Beim Beenden unterbrochen: der Port wird geschlossen.</translation>
    </message>
    <message>
        <source>the phone did not hand it out whole</source>
        <translation>das Telefon hat ihn nicht vollständig ausgegeben</translation>
    </message>
    <message>
        <source>the phone did not hand it out whole, or it holds no contrast of 0 to %1</source>
        <translation>das Telefon hat ihn nicht vollständig ausgegeben, oder er enthält keinen Kontrast von 0 bis %1</translation>
    </message>
    <message>
        <source>The port %1 went away: its cable or USB adapter was unplugged. Plug it in again, switch the phone off, then run the command again.</source>
        <translation>Der Port %1 ist verschwunden: sein Kabel oder USB-Adapter wurde abgezogen. Stecken Sie ihn wieder ein, schalten Sie das Telefon aus und starten Sie den Befehl dann erneut.</translation>
    </message>
    <message>
        <source>The commit had gone out, so the phone may hold the new block: run velmora read to see what it holds.</source>
        <translation>Der Commit war schon gesendet, das Telefon kann also den neuen Block enthalten: velmora read zeigt, was es enthält.</translation>
    </message>
    <message>
        <source>The phone did not confirm the loader (error №%1). Switch the phone off, run the command again and switch the phone on.</source>
        <translation>Das Telefon hat den Loader nicht bestätigt (Fehler №%1). Schalten Sie das Telefon aus, starten Sie den Befehl erneut und schalten Sie das Telefon ein.</translation>
    </message>
    <message>
        <source>The phone gave a wrong answer to %1 (error №%2), so its answers cannot be trusted and the command stopped; nothing was written. The phone stays in its service mode: switch it off, then run the command again.</source>
        <translation>Das Telefon hat auf %1 falsch geantwortet (Fehler №%2), seinen Antworten ist also nicht zu trauen, und der Befehl hat angehalten; nichts wurde geschrieben. Das Telefon bleibt im Servicemodus: Schalten Sie es aus und starten Sie den Befehl dann erneut.</translation>
    </message>
    <message>
        <source>The phone&apos;s answers cannot be trusted, so the command stopped. Switch the phone off, then run the command again.</source>
        <translation>Den Antworten des Telefons ist nicht zu trauen, daher hat der Befehl angehalten. Schalten Sie das Telefon aus und starten Sie den Befehl dann erneut.</translation>
    </message>
    <message>
        <source>Block %1 could not be read: %2. Nothing was written. Switch the phone off, then run the command again (--retries gives a failing request more rounds).</source>
        <translation>Block %1 konnte nicht gelesen werden: %2. Nichts wurde geschrieben. Schalten Sie das Telefon aus und starten Sie den Befehl dann erneut (--retries gibt einer fehlschlagenden Anfrage mehr Runden).</translation>
    </message>
    <message>
        <source>Run the command again to write the block once more.</source>
        <translation>Starten Sie den Befehl erneut, um den Block noch einmal zu schreiben.</translation>
    </message>
    <message>
        <source>Writing block %1: the phone gave no good answer to %2 (error №%3).</source>
        <translation>Schreiben von Block %1: Das Telefon hat auf %2 keine gute Antwort gegeben (Fehler №%3).</translation>
    </message>
    <message>
        <source>Reading block %1: the phone gave no good answer to %2 (error №%3).</source>
        <translation>Lesen von Block %1: Das Telefon hat auf %2 keine gute Antwort gegeben (Fehler №%3).</translation>
    </message>
    <message>
        <source>The phone did not acknowledge the commit of block №%1, and reading it back failed: it may hold the old or the new contents. Run `velmora read` to see which.</source>
        <translation>Das Telefon hat den Commit von Block №%1 nicht bestätigt, und das Zurücklesen schlug fehl: es kann den alten oder den neuen Inhalt enthalten. Führen Sie `velmora read` aus, um zu sehen, welchen.</translation>
    </message>
    <message>
        <source>The phone did not acknowledge the commit of block №%1 and still holds its old contents: nothing was stored.</source>
        <translation>Das Telefon hat den Commit von Block №%1 nicht bestätigt und enthält noch den alten Inhalt: es wurde nichts gespeichert.</translation>
    </message>
    <message>
        <source>The phone did not acknowledge the commit of block №%1, and it holds neither the old contents nor what was written: %2</source>
        <translation>Das Telefon hat den Commit von Block №%1 nicht bestätigt und enthält weder den alten Inhalt noch das Geschriebene: %2</translation>
    </message>
    <message>
        <source>The phone did not take the write of block №%1, so no commit was sent: nothing was stored, and the phone keeps its old contents.</source>
        <translation>Das Telefon hat das Schreiben von Block №%1 nicht angenommen, daher wurde kein Commit gesendet: es wurde nichts gespeichert, das Telefon behält den alten Inhalt.</translation>
    </message>
    <message>
        <source>The phone did not acknowledge the commit of block №%1, but the block reads back as written.</source>
        <translation>Das Telefon hat den Commit von Block №%1 nicht bestätigt, aber der Block liest sich zurück wie geschrieben.</translation>
    </message>
    <message>
        <source>giving up: the phone sent nothing at all, so it is not retried (is it switched on, and is the cable in?)</source>
        <translation>Abbruch: das Telefon hat gar nichts gesendet, daher kein neuer Versuch (ist es eingeschaltet und das Kabel eingesteckt?)</translation>
    </message>
    <message>
        <source>Nothing was written to the phone.</source>
        <translation>Auf das Telefon wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>The result cannot be written to stdout: %1. Send stdout to a file or a program that takes it; `velmora read` shows what the phone holds.</source>
        <translation>Das Ergebnis kann nicht auf stdout geschrieben werden: %1. Leiten Sie stdout in eine Datei oder an ein Programm, das es annimmt; `velmora read` zeigt, was das Telefon enthält.</translation>
    </message>
    <message>
        <source>stdout cannot be written: %1.</source>
        <translation>stdout kann nicht geschrieben werden: %1.</translation>
    </message>
    <message>
        <source>Interrupted again: ending at once. Only probes were sent.</source>
        <translation>Erneut unterbrochen: Ende sofort. Es wurden nur Suchbytes gesendet.</translation>
    </message>
    <message>
        <source>Interrupted again: ending at once, before the phone confirmed its loader. Switch the phone off and on before the next run.</source>
        <translation>Erneut unterbrochen: Ende sofort, bevor das Telefon seinen Lader bestätigt hat. Schalten Sie das Telefon vor dem nächsten Lauf aus und wieder ein.</translation>
    </message>
    <message>
        <source>Interrupted again: ending at once. Nothing was stored in the phone; it was told to leave its service mode.</source>
        <translation>Erneut unterbrochen: Ende sofort. Im Telefon wurde nichts gespeichert; es wurde angewiesen, seinen Servicemodus zu verlassen.</translation>
    </message>
    <message>
        <source>Interrupted again: ending at once. Nothing was stored in the phone; the line is lost, so it may still be in its service mode: switch it off and on.</source>
        <translation>Erneut unterbrochen: Ende sofort. Im Telefon wurde nichts gespeichert; die Verbindung ist verloren, daher ist es womöglich noch im Servicemodus: Schalten Sie es aus und wieder ein.</translation>
    </message>
    <message>
        <source>Interrupted again: ending at once, before the block written was checked. The phone was told to leave its service mode and may hold the new block: run `velmora read` to see what it holds.</source>
        <translation>Erneut unterbrochen: Ende sofort, bevor der geschriebene Block geprüft war. Das Telefon wurde angewiesen, seinen Servicemodus zu verlassen, und hält womöglich den neuen Block: Führen Sie `velmora read` aus, um zu sehen, was es hält.</translation>
    </message>
    <message>
        <source>Interrupted again: ending at once, before the block written was checked; the line is lost. The phone may hold the new block: switch it off and on, then run `velmora read`.</source>
        <translation>Erneut unterbrochen: Ende sofort, bevor der geschriebene Block geprüft war; die Verbindung ist verloren. Das Telefon hält womöglich den neuen Block: Schalten Sie es aus und wieder ein und führen Sie dann `velmora read` aus.</translation>
    </message>
    <message>
        <source>Interrupted again: ending at once; the port is closed.</source>
        <translation>Erneut unterbrochen: Ende sofort; der Anschluss ist geschlossen.</translation>
    </message>
    <message>
        <source>The port %1 is possibly in use by another program as well: the phone&apos;s answers were read away before this program got them. Close that program (a terminal program, ModemManager or brltty), switch the phone off, then run the command again.</source>
        <translation>Der Port %1 wird möglicherweise auch von einem anderen Programm verwendet: die Antworten des Telefons wurden weggelesen, bevor dieses Programm sie bekam. Schließen Sie dieses Programm (ein Terminalprogramm, ModemManager oder brltty), schalten Sie das Telefon aus und starten Sie den Befehl dann erneut.</translation>
    </message>
    <message>
        <source>The console was closed: ending at once. Only probes were sent.</source>
        <translation>Die Konsole wurde geschlossen: Ende sofort. Es wurden nur Suchbytes gesendet.</translation>
    </message>
    <message>
        <source>The console was closed: ending at once, before the phone confirmed its loader. Switch the phone off and on before the next run.</source>
        <translation>Die Konsole wurde geschlossen: Ende sofort, bevor das Telefon seinen Lader bestätigt hat. Schalten Sie das Telefon vor dem nächsten Lauf aus und wieder ein.</translation>
    </message>
    <message>
        <source>The console was closed: ending at once. Nothing was stored in the phone; it was told to leave its service mode.</source>
        <translation>Die Konsole wurde geschlossen: Ende sofort. Im Telefon wurde nichts gespeichert; es wurde angewiesen, seinen Servicemodus zu verlassen.</translation>
    </message>
    <message>
        <source>The console was closed: ending at once. Nothing was stored in the phone; the line is lost, so it may still be in its service mode: switch it off and on.</source>
        <translation>Die Konsole wurde geschlossen: Ende sofort. Im Telefon wurde nichts gespeichert; die Verbindung ist verloren, daher ist es womöglich noch im Servicemodus: Schalten Sie es aus und wieder ein.</translation>
    </message>
    <message>
        <source>The console was closed: ending at once, before the block written was checked. The phone was told to leave its service mode and may hold the new block: run `velmora read` to see what it holds.</source>
        <translation>Die Konsole wurde geschlossen: Ende sofort, bevor der geschriebene Block geprüft war. Das Telefon wurde angewiesen, seinen Servicemodus zu verlassen, und hält womöglich den neuen Block: Führen Sie `velmora read` aus, um zu sehen, was es hält.</translation>
    </message>
    <message>
        <source>The console was closed: ending at once, before the block written was checked; the line is lost. The phone may hold the new block: switch it off and on, then run `velmora read`.</source>
        <translation>Die Konsole wurde geschlossen: Ende sofort, bevor der geschriebene Block geprüft war; die Verbindung ist verloren. Das Telefon hält womöglich den neuen Block: Schalten Sie es aus und wieder ein und führen Sie dann `velmora read` aus.</translation>
    </message>
    <message>
        <source>The console was closed: ending at once; the port is closed.</source>
        <translation>Die Konsole wurde geschlossen: Ende sofort; der Anschluss ist geschlossen.</translation>
    </message>
</context>
<context>
    <name>Display</name>
    <message>
        <source>no display found, so the window cannot open. Run Velmora in a desktop session (DISPLAY or WAYLAND_DISPLAY names its display), or use its command line: velmora --help</source>
        <translation>kein Display gefunden, das Fenster kann nicht öffnen. Starten Sie Velmora in einer Desktop-Sitzung (DISPLAY oder WAYLAND_DISPLAY nennt deren Display) oder nutzen Sie die Befehlszeile: velmora --help</translation>
    </message>
</context>
<context>
    <name>ExitCode</name>
    <message>
        <source>done; after a write, only once the block read back matched what was written</source>
        <translation>erledigt; nach einem Schreibvorgang erst, wenn der zurückgelesene Block mit dem Geschriebenen übereinstimmte</translation>
    </message>
    <message>
        <source>the command line is wrong, or names one file twice (--save, --trace, the file to restore); nothing was opened</source>
        <translation>die Befehlszeile ist falsch oder nennt eine Datei zweimal (--save, --trace, die Datei für restore); nichts wurde geöffnet</translation>
    </message>
    <message>
        <source>the file to restore cannot be used: not a regular file, not a saved block, a contrast byte outside 0 to 63, or a block unlike the phone&apos;s; nothing was written</source>
        <translation>die Datei für restore ist unbrauchbar: keine reguläre Datei, kein gespeicherter Block, ein Kontrastbyte außerhalb von 0 bis 63 oder ein anderer Block als der des Telefons; nichts wurde geschrieben</translation>
    </message>
    <message>
        <source>no phone answered within --wait seconds</source>
        <translation>kein Telefon hat innerhalb von --wait Sekunden geantwortet</translation>
    </message>
    <message>
        <source>a fault of the program itself</source>
        <translation>ein Fehler des Programms selbst</translation>
    </message>
    <message>
        <source>the --save or --trace file cannot be written completely, or is a device, a FIFO or the port; after a --save that failed, nothing was written to the phone</source>
        <translation>die Datei von --save oder --trace kann nicht vollständig geschrieben werden oder ist ein Gerät, ein FIFO oder der Port; nach einem fehlgeschlagenen --save wurde nichts auf das Telefon geschrieben</translation>
    </message>
    <message>
        <source>the port cannot be opened (missing, not a serial port, or in use by another program) or was lost, or stdout cannot be written</source>
        <translation>der Port lässt sich nicht öffnen (fehlt, ist kein serieller Port oder wird von einem anderen Programm benutzt) oder ging verloren, oder stdout kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>the phone&apos;s answers failed: retries used up, a silent phone, the loader not confirmed, or the block read back differs</source>
        <translation>die Antworten des Telefons waren fehlerhaft: Wiederholungen aufgebraucht, ein stummes Telefon, der Loader nicht bestätigt oder der zurückgelesene Block weicht ab</translation>
    </message>
    <message>
        <source>no permission to use the port</source>
        <translation>keine Berechtigung für den Port</translation>
    </message>
    <message>
        <source>interrupted by SIGINT (Ctrl-C), SIGTERM or SIGHUP</source>
        <translation>unterbrochen durch SIGINT (Strg+C), SIGTERM oder SIGHUP</translation>
    </message>
</context>
<context>
    <name>FileChecks</name>
    <message>
        <source>a folder</source>
        <translation>ein Ordner</translation>
    </message>
    <message>
        <source>a FIFO (named pipe)</source>
        <translation>ein FIFO (benannte Pipe)</translation>
    </message>
    <message>
        <source>a device</source>
        <translation>ein Gerät</translation>
    </message>
    <message>
        <source>a socket or other special file</source>
        <translation>ein Socket oder eine andere besondere Datei</translation>
    </message>
    <message>
        <source>%1 names %2, the port the phone is on; give it a file of its own.</source>
        <translation>%1 nennt %2, den Port, an dem das Telefon hängt; geben Sie dafür eine eigene Datei an.</translation>
    </message>
    <message>
        <source>%1 names the folder %2; give a file name.</source>
        <translation>%1 nennt den Ordner %2; geben Sie einen Dateinamen an.</translation>
    </message>
    <message>
        <source>%1 names %2, which is %3, not a file; give the name of a file in a folder you can write to.</source>
        <translation>%1 nennt %2, und das ist %3, keine Datei; geben Sie den Namen einer Datei in einem Ordner an, in den Sie schreiben dürfen.</translation>
    </message>
</context>
<context>
    <name>Guidance</name>
    <message>
        <source>Switch the phone on now.</source>
        <translation>Telefon jetzt einschalten.</translation>
    </message>
    <message>
        <source>The phone must be off at Init. Check cable and port.</source>
        <translation>Telefon vor „Start“ ausschalten. Kabel und Port prüfen.</translation>
    </message>
    <message>
        <source>Contrast %1 stored in the phone.</source>
        <translation>Kontrast %1 im Telefon gespeichert.</translation>
    </message>
    <message>
        <source>Contrast %1 stored and checked.</source>
        <translation>Kontrast %1 gespeichert und geprüft.</translation>
    </message>
    <message>
        <source>Not taken: 0 to 63. The phone shows %1.</source>
        <translation>Nicht übernommen: 0 bis 63. Telefon zeigt %1.</translation>
    </message>
    <message>
        <source>No hardware on %1, and no USB cable found.</source>
        <translation>Keine Hardware an %1, kein USB-Kabel gefunden.</translation>
    </message>
    <message>
        <source>No hardware on %1. USB: %2.</source>
        <translation>Keine Hardware an %1. USB: %2.</translation>
    </message>
    <message>
        <source>Nothing stored: the phone keeps its old contrast.</source>
        <translation>Nichts gespeichert: alter Kontrast bleibt.</translation>
    </message>
    <message>
        <source>Contrast %1 reads back stored after all.</source>
        <translation>Kontrast %1 doch gespeichert (gelesen).</translation>
    </message>
    <message>
        <source>Contrast %1 not stored: the phone holds %2.</source>
        <translation>Kontrast %1 nicht gespeichert: Telefon hat %2.</translation>
    </message>
    <message>
        <source>Contrast %1 not stored whole; write again.</source>
        <translation>Kontrast %1 nicht ganz gespeichert; neu schreiben.</translation>
    </message>
    <message>
        <source>Contrast %1 may not be stored; read it.</source>
        <translation>Kontrast %1 evtl. nicht gespeichert; lesen.</translation>
    </message>
</context>
<context>
    <name>LineTrace</name>
    <message>
        <source>The trace file %1 cannot be written: %2. Give a path in a folder you can write to.</source>
        <translation>Die Trace-Datei %1 kann nicht geschrieben werden: %2. Geben Sie einen Pfad in einem Ordner an, in den Sie schreiben dürfen.</translation>
    </message>
    <message>
        <source>The trace file %1 cannot be written: %2. Free some space or give a path on another disk.</source>
        <translation>Die Trace-Datei %1 kann nicht geschrieben werden: %2. Schaffen Sie Platz oder geben Sie einen Pfad auf einem anderen Datenträger an.</translation>
    </message>
    <message>
        <source>The trace file %1 could not be written to the end: %2. It holds only the start of the trace; free some space and run the command again for a whole trace.</source>
        <translation>Die Trace-Datei %1 konnte nicht bis zum Ende geschrieben werden: %2. Sie enthält nur den Anfang des Trace; schaffen Sie Platz und führen Sie den Befehl erneut aus, um einen ganzen Trace zu erhalten.</translation>
    </message>
</context>
<context>
    <name>OutputFile</name>
    <message>
        <source>the file holds %1 bytes after the write, not the %2 written</source>
        <translation>die Datei enthält nach dem Schreiben %1 Bytes, nicht die %2 geschriebenen</translation>
    </message>
    <message>
        <source>the file reads back other bytes than were written</source>
        <translation>die Datei liest sich mit anderen Bytes zurück, als geschrieben wurden</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>sie ist keine gewöhnliche Datei</translation>
    </message>
</context>
<context>
    <name>Port</name>
    <message>
        <source>The port %1 cannot be opened: your user has no permission to use it. Add your user to the dialout group with this command, then log out and in again:

%2</source>
        <translation>Der Port %1 lässt sich nicht öffnen: Ihr Benutzer darf ihn nicht verwenden. Fügen Sie Ihren Benutzer mit diesem Befehl der Gruppe dialout hinzu, melden Sie sich dann ab und wieder an:

%2</translation>
    </message>
    <message>
        <source>The phone on %1 went away: its cable or USB adapter was unplugged. Plug it in again, then press Init to start again. (System error: %2)</source>
        <translation>Das Telefon an %1 ist verschwunden: sein Kabel oder USB-Adapter wurde abgezogen. Stecken Sie es wieder ein und drücken Sie dann „Start“, um neu zu beginnen. (Systemfehler: %2)</translation>
    </message>
    <message>
        <source>No serial port is present now.</source>
        <translation>Zurzeit ist kein serieller Port vorhanden.</translation>
    </message>
    <message>
        <source>Ports present now: %1.</source>
        <translation>Vorhandene Ports: %1.</translation>
    </message>
    <message>
        <source>The port %1 cannot be opened: it does not exist. %2 Check that the cable is plugged in, then choose the port it appears as.</source>
        <translation>Der Port %1 lässt sich nicht öffnen: es gibt ihn nicht. %2 Prüfen Sie, ob das Kabel eingesteckt ist, und wählen Sie dann den Port, unter dem es erscheint.</translation>
    </message>
    <message>
        <source>The port %1 cannot be opened: it is in use by another program (%2). Close that program (a terminal program; on Linux also ModemManager, which probes new adapters for some seconds, or brltty, which claims CH340 adapters), then try again.</source>
        <translation>Der Port %1 lässt sich nicht öffnen: ein anderes Programm verwendet ihn (%2). Schließen Sie dieses Programm (ein Terminalprogramm; unter Linux auch ModemManager, der neue Adapter einige Sekunden lang abfragt, oder brltty, das CH340-Adapter belegt) und versuchen Sie es dann erneut.</translation>
    </message>
    <message>
        <source>The port %1 cannot be opened: %2.</source>
        <translation>Der Port %1 lässt sich nicht öffnen: %2.</translation>
    </message>
    <message>
        <source>The port %1 is possibly in use by another program as well: the phone&apos;s answers were read away before this program got them. Close that program (a terminal program; on Linux also ModemManager or brltty), then press Init to start again.</source>
        <translation>Der Anschluss %1 wird womöglich auch von einem anderen Programm benutzt: Die Antworten des Telefons wurden weggelesen, bevor dieses Programm sie erhielt. Schließen Sie jenes Programm (ein Terminalprogramm; unter Linux auch ModemManager oder brltty) und drücken Sie dann Init, um neu zu beginnen.</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>ein Ordner</translation>
    </message>
    <message>
        <source>a regular file</source>
        <translation>eine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>a named pipe</source>
        <translation>eine benannte Pipe</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>ein Socket</translation>
    </message>
    <message>
        <source>a block device</source>
        <translation>ein Blockgerät</translation>
    </message>
    <message>
        <source>a device that is not a terminal</source>
        <translation>ein Gerät, das kein Terminal ist</translation>
    </message>
    <message>
        <source>The port %1 cannot be opened: it is not a serial port, but %2. Choose the device the phone&apos;s cable appears as, such as /dev/ttyUSB0.</source>
        <translation>Der Anschluss %1 kann nicht geöffnet werden: Er ist kein serieller Anschluss, sondern %2. Wählen Sie das Gerät, als das das Kabel des Telefons erscheint, etwa /dev/ttyUSB0.</translation>
    </message>
    <message>
        <source>The port %1 cannot be opened: its name is longer than the system takes (%2). Give the device the phone&apos;s cable appears as, such as /dev/ttyUSB0.</source>
        <translation>Der Anschluss %1 kann nicht geöffnet werden: Sein Name ist länger, als das System annimmt (%2). Geben Sie das Gerät an, als das das Kabel des Telefons erscheint, etwa /dev/ttyUSB0.</translation>
    </message>
    <message>
        <source>its lock file is held</source>
        <translation>seine Sperrdatei ist belegt</translation>
    </message>
</context>
<context>
    <name>Session</name>
    <message>
        <source>Error №2 (&amp;HA5)...</source>
        <translation>Fehler №2 (&amp;HA5)...</translation>
    </message>
    <message>
        <source>Error №%1 (%2)...</source>
        <translation>Fehler №%1 (%2)...</translation>
    </message>
    <message>
        <source>Error №%1 (%2) while writing block №%3...<byte value="xd"/>
You can retry writing, skip this block or abort whole writing process.</source>
        <translation>Fehler №%1 (%2) beim Schreiben von Block №%3...<byte value="xd"/>
Sie können das Schreiben wiederholen, diesen Block überspringen oder den ganzen Schreibvorgang abbrechen.</translation>
    </message>
    <message>
        <source>Error №%1 (%2) while reading block №%3...<byte value="xd"/>
You can retry reading, skip this block or abort whole reading process.</source>
        <translation>Fehler №%1 (%2) beim Lesen von Block №%3...<byte value="xd"/>
Sie können das Lesen wiederholen, diesen Block überspringen oder den ganzen Lesevorgang abbrechen.</translation>
    </message>
    <message>
        <source>The connection to the phone was lost. Check the cable and the adapter, then press Init to start again.</source>
        <translation>Die Verbindung zum Telefon ist abgebrochen. Prüfen Sie Kabel und Adapter und drücken Sie dann „Start“, um neu zu beginnen.</translation>
    </message>
    <message>
        <source>Stop</source>
        <extracomment>The start button while a session starts: a press stops the start.</extracomment>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Exit</source>
        <extracomment>The start button in service mode: a press takes the phone out of it.</extracomment>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Init</source>
        <extracomment>The start button with no session: a press brings the phone into service mode.</extracomment>
        <translation>Start</translation>
    </message>
    <message>
        <source>Error reading contrast value!!!</source>
        <translation>Fehler beim Lesen des Kontrastwerts!!!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source> The phone may not hold the contrast set; write it again.</source>
        <translation> Das Telefon hat den Kontrast womöglich nicht übernommen; schreiben Sie ihn erneut.</translation>
    </message>
    <message>
        <source>Block %1 read back: the phone holds %2 bytes, where %3 were written.</source>
        <translation>Block %1 zurückgelesen: Das Telefon enthält %2 Bytes, geschrieben wurden %3.</translation>
    </message>
    <message>
        <source>Block %1 read back: the phone holds 0x%2 at byte %3, where 0x%4 was written.</source>
        <translation>Block %1 zurückgelesen: Das Telefon enthält 0x%2 an Byte %3, geschrieben wurde 0x%4.</translation>
    </message>
</context>
<context>
    <name>Status</name>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Scanning...</source>
        <translation>Suche...</translation>
    </message>
    <message>
        <source>Sending service boot...</source>
        <translation>Sende Service-Boot...</translation>
    </message>
    <message>
        <source>Getting info...</source>
        <translation>Info wird gelesen...</translation>
    </message>
    <message>
        <source>Service mode ready.</source>
        <translation>Servicemodus bereit.</translation>
    </message>
    <message>
        <source>Stopped.</source>
        <translation>Gestoppt.</translation>
    </message>
</context>
<context>
    <name>Window</name>
    <message>
        <source>%1 is missing (looked for %2)</source>
        <translation>%1 fehlt (gesucht: %2)</translation>
    </message>
    <message>
        <source>The window cannot open: %1. Reinstall Velmora; the commands work without it (velmora --help).</source>
        <translation>Das Fenster kann sich nicht öffnen: %1. Installieren Sie Velmora neu; die Befehle arbeiten auch ohne Fenster (velmora --help).</translation>
    </message>
</context>
<context>
    <name>velmora::MainForm</name>
    <message>
        <source>Velmora phone service</source>
        <translation>Velmora-Telefonservice</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Read contrast</source>
        <translation>Auslesen</translation>
    </message>
    <message>
        <source>Display contrast value:</source>
        <translation>Anzeigekontrast:</translation>
    </message>
    <message>
        <source>Write contrast</source>
        <translation>Schreiben</translation>
    </message>
</context>
<context>
    <name>velmora::phone::PhoneMonitor</name>
    <message>
        <source>Off: press %1 in Velmora, then switch the phone on</source>
        <translation>Aus: in Velmora „%1“ drücken, dann das Telefon einschalten</translation>
    </message>
    <message numerus="yes">
        <source>Off: %n byte(s) on the line went unheard; switch the phone on</source>
        <translation>
            <numerusform>Aus: %n Byte auf der Leitung blieb ungehört; Telefon einschalten</numerusform>
            <numerusform>Aus: %n Byte auf der Leitung blieben ungehört; Telefon einschalten</numerusform>
        </translation>
    </message>
    <message>
        <source>Boot ROM: answered probe %1, waiting for the upload</source>
        <translation>Boot-ROM: Abfrage %1 beantwortet, wartet auf den Upload</translation>
    </message>
    <message>
        <source>Boot ROM: taking the upload</source>
        <translation>Boot-ROM: nimmt den Upload an</translation>
    </message>
    <message>
        <source>Boot ROM: waiting for the probe</source>
        <translation>Boot-ROM: wartet auf die Abfrage</translation>
    </message>
    <message numerus="yes">
        <source>Boot ROM: %n probe(s) seen</source>
        <translation>
            <numerusform>Boot-ROM: %n Abfrage gesehen</numerusform>
            <numerusform>Boot-ROM: %n Abfragen gesehen</numerusform>
        </translation>
    </message>
    <message>
        <source>Loader running at %1 baud</source>
        <translation>Lader läuft mit %1 Baud</translation>
    </message>
    <message>
        <source>Service mode at %1 baud, contrast %2</source>
        <translation>Servicemodus mit %1 Baud, Kontrast %2</translation>
    </message>
    <message>
        <source>Back to normal after the quit</source>
        <translation>Nach dem Beenden wieder im Normalbetrieb</translation>
    </message>
</context>
<context>
    <name>velmora::phone::PhoneWindow</name>
    <message>
        <source>Last requests:</source>
        <translation>Letzte Anfragen:</translation>
    </message>
    <message>
        <source>Switch off</source>
        <translation>Ausschalten</translation>
    </message>
    <message>
        <source>Switch on</source>
        <translation>Einschalten</translation>
    </message>
    <message>
        <source>%1 baud  %2</source>
        <translation>%1 Baud  %2</translation>
    </message>
    <message>
        <source>none yet</source>
        <translation>noch keine</translation>
    </message>
</context>
</TS>
