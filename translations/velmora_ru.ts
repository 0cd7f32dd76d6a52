<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Adjust</name>
    <message>
        <source>The terminal&apos;s modes cannot be set, so adjust cannot take it; nothing was changed. Run velmora write VALUE instead.</source>
        <translation>Режимы терминала не удаётся установить, поэтому adjust не может его занять; ничего не изменено. Используйте вместо этого velmora write VALUE.</translation>
    </message>
    <message>
        <source>Contrast %1 is not written; the phone keeps %2. Leave? (y/n)</source>
        <translation>Контраст %1 не записан; телефон сохранит %2. Выйти? (y/n)</translation>
    </message>
    <message>
        <source>Contrast %1 was stored and checked before.</source>
        <translation>Контраст %1 был перед этим сохранён и проверен.</translation>
    </message>
    <message>
        <source>Interrupted: the phone left its service mode and keeps contrast %1, stored and checked.</source>
        <translation>Прервано: телефон вышел из сервисного режима и сохранит контраст %1, сохранённый и проверенный.</translation>
    </message>
    <message>
        <source>Interrupted: the phone left its service mode, but the last write did not read back as written: run velmora read to see what it holds.</source>
        <translation>Прервано: телефон вышел из сервисного режима, но последняя запись не прочиталась так, как была записана: запустите velmora read, чтобы узнать, что он хранит.</translation>
    </message>
    <message>
        <source>Interrupted: the phone left its service mode and keeps contrast %1, as read; nothing was written.</source>
        <translation>Прервано: телефон вышел из сервисного режима и сохранит контраст %1, как был прочитан; ничего не записано.</translation>
    </message>
    <message>
        <source>adjust needs a terminal for its keys and its screen, but stdin or stdout is not one. Run it in a terminal (over SSH: ssh -t), or use velmora write VALUE.</source>
        <translation>adjust нужен терминал для клавиш и экрана, но stdin или stdout не терминал. Запустите его в терминале (через SSH: ssh -t) или используйте velmora write VALUE.</translation>
    </message>
    <message>
        <source>adjust draws a full screen, which this terminal (TERM=%1) cannot show. Run it in a terminal such as xterm, or use velmora write VALUE.</source>
        <translation>adjust рисует полный экран, который этот терминал (TERM=%1) показать не может. Запустите его в терминале вроде xterm или используйте velmora write VALUE.</translation>
    </message>
    <message>
        <source>adjust runs in a terminal of Linux; here, use velmora write VALUE.</source>
        <translation>adjust работает в терминале Linux; здесь используйте velmora write VALUE.</translation>
    </message>
    <message>
        <source>service mode, the display shows %1</source>
        <translation>сервисный режим, дисплей показывает %1</translation>
    </message>
    <message>
        <source>service mode, %1 on its way to the display</source>
        <translation>сервисный режим, %1 уходит на дисплей</translation>
    </message>
    <message>
        <source>service mode, writing %1 and reading it back</source>
        <translation>сервисный режим, %1 записывается и читается обратно</translation>
    </message>
    <message>
        <source>leaving the service mode</source>
        <translation>выход из сервисного режима</translation>
    </message>
    <message>
        <source>the line is lost</source>
        <translation>линия потеряна</translation>
    </message>
    <message>
        <source>Velmora: the phone&apos;s contrast, live</source>
        <translation>Velmora: контраст телефона вживую</translation>
    </message>
    <message>
        <source>Port %1 at %2 baud: %3</source>
        <translation>Порт %1, %2 бод: %3</translation>
    </message>
    <message>
        <source>Contrast %1</source>
        <translation>Контраст %1</translation>
    </message>
    <message>
        <source>typed: %1_</source>
        <translation>набрано: %1_</translation>
    </message>
    <message>
        <source>Stored in the phone: %1</source>
        <translation>Сохранено в телефоне: %1</translation>
    </message>
    <message>
        <source>Left/Right, Up/Down: by 1    PageUp/PageDown: by 5    Home/End: 0, %1</source>
        <translation>Влево/Вправо, Вверх/Вниз: на 1    PageUp/PageDown: на 5    Home/End: 0, %1</translation>
    </message>
    <message>
        <source>Digits and Enter: that value    w: write and check    u: back to %1</source>
        <translation>Цифры и Enter: это значение    w: записать и проверить    u: назад к %1</translation>
    </message>
    <message>
        <source>q, Escape or Ctrl+C: leave (the phone leaves its service mode)</source>
        <translation>q, Escape или Ctrl+C: выход (телефон выходит из сервисного режима)</translation>
    </message>
</context>
<context>
    <name>BlockFile</name>
    <message>
        <source> Save the block again with velmora read --port DEVICE --save FILE.</source>
        <translation> Сохраните блок заново: velmora read --port DEVICE --save FILE.</translation>
    </message>
    <message>
        <source>it is not JSON (%1 at byte %2).</source>
        <translation>это не JSON (%1 в байте %2).</translation>
    </message>
    <message>
        <source>it holds no JSON object.</source>
        <translation>в нём нет объекта JSON.</translation>
    </message>
    <message>
        <source>it is not a saved block (its %1 is not &quot;%2&quot;).</source>
        <translation>это не сохранённый блок (поле %1 не равно &quot;%2&quot;).</translation>
    </message>
    <message>
        <source>its %1 is not %2; this program reads version %2.</source>
        <translation>поле %1 не равно %2; эта программа читает версию %2.</translation>
    </message>
    <message>
        <source>its %1 is not a block number.</source>
        <translation>поле %1 — не номер блока.</translation>
    </message>
    <message>
        <source>its %1 is not one byte in hexadecimal.</source>
        <translation>поле %1 — не один байт в шестнадцатеричном виде.</translation>
    </message>
    <message>
        <source>its %1 is not a block size (0 to %2).</source>
        <translation>поле %1 — не размер блока (от 0 до %2).</translation>
    </message>
    <message>
        <source>its %1 is not bytes in hexadecimal.</source>
        <translation>поле %1 — не байты в шестнадцатеричном виде.</translation>
    </message>
    <message>
        <source>its %1 holds %2 bytes but its %3 says %4: the file was changed or cut short.</source>
        <translation>в поле %1 байт: %2, а поле %3 указывает %4: файл изменён или обрезан.</translation>
    </message>
    <message>
        <source>its %1 is not a time.</source>
        <translation>поле %1 — не время.</translation>
    </message>
    <message>
        <source>The block cannot be saved to %1: %2. Check the free space and the folder, then run the command again.</source>
        <translation>Блок нельзя сохранить в %1: %2. Проверьте свободное место и папку, затем запустите команду снова.</translation>
    </message>
    <message>
        <source>The saved block %1 cannot be read: %2.</source>
        <translation>Сохранённый блок %1 не читается: %2.</translation>
    </message>
    <message>
        <source>The file %1 is not a saved block: it is far too large.</source>
        <translation>Файл %1 — не сохранённый блок: он слишком велик.</translation>
    </message>
    <message>
        <source>The file %1 cannot be used: %2</source>
        <translation>Файл %1 непригоден: %2</translation>
    </message>
    <message>
        <source>The block cannot be saved to %1: the folder %2 does not exist.</source>
        <translation>Блок нельзя сохранить в %1: папки %2 нет.</translation>
    </message>
    <message>
        <source>The block cannot be saved to %1: the folder %2 cannot be written to. Give a path in a folder you can write to.</source>
        <translation>Блок нельзя сохранить в %1: в папку %2 запись запрещена. Укажите путь в папке, куда вам разрешена запись.</translation>
    </message>
    <message>
        <source>The file %1 does not fit this phone: %2. Nothing was written.</source>
        <translation>Файл %1 не подходит к этому телефону: %2. Ничего не записано.</translation>
    </message>
    <message>
        <source>it holds block %1, the phone&apos;s block is %2</source>
        <translation>в нём блок %1, а блок телефона — %2</translation>
    </message>
    <message>
        <source>it holds %1 bytes, the phone&apos;s block %2 has %3</source>
        <translation>в нём байт: %1, а в блоке телефона %2 — %3</translation>
    </message>
    <message>
        <source>its attribute is %1, the phone&apos;s block has %2</source>
        <translation>его атрибут %1, а у блока телефона — %2</translation>
    </message>
    <message>
        <source>it holds block %1, which the phone does not have</source>
        <translation>в нём блок %1, которого в телефоне нет</translation>
    </message>
    <message>
        <source>its contrast, the first byte of %1, is %2 (%3), but the phone takes 0 to %4 (%5 to %6); with it the phone&apos;s display could not be used. Change that byte to %5 to %6.</source>
        <translation>его контраст, первый байт %1, равен %2 (%3), а телефон принимает от 0 до %4 (от %5 до %6); с ним дисплеем телефона нельзя было бы пользоваться. Измените этот байт на значение от %5 до %6.</translation>
    </message>
    <message>
        <source>The file %1 cannot be used: it is %2, not a saved block file. Give the file that --save wrote.</source>
        <translation>Файл %1 нельзя использовать: это %2, а не файл сохранённого блока. Укажите файл, записанный --save.</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source> Run velmora --help for the commands and options.</source>
        <translation> Команды и параметры: velmora --help.</translation>
    </message>
    <message>
        <source>Unknown option %1.</source>
        <translation>Неизвестный параметр %1.</translation>
    </message>
    <message>
        <source>--%1 is given twice; give it once.</source>
        <translation>--%1 указан дважды; укажите его один раз.</translation>
    </message>
    <message>
        <source>--%1 needs a value.</source>
        <translation>--%1 требует значения.</translation>
    </message>
    <message>
        <source>--%1 needs a value, not an empty text.</source>
        <translation>--%1 требует значения, а не пустой строки.</translation>
    </message>
    <message>
        <source>--%1 takes no value.</source>
        <translation>--%1 не принимает значения.</translation>
    </message>
    <message>
        <source>write needs the contrast VALUE, a whole number from 0 to %1: velmora write 32 --port DEVICE.</source>
        <translation>write требует контрастность VALUE, целое число от 0 до %1: velmora write 32 --port DEVICE.</translation>
    </message>
    <message>
        <source>restore needs the FILE saved with --save: velmora restore FILE --port DEVICE.</source>
        <translation>restore требует файл FILE, сохранённый с --save: velmora restore FILE --port DEVICE.</translation>
    </message>
    <message>
        <source>Unexpected argument &quot;%1&quot;.</source>
        <translation>Лишний аргумент &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>The contrast VALUE must be a whole number from 0 to %1, not &quot;%2&quot;.</source>
        <translation>Контрастность VALUE должна быть целым числом от 0 до %1, а не &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>restore needs the FILE saved with --save, not an empty text.</source>
        <translation>restore требует файл FILE, сохранённый с --save, а не пустую строку.</translation>
    </message>
    <message>
        <source>--wait takes the seconds to wait for the phone, a whole number from 1 to %1, not &quot;%2&quot;.</source>
        <translation>--wait принимает время ожидания телефона в секундах, целое число от 1 до %1, а не &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>--retries takes a whole number from 0 to %1, not &quot;%2&quot;.</source>
        <translation>--retries принимает целое число от 0 до %1, а не &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>The command needs the port the phone is on: --port DEVICE (COM1 to COM4, or a device such as /dev/ttyUSB0).</source>
        <translation>Команде нужен порт, к которому подключён телефон: --port DEVICE (от COM1 до COM4 или устройство, например /dev/ttyUSB0).</translation>
    </message>
    <message>
        <source>--save names the file %1, which the command uses already; save the block to a file of its own.</source>
        <translation>--save указывает файл %1, который команда уже использует; сохраните блок в отдельный файл.</translation>
    </message>
    <message>
        <source>Put the command first, before the window system&apos;s options: velmora read --port DEVICE.</source>
        <translation>Укажите команду первой, до параметров оконной системы: velmora read --port DEVICE.</translation>
    </message>
    <message>
        <source>--trace names the file %1, which holds the block to restore; give the trace a file of its own.</source>
        <translation>--trace указывает файл %1, в котором хранится блок для восстановления; запишите трассировку в отдельный файл.</translation>
    </message>
    <message>
        <source>Exit codes:</source>
        <translation>Коды выхода:</translation>
    </message>
    <message>
        <source>JSON:</source>
        <translation>JSON:</translation>
    </message>
    <message>
        <source>--json prints one object on one line, its keys in alphabetical order: attr (the block&apos;s attribute, in hexadecimal), block (its number), contrast (its first byte), data (its bytes, in hexadecimal), port, verified (read back and matched) and written (a write was committed). A failure prints error (the message on stderr), exit (the exit code) and meaning (what the code means, in English) besides port, verified and written, and the block&apos;s keys once the phone handed the block out whole: as it did last.</source>
        <translation>--json выводит один объект в одной строке, ключи в алфавитном порядке: attr (атрибут блока, в шестнадцатеричном виде), block (его номер), contrast (его первый байт), data (его байты, в шестнадцатеричном виде), port, verified (считан обратно и совпал) и written (запись зафиксирована). При ошибке выводятся error (сообщение из stderr), exit (код выхода) и meaning (что означает код, по-английски) наряду с port, verified и written, а ключи блока — если телефон выдал блок целиком: в том виде, в каком выдал последним.</translation>
    </message>
    <message>
        <source>Saved blocks:</source>
        <translation>Сохранённые блоки:</translation>
    </message>
    <message>
        <source>--save writes one JSON object, keys in alphabetical order: attr, block, data (bytes in hexadecimal), format (&quot;velmora-block&quot;), info (the phone&apos;s answer to the info request), port, saved (the time, UTC), size and version (1). restore takes only such a file, a regular file whose contrast (its first data byte) is 0 to %1 and whose block, size and attribute are the phone&apos;s.</source>
        <translation>--save записывает один объект JSON, ключи в алфавитном порядке: attr, block, data (байты в шестнадцатеричном виде), format («velmora-block»), info (ответ телефона на информационный запрос), port, saved (время, UTC), size и version (1). restore принимает только такой файл: обычный файл, контрастность которого (первый байт данных) от 0 до %1, а блок, размер и атрибут совпадают с блоком телефона.</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Язык:</translation>
    </message>
    <message>
        <source>The messages and this help speak the first language of LANGUAGE (a list such as de:en) that Velmora has, otherwise the one of LC_ALL, LC_MESSAGES or LANG; English where none is translated and in the C locale (LANGUAGE=en gives English). The data on stdout and --json&apos;s keys do not change with the language.</source>
        <translation>Сообщения и эта справка выводятся на первом языке из LANGUAGE (списка вида de:en), который есть у Velmora, иначе на языке из LC_ALL, LC_MESSAGES или LANG; по-английски, если перевода нет, и в локали C (LANGUAGE=en даёт английский). Данные в stdout и ключи --json от языка не зависят.</translation>
    </message>
    <message>
        <source>More in the manual page: man velmora</source>
        <translation>Подробнее на странице руководства: man velmora</translation>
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
        <translation>Использование: velmora [--port &lt;DEVICE&gt;] [--trace &lt;FILE&gt;]
               velmora read --port &lt;DEVICE&gt; [параметры]
               velmora write VALUE --port &lt;DEVICE&gt; [параметры]
               velmora restore FILE --port &lt;DEVICE&gt; [параметры]

Задаёт контрастность дисплея телефона через последовательный кабель данных.
Без команды открывает окно. Команды переводят телефон в сервисный режим так
же, как окно (включите телефон, когда попросят), не требуют дисплея, выводят
данные в stdout, ход работы в stderr и перед завершением выводят телефон
из сервисного режима.

Команды:
  read           Выводит контрастность (от 0 до %1), сохранённую в телефоне.
                   velmora read --port /dev/ttyUSB0
  write VALUE    Показывает VALUE на телефоне, сохраняет её и для проверки
                 считывает блок обратно; код 0 только при совпадении.
                   velmora write 42 --port /dev/ttyUSB0 --save before.json
  restore FILE   Записывает блок, сохранённый с --save, целиком и проверяет.
                   velmora restore before.json --port /dev/ttyUSB0

Параметры:
  --port &lt;DEVICE&gt;    Порт: от COM1 до COM4 или путь к устройству. С окном:
                     добавляет DEVICE в список портов и выбирает его.
  --save &lt;FILE&gt;      Сохраняет блок в том виде, как он прочитан, до записи
                     (см. «Сохранённые блоки» ниже).
  --json             Один объект JSON в stdout вместо одного значения, и при
                     ошибке тоже (см. «JSON» ниже).
  --wait &lt;SECONDS&gt;   Сколько ждать включения телефона: от 1 до %4
                     (по умолчанию %2).
  --retries &lt;N&gt;      Раунды повторов, если запрос раз за разом не удаётся:
                     от 0 до %5 (по умолчанию %3); затем команда прекращает
                     работу. Запись никогда не пропускает часть блока.
                     Запрос, на который телефон ничего не присылает, не
                     повторяется: о замолчавшем телефоне сообщается в
                     течение 30 с.
  -q, --quiet        Без хода работы в stderr; ошибки выводятся всё равно.
  --trace &lt;FILE&gt;     Пишет трассировку линии в FILE (и в окне).
  -h, --help         Показывает эту справку.
  -v, --version      Показывает версию.
</translation>
    </message>
    <message>
        <source>Unknown command &quot;%1&quot;; the commands are read, write, restore and adjust.</source>
        <translation>Неизвестная команда &quot;%1&quot;; команды: read, write, restore и adjust.</translation>
    </message>
    <message>
        <source>--%1 goes with a command: read, write, restore or adjust.</source>
        <translation>--%1 используется с командой: read, write, restore или adjust.</translation>
    </message>
    <message>
        <source>adjust shows the contrast on the terminal and takes no --json; read prints it as JSON.</source>
        <translation>adjust показывает контраст в терминале и не принимает --json; read выводит его как JSON.</translation>
    </message>
    <message>
        <source>Live contrast in a terminal:</source>
        <translation>Контраст вживую в терминале:</translation>
    </message>
    <message>
        <source>velmora adjust --port &lt;DEVICE&gt; [--save, --trace, --wait, --retries, -q] boots the phone as the other commands do, reads the contrast and shows it full-screen; every change goes to the phone&apos;s display at once. Left/Right and Up/Down change it by 1, PageUp/PageDown by 5, Home/End set 0 and %1, digits and Enter set a value; w writes it and reads it back, u goes back to the value read; q, Escape or Ctrl+C leave (asking first about a value not written) and take the phone out of its service mode. It prints the contrast the phone keeps; Ctrl+C ends with 130. It needs a terminal (over SSH: ssh -t), not TERM=dumb, and takes no --json.</source>
        <translation>velmora adjust --port &lt;DEVICE&gt; [--save, --trace, --wait, --retries, -q] переводит телефон в сервисный режим, как другие команды, читает контраст и показывает его на весь экран; каждое изменение сразу уходит на дисплей телефона. Влево/Вправо и Вверх/Вниз меняют его на 1, PageUp/PageDown на 5, Home/End ставят 0 и %1, цифры и Enter задают значение; w записывает его и читает обратно, u возвращает прочитанное значение; q, Escape или Ctrl+C завершают работу (сперва спросив о незаписанном значении) и выводят телефон из сервисного режима. Команда выводит контраст, который сохранит телефон; Ctrl+C завершает с кодом 130. Нужен терминал (через SSH: ssh -t), не TERM=dumb; --json не принимается.</translation>
    </message>
</context>
<context>
    <name>Console</name>
    <message>
        <source>block %1 saved to %2</source>
        <translation>блок %1 сохранён в %2</translation>
    </message>
    <message>
        <source>quit: the phone leaves its service mode</source>
        <translation>выход: телефон покидает сервисный режим</translation>
    </message>
    <message>
        <source>The phone took the loader but did not answer the info request five times. Switch the phone off and on, then run the command again.</source>
        <translation>Телефон принял загрузчик, но пять раз не ответил на запрос информации. Выключите и включите телефон, затем запустите команду снова.</translation>
    </message>
    <message>
        <source>No phone answered within %1 s. Check the cable and the port, switch the phone off, run the command again and switch the phone on.</source>
        <translation>За %1 с ни один телефон не ответил. Проверьте кабель и порт, выключите телефон, запустите команду снова и включите телефон.</translation>
    </message>
    <message>
        <source>The session ended.</source>
        <translation>Сеанс завершён.</translation>
    </message>
    <message>
        <source>service mode at 115200 baud</source>
        <translation>сервисный режим на 115200 бод</translation>
    </message>
    <message>
        <source>service mode at 57600 baud (the phone kept the speed of its boot ROM)</source>
        <translation>сервисный режим на 57600 бод (телефон сохранил скорость загрузочного ПЗУ)</translation>
    </message>
    <message>
        <source>block %1 read: %2 bytes, contrast %3</source>
        <translation>блок %1 прочитан (байт: %2), контрастность %3</translation>
    </message>
    <message>
        <source>block %1 written</source>
        <translation>блок %1 записан</translation>
    </message>
    <message>
        <source>Block №%1 was written, but reading it back failed: run `velmora read` to see what the phone holds.</source>
        <translation>Блок №%1 записан, но контрольное чтение не удалось: запустите `velmora read`, чтобы увидеть, что хранит телефон.</translation>
    </message>
    <message>
        <source>block %1 checked: the phone holds what was written</source>
        <translation>блок %1 проверен: в телефоне то, что записано</translation>
    </message>
    <message>
        <source>Interrupted after the commit: the block was stored and checked.</source>
        <translation>Прервано после подтверждения записи: блок сохранён и проверен.</translation>
    </message>
    <message>
        <source>%1 (%2 s left)</source>
        <translation>%1 (осталось %2 с)</translation>
    </message>
    <message>
        <source>scanning for the phone&apos;s boot ROM</source>
        <translation>поиск загрузочного ПЗУ телефона</translation>
    </message>
    <message>
        <source>boot ROM answered, sending the loader</source>
        <translation>загрузочное ПЗУ ответило, отправка загрузчика</translation>
    </message>
    <message>
        <source>loader accepted, getting info</source>
        <translation>загрузчик принят, получение информации</translation>
    </message>
    <message>
        <source>The phone must be off when the command starts. Check the cable and the port.</source>
        <translation>Телефон должен быть выключен при запуске команды. Проверьте кабель и порт.</translation>
    </message>
    <message>
        <source>retrying (round %1 of %2)</source>
        <translation>повтор (раунд %1 из %2)</translation>
    </message>
    <message>
        <source>giving up (--retries 0)</source>
        <translation>работа прекращена (--retries 0)</translation>
    </message>
    <message>
        <source>giving up after %1 rounds of retries (--retries)</source>
        <translation>работа прекращена после повторов (раундов: %1, --retries)</translation>
    </message>
    <message>
        <source>Interrupted before the phone answered: only probes were sent, and the port is closed.</source>
        <translation>Прервано до ответа телефона: отправлялись только пробные запросы, порт закрыт.</translation>
    </message>
    <message>
        <source>Interrupted: stopping at the next step and taking the phone out of its service mode. Nothing was written.</source>
        <translation>Прервано: остановка на следующем шаге и вывод телефона из сервисного режима. Ничего не записано.</translation>
    </message>
    <message>
        <source>Interrupted before the commit: nothing was stored in the phone. Taking it out of its service mode.</source>
        <translation>Прервано до подтверждения записи: в телефоне ничего не сохранено. Телефон выводится из сервисного режима.</translation>
    </message>
    <message>
        <source>Interrupted after the commit: the block may be stored, so the check is finished first.</source>
        <translation>Прервано после подтверждения записи: блок, возможно, сохранён, поэтому сначала завершается проверка.</translation>
    </message>
    <message>
        <source>Interrupted while ending: the port is being closed.</source>
        <translation>Прервано при завершении: порт закрывается.</translation>
    </message>
    <message>
        <source>the phone did not hand it out whole</source>
        <translation>телефон не выдал его целиком</translation>
    </message>
    <message>
        <source>the phone did not hand it out whole, or it holds no contrast of 0 to %1</source>
        <translation>телефон не выдал его целиком, или в нём нет контрастности от 0 до %1</translation>
    </message>
    <message>
        <source>The port %1 went away: its cable or USB adapter was unplugged. Plug it in again, switch the phone off, then run the command again.</source>
        <translation>Порт %1 пропал: его кабель или USB-адаптер отключён. Подключите его снова, выключите телефон и запустите команду снова.</translation>
    </message>
    <message>
        <source>The commit had gone out, so the phone may hold the new block: run velmora read to see what it holds.</source>
        <translation>Фиксация уже была отправлена, поэтому телефон может хранить новый блок: velmora read покажет, что в нём.</translation>
    </message>
    <message>
        <source>The phone did not confirm the loader (error №%1). Switch the phone off, run the command again and switch the phone on.</source>
        <translation>Телефон не подтвердил загрузчик (ошибка №%1). Выключите телефон, запустите команду снова и включите телефон.</translation>
    </message>
    <message>
        <source>The phone gave a wrong answer to %1 (error №%2), so its answers cannot be trusted and the command stopped; nothing was written. The phone stays in its service mode: switch it off, then run the command again.</source>
        <translation>Телефон дал неверный ответ на %1 (ошибка №%2), поэтому его ответам нельзя доверять, и команда остановлена; ничего не записано. Телефон остаётся в сервисном режиме: выключите его и запустите команду снова.</translation>
    </message>
    <message>
        <source>The phone&apos;s answers cannot be trusted, so the command stopped. Switch the phone off, then run the command again.</source>
        <translation>Ответам телефона нельзя доверять, поэтому команда остановлена. Выключите телефон и запустите команду снова.</translation>
    </message>
    <message>
        <source>Block %1 could not be read: %2. Nothing was written. Switch the phone off, then run the command again (--retries gives a failing request more rounds).</source>
        <translation>Блок %1 не удалось прочитать: %2. Ничего не записано. Выключите телефон и запустите команду снова (--retries даёт неудачному запросу больше раундов).</translation>
    </message>
    <message>
        <source>Run the command again to write the block once more.</source>
        <translation>Запустите команду снова, чтобы записать блок ещё раз.</translation>
    </message>
    <message>
        <source>Writing block %1: the phone gave no good answer to %2 (error №%3).</source>
        <translation>Запись блока %1: телефон не дал верного ответа на %2 (ошибка №%3).</translation>
    </message>
    <message>
        <source>Reading block %1: the phone gave no good answer to %2 (error №%3).</source>
        <translation>Чтение блока %1: телефон не дал верного ответа на %2 (ошибка №%3).</translation>
    </message>
    <message>
        <source>The phone did not acknowledge the commit of block №%1, and reading it back failed: it may hold the old or the new contents. Run `velmora read` to see which.</source>
        <translation>Телефон не подтвердил запись блока №%1, и контрольное чтение не удалось: в нём может быть старое или новое содержимое. Запустите `velmora read`, чтобы узнать, какое.</translation>
    </message>
    <message>
        <source>The phone did not acknowledge the commit of block №%1 and still holds its old contents: nothing was stored.</source>
        <translation>Телефон не подтвердил запись блока №%1 и хранит прежнее содержимое: ничего не сохранено.</translation>
    </message>
    <message>
        <source>The phone did not acknowledge the commit of block №%1, and it holds neither the old contents nor what was written: %2</source>
        <translation>Телефон не подтвердил запись блока №%1, и в нём нет ни прежнего содержимого, ни записанного: %2</translation>
    </message>
    <message>
        <source>The phone did not take the write of block №%1, so no commit was sent: nothing was stored, and the phone keeps its old contents.</source>
        <translation>Телефон не принял запись блока №%1, поэтому подтверждение записи не отправлено: ничего не сохранено, в телефоне прежнее содержимое.</translation>
    </message>
    <message>
        <source>The phone did not acknowledge the commit of block №%1, but the block reads back as written.</source>
        <translation>Телефон не подтвердил запись блока №%1, но контрольное чтение показывает записанное.</translation>
    </message>
    <message>
        <source>giving up: the phone sent nothing at all, so it is not retried (is it switched on, and is the cable in?)</source>
        <translation>работа прекращена: телефон ничего не ответил, повтор не имеет смысла (включён ли он и подключён ли кабель?)</translation>
    </message>
    <message>
        <source>Nothing was written to the phone.</source>
        <translation>На телефон ничего не записано.</translation>
    </message>
    <message>
        <source>The result cannot be written to stdout: %1. Send stdout to a file or a program that takes it; `velmora read` shows what the phone holds.</source>
        <translation>Результат нельзя записать в stdout: %1. Направьте stdout в файл или в программу, которая его принимает; `velmora read` покажет, что хранит телефон.</translation>
    </message>
    <message>
        <source>stdout cannot be written: %1.</source>
        <translation>stdout нельзя записать: %1.</translation>
    </message>
    <message>
        <source>Interrupted again: ending at once. Only probes were sent.</source>
        <translation>Повторное прерывание: немедленное завершение. Были отправлены только пробные байты.</translation>
    </message>
    <message>
        <source>Interrupted again: ending at once, before the phone confirmed its loader. Switch the phone off and on before the next run.</source>
        <translation>Повторное прерывание: немедленное завершение до того, как телефон подтвердил загрузчик. Выключите и включите телефон перед следующим запуском.</translation>
    </message>
    <message>
        <source>Interrupted again: ending at once. Nothing was stored in the phone; it was told to leave its service mode.</source>
        <translation>Повторное прерывание: немедленное завершение. В телефоне ничего не сохранено; ему отправлена команда выйти из сервисного режима.</translation>
    </message>
    <message>
        <source>Interrupted again: ending at once. Nothing was stored in the phone; the line is lost, so it may still be in its service mode: switch it off and on.</source>
        <translation>Повторное прерывание: немедленное завершение. В телефоне ничего не сохранено; связь потеряна, поэтому он может оставаться в сервисном режиме: выключите и включите его.</translation>
    </message>
    <message>
        <source>Interrupted again: ending at once, before the block written was checked. The phone was told to leave its service mode and may hold the new block: run `velmora read` to see what it holds.</source>
        <translation>Повторное прерывание: немедленное завершение до проверки записанного блока. Телефону отправлена команда выйти из сервисного режима, и он может хранить новый блок: выполните `velmora read`, чтобы увидеть, что в нём.</translation>
    </message>
    <message>
        <source>Interrupted again: ending at once, before the block written was checked; the line is lost. The phone may hold the new block: switch it off and on, then run `velmora read`.</source>
        <translation>Повторное прерывание: немедленное завершение до проверки записанного блока; связь потеряна. Телефон может хранить новый блок: выключите и включите его, затем выполните `velmora read`.</translation>
    </message>
    <message>
        <source>Interrupted again: ending at once; the port is closed.</source>
        <translation>Повторное прерывание: немедленное завершение; порт закрыт.</translation>
    </message>
    <message>
        <source>The port %1 is possibly in use by another program as well: the phone&apos;s answers were read away before this program got them. Close that program (a terminal program, ModemManager or brltty), switch the phone off, then run the command again.</source>
        <translation>Порт %1, возможно, занят ещё и другой программой: ответы телефона были прочитаны раньше, чем их получила эта программа. Закройте ту программу (терминальную программу, ModemManager или brltty), выключите телефон и запустите команду снова.</translation>
    </message>
    <message>
        <source>The console was closed: ending at once. Only probes were sent.</source>
        <translation>Консоль закрыта: немедленное завершение. Были отправлены только пробные байты.</translation>
    </message>
    <message>
        <source>The console was closed: ending at once, before the phone confirmed its loader. Switch the phone off and on before the next run.</source>
        <translation>Консоль закрыта: немедленное завершение до того, как телефон подтвердил загрузчик. Выключите и включите телефон перед следующим запуском.</translation>
    </message>
    <message>
        <source>The console was closed: ending at once. Nothing was stored in the phone; it was told to leave its service mode.</source>
        <translation>Консоль закрыта: немедленное завершение. В телефоне ничего не сохранено; ему отправлена команда выйти из сервисного режима.</translation>
    </message>
    <message>
        <source>The console was closed: ending at once. Nothing was stored in the phone; the line is lost, so it may still be in its service mode: switch it off and on.</source>
        <translation>Консоль закрыта: немедленное завершение. В телефоне ничего не сохранено; связь потеряна, поэтому он может оставаться в сервисном режиме: выключите и включите его.</translation>
    </message>
    <message>
        <source>The console was closed: ending at once, before the block written was checked. The phone was told to leave its service mode and may hold the new block: run `velmora read` to see what it holds.</source>
        <translation>Консоль закрыта: немедленное завершение до проверки записанного блока. Телефону отправлена команда выйти из сервисного режима, и он может хранить новый блок: выполните `velmora read`, чтобы увидеть, что в нём.</translation>
    </message>
    <message>
        <source>The console was closed: ending at once, before the block written was checked; the line is lost. The phone may hold the new block: switch it off and on, then run `velmora read`.</source>
        <translation>Консоль закрыта: немедленное завершение до проверки записанного блока; связь потеряна. Телефон может хранить новый блок: выключите и включите его, затем выполните `velmora read`.</translation>
    </message>
    <message>
        <source>The console was closed: ending at once; the port is closed.</source>
        <translation>Консоль закрыта: немедленное завершение; порт закрыт.</translation>
    </message>
</context>
<context>
    <name>Display</name>
    <message>
        <source>no display found, so the window cannot open. Run Velmora in a desktop session (DISPLAY or WAYLAND_DISPLAY names its display), or use its command line: velmora --help</source>
        <translation>дисплей не найден, окно открыть нельзя. Запустите Velmora в графическом сеансе (DISPLAY или WAYLAND_DISPLAY указывает его дисплей) или используйте командную строку: velmora --help</translation>
    </message>
</context>
<context>
    <name>ExitCode</name>
    <message>
        <source>done; after a write, only once the block read back matched what was written</source>
        <translation>готово; после записи — только если считанный обратно блок совпал с записанным</translation>
    </message>
    <message>
        <source>the command line is wrong, or names one file twice (--save, --trace, the file to restore); nothing was opened</source>
        <translation>неверная командная строка или один файл назван дважды (--save, --trace, файл для restore); ничего не открывалось</translation>
    </message>
    <message>
        <source>the file to restore cannot be used: not a regular file, not a saved block, a contrast byte outside 0 to 63, or a block unlike the phone&apos;s; nothing was written</source>
        <translation>файл для restore непригоден: не обычный файл, не сохранённый блок, байт контрастности вне диапазона от 0 до 63 или блок не такой, как в телефоне; ничего не записано</translation>
    </message>
    <message>
        <source>no phone answered within --wait seconds</source>
        <translation>ни один телефон не ответил за --wait секунд</translation>
    </message>
    <message>
        <source>a fault of the program itself</source>
        <translation>ошибка самой программы</translation>
    </message>
    <message>
        <source>the --save or --trace file cannot be written completely, or is a device, a FIFO or the port; after a --save that failed, nothing was written to the phone</source>
        <translation>файл --save или --trace нельзя записать целиком, или это устройство, FIFO или порт; после неудачного --save в телефон ничего не записано</translation>
    </message>
    <message>
        <source>the port cannot be opened (missing, not a serial port, or in use by another program) or was lost, or stdout cannot be written</source>
        <translation>порт не открывается (отсутствует, не последовательный порт или занят другой программой) или потерян, или нельзя записать в stdout</translation>
    </message>
    <message>
        <source>the phone&apos;s answers failed: retries used up, a silent phone, the loader not confirmed, or the block read back differs</source>
        <translation>ответы телефона ошибочны: повторы исчерпаны, телефон молчит, загрузчик не подтверждён или считанный обратно блок отличается</translation>
    </message>
    <message>
        <source>no permission to use the port</source>
        <translation>нет прав на порт</translation>
    </message>
    <message>
        <source>interrupted by SIGINT (Ctrl-C), SIGTERM or SIGHUP</source>
        <translation>прервано сигналом SIGINT (Ctrl-C), SIGTERM или SIGHUP</translation>
    </message>
</context>
<context>
    <name>FileChecks</name>
    <message>
        <source>a folder</source>
        <translation>папка</translation>
    </message>
    <message>
        <source>a FIFO (named pipe)</source>
        <translation>FIFO (именованный канал)</translation>
    </message>
    <message>
        <source>a device</source>
        <translation>устройство</translation>
    </message>
    <message>
        <source>a socket or other special file</source>
        <translation>сокет или другой особый файл</translation>
    </message>
    <message>
        <source>%1 names %2, the port the phone is on; give it a file of its own.</source>
        <translation>%1 указывает %2, порт, к которому подключён телефон; укажите для него отдельный файл.</translation>
    </message>
    <message>
        <source>%1 names the folder %2; give a file name.</source>
        <translation>%1 указывает папку %2; укажите имя файла.</translation>
    </message>
    <message>
        <source>%1 names %2, which is %3, not a file; give the name of a file in a folder you can write to.</source>
        <translation>%1 указывает %2, а это %3, а не файл; укажите имя файла в папке, в которую вы можете писать.</translation>
    </message>
</context>
<context>
    <name>Guidance</name>
    <message>
        <source>Switch the phone on now.</source>
        <translation>Включите телефон сейчас.</translation>
    </message>
    <message>
        <source>The phone must be off at Init. Check cable and port.</source>
        <translation>Выключите телефон до «Старт». Проверьте кабель, порт.</translation>
    </message>
    <message>
        <source>Contrast %1 stored in the phone.</source>
        <translation>Записано в телефон: %1.</translation>
    </message>
    <message>
        <source>Contrast %1 stored and checked.</source>
        <translation>Записано и проверено: %1.</translation>
    </message>
    <message>
        <source>Not taken: 0 to 63. The phone shows %1.</source>
        <translation>Не принято: 0–63. На телефоне %1.</translation>
    </message>
    <message>
        <source>No hardware on %1, and no USB cable found.</source>
        <translation>На %1 нет устройства, USB-кабель не найден.</translation>
    </message>
    <message>
        <source>No hardware on %1. USB: %2.</source>
        <translation>На %1 нет устройства. USB: %2.</translation>
    </message>
    <message>
        <source>Nothing stored: the phone keeps its old contrast.</source>
        <translation>Не сохранено: прежний контраст.</translation>
    </message>
    <message>
        <source>Contrast %1 reads back stored after all.</source>
        <translation>Всё же записано: %1 (прочитано).</translation>
    </message>
    <message>
        <source>Contrast %1 not stored: the phone holds %2.</source>
        <translation>%1 не записано: в телефоне %2.</translation>
    </message>
    <message>
        <source>Contrast %1 not stored whole; write again.</source>
        <translation>%1 записано не целиком; повторите.</translation>
    </message>
    <message>
        <source>Contrast %1 may not be stored; read it.</source>
        <translation>Записано ли %1? Прочтите.</translation>
    </message>
</context>
<context>
    <name>LineTrace</name>
    <message>
        <source>The trace file %1 cannot be written: %2. Give a path in a folder you can write to.</source>
        <translation>Файл трассировки %1 нельзя записать: %2. Укажите путь в папке, в которую вы можете писать.</translation>
    </message>
    <message>
        <source>The trace file %1 cannot be written: %2. Free some space or give a path on another disk.</source>
        <translation>Файл трассировки %1 нельзя записать: %2. Освободите место или укажите путь на другом диске.</translation>
    </message>
    <message>
        <source>The trace file %1 could not be written to the end: %2. It holds only the start of the trace; free some space and run the command again for a whole trace.</source>
        <translation>Файл трассировки %1 не удалось записать до конца: %2. В нём только начало трассировки; освободите место и запустите команду снова, чтобы получить полную трассировку.</translation>
    </message>
</context>
<context>
    <name>OutputFile</name>
    <message>
        <source>the file holds %1 bytes after the write, not the %2 written</source>
        <translation>после записи в файле %1 байт, а не %2 записанных</translation>
    </message>
    <message>
        <source>the file reads back other bytes than were written</source>
        <translation>при чтении файл содержит не те байты, что были записаны</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>это не обычный файл</translation>
    </message>
</context>
<context>
    <name>Port</name>
    <message>
        <source>The port %1 cannot be opened: your user has no permission to use it. Add your user to the dialout group with this command, then log out and in again:

%2</source>
        <translation>Порт %1 не открывается: у вашего пользователя нет прав на него. Добавьте пользователя в группу dialout этой командой, затем выйдите из системы и войдите снова:

%2</translation>
    </message>
    <message>
        <source>The phone on %1 went away: its cable or USB adapter was unplugged. Plug it in again, then press Init to start again. (System error: %2)</source>
        <translation>Телефон на %1 пропал: кабель или USB-адаптер отключён. Подключите его снова, затем нажмите «Старт», чтобы начать заново. (Системная ошибка: %2)</translation>
    </message>
    <message>
        <source>No serial port is present now.</source>
        <translation>Сейчас нет ни одного последовательного порта.</translation>
    </message>
    <message>
        <source>Ports present now: %1.</source>
        <translation>Сейчас есть порты: %1.</translation>
    </message>
    <message>
        <source>The port %1 cannot be opened: it does not exist. %2 Check that the cable is plugged in, then choose the port it appears as.</source>
        <translation>Порт %1 не открывается: его нет. %2 Проверьте, что кабель подключён, затем выберите порт, под которым он появился.</translation>
    </message>
    <message>
        <source>The port %1 cannot be opened: it is in use by another program (%2). Close that program (a terminal program; on Linux also ModemManager, which probes new adapters for some seconds, or brltty, which claims CH340 adapters), then try again.</source>
        <translation>Порт %1 не открывается: он занят другой программой (%2). Закройте её (терминальную программу; в Linux также ModemManager, который несколько секунд опрашивает новые адаптеры, или brltty, который захватывает адаптеры CH340), затем попробуйте снова.</translation>
    </message>
    <message>
        <source>The port %1 cannot be opened: %2.</source>
        <translation>Порт %1 не открывается: %2.</translation>
    </message>
    <message>
        <source>The port %1 is possibly in use by another program as well: the phone&apos;s answers were read away before this program got them. Close that program (a terminal program; on Linux also ModemManager or brltty), then press Init to start again.</source>
        <translation>Порт %1, возможно, используется также другой программой: ответы телефона были прочитаны раньше, чем их получила эта программа. Закройте ту программу (терминальную программу; в Linux также ModemManager или brltty), затем нажмите Init, чтобы начать заново.</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>папка</translation>
    </message>
    <message>
        <source>a regular file</source>
        <translation>обычный файл</translation>
    </message>
    <message>
        <source>a named pipe</source>
        <translation>именованный канал</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>сокет</translation>
    </message>
    <message>
        <source>a block device</source>
        <translation>блочное устройство</translation>
    </message>
    <message>
        <source>a device that is not a terminal</source>
        <translation>устройство, которое не является терминалом</translation>
    </message>
    <message>
        <source>The port %1 cannot be opened: it is not a serial port, but %2. Choose the device the phone&apos;s cable appears as, such as /dev/ttyUSB0.</source>
        <translation>Порт %1 не удаётся открыть: это не последовательный порт, а %2. Выберите устройство, которым определяется кабель телефона, например /dev/ttyUSB0.</translation>
    </message>
    <message>
        <source>The port %1 cannot be opened: its name is longer than the system takes (%2). Give the device the phone&apos;s cable appears as, such as /dev/ttyUSB0.</source>
        <translation>Порт %1 не удаётся открыть: его имя длиннее, чем допускает система (%2). Укажите устройство, которым определяется кабель телефона, например /dev/ttyUSB0.</translation>
    </message>
    <message>
        <source>its lock file is held</source>
        <translation>его файл блокировки занят</translation>
    </message>
</context>
<context>
    <name>Session</name>
    <message>
        <source>Error №2 (&amp;HA5)...</source>
        <translation>Ошибка №2 (&amp;HA5)...</translation>
    </message>
    <message>
        <source>Error №%1 (%2)...</source>
        <translation>Ошибка №%1 (%2)...</translation>
    </message>
    <message>
        <source>Error №%1 (%2) while writing block №%3...<byte value="xd"/>
You can retry writing, skip this block or abort whole writing process.</source>
        <translation>Ошибка №%1 (%2) при записи блока №%3...<byte value="xd"/>
Можно повторить запись, пропустить этот блок или прервать всю запись.</translation>
    </message>
    <message>
        <source>Error №%1 (%2) while reading block №%3...<byte value="xd"/>
You can retry reading, skip this block or abort whole reading process.</source>
        <translation>Ошибка №%1 (%2) при чтении блока №%3...<byte value="xd"/>
Можно повторить чтение, пропустить этот блок или прервать всё чтение.</translation>
    </message>
    <message>
        <source>The connection to the phone was lost. Check the cable and the adapter, then press Init to start again.</source>
        <translation>Связь с телефоном потеряна. Проверьте кабель и адаптер, затем нажмите «Старт», чтобы начать заново.</translation>
    </message>
    <message>
        <source>Stop</source>
        <extracomment>The start button while a session starts: a press stops the start.</extracomment>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>Exit</source>
        <extracomment>The start button in service mode: a press takes the phone out of it.</extracomment>
        <translation>Выход</translation>
    </message>
    <message>
        <source>Init</source>
        <extracomment>The start button with no session: a press brings the phone into service mode.</extracomment>
        <translation>Старт</translation>
    </message>
    <message>
        <source>Error reading contrast value!!!</source>
        <translation>Ошибка чтения контрастности!!!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source> The phone may not hold the contrast set; write it again.</source>
        <translation> Возможно, телефон не сохранил заданную контрастность; запишите её ещё раз.</translation>
    </message>
    <message>
        <source>Block %1 read back: the phone holds %2 bytes, where %3 were written.</source>
        <translation>Блок %1 при контрольном чтении: в телефоне %2 байт, а записано %3.</translation>
    </message>
    <message>
        <source>Block %1 read back: the phone holds 0x%2 at byte %3, where 0x%4 was written.</source>
        <translation>Блок %1 при контрольном чтении: в телефоне 0x%2 в байте %3, а записано 0x%4.</translation>
    </message>
</context>
<context>
    <name>Status</name>
    <message>
        <source>Ready</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Scanning...</source>
        <translation>Поиск...</translation>
    </message>
    <message>
        <source>Sending service boot...</source>
        <translation>Отправка загрузчика...</translation>
    </message>
    <message>
        <source>Getting info...</source>
        <translation>Получение данных...</translation>
    </message>
    <message>
        <source>Service mode ready.</source>
        <translation>Сервисный режим готов.</translation>
    </message>
    <message>
        <source>Stopped.</source>
        <translation>Остановлено.</translation>
    </message>
</context>
<context>
    <name>Window</name>
    <message>
        <source>%1 is missing (looked for %2)</source>
        <translation>нет файла %1 (искали: %2)</translation>
    </message>
    <message>
        <source>The window cannot open: %1. Reinstall Velmora; the commands work without it (velmora --help).</source>
        <translation>Окно не может открыться: %1. Переустановите Velmora; команды работают и без окна (velmora --help).</translation>
    </message>
</context>
<context>
    <name>velmora::MainForm</name>
    <message>
        <source>Velmora phone service</source>
        <translation>Сервис телефонов Velmora</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Порт:</translation>
    </message>
    <message>
        <source>Read contrast</source>
        <translation>Считать</translation>
    </message>
    <message>
        <source>Display contrast value:</source>
        <translation>Контрастность экрана:</translation>
    </message>
    <message>
        <source>Write contrast</source>
        <translation>Записать</translation>
    </message>
</context>
<context>
    <name>velmora::phone::PhoneMonitor</name>
    <message>
        <source>Off: press %1 in Velmora, then switch the phone on</source>
        <translation>Выключен: нажмите «%1» в Velmora, затем включите телефон</translation>
    </message>
    <message numerus="yes">
        <source>Off: %n byte(s) on the line went unheard; switch the phone on</source>
        <translation>
            <numerusform>Выключен: %n байт на линии не услышан; включите телефон</numerusform>
            <numerusform>Выключен: %n байта на линии не услышаны; включите телефон</numerusform>
            <numerusform>Выключен: %n байт на линии не услышаны; включите телефон</numerusform>
        </translation>
    </message>
    <message>
        <source>Boot ROM: answered probe %1, waiting for the upload</source>
        <translation>Boot ROM: ответил на опрос %1, ждёт загрузки</translation>
    </message>
    <message>
        <source>Boot ROM: taking the upload</source>
        <translation>Boot ROM: принимает загрузку</translation>
    </message>
    <message>
        <source>Boot ROM: waiting for the probe</source>
        <translation>Boot ROM: ждёт опроса</translation>
    </message>
    <message numerus="yes">
        <source>Boot ROM: %n probe(s) seen</source>
        <translation>
            <numerusform>Boot ROM: получен %n опрос</numerusform>
            <numerusform>Boot ROM: получено %n опроса</numerusform>
            <numerusform>Boot ROM: получено %n опросов</numerusform>
        </translation>
    </message>
    <message>
        <source>Loader running at %1 baud</source>
        <translation>Загрузчик работает на %1 бод</translation>
    </message>
    <message>
        <source>Service mode at %1 baud, contrast %2</source>
        <translation>Сервисный режим на %1 бод, контрастность %2</translation>
    </message>
    <message>
        <source>Back to normal after the quit</source>
        <translation>Снова в обычном режиме после выхода</translation>
    </message>
</context>
<context>
    <name>velmora::phone::PhoneWindow</name>
    <message>
        <source>Last requests:</source>
        <translation>Последние запросы:</translation>
    </message>
    <message>
        <source>Switch off</source>
        <translation>Выключить</translation>
    </message>
    <message>
        <source>Switch on</source>
        <translation>Включить</translation>
    </message>
    <message>
        <source>%1 baud  %2</source>
        <translation>%1 бод  %2</translation>
    </message>
    <message>
        <source>none yet</source>
        <translation>пока нет</translation>
    </message>
</context>
</TS>
