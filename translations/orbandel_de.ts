<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>CommandLine</name>
    <message>
        <source>Shows the lives, coins, dragon coins and stars kept in a save state, to change them.</source>
        <translation>Zeigt die Leben, Münzen, Drachenmünzen und Sterne eines Speicherstands, um sie zu ändern.</translation>
    </message>
    <message>
        <source>Show this help and end.</source>
        <translation>Diese Hilfe zeigen und beenden.</translation>
    </message>
    <message>
        <source>Show the version and end.</source>
        <translation>Die Version zeigen und beenden.</translation>
    </message>
    <message>
        <source>FILE</source>
        <extracomment>The name of the program&apos;s one argument, in its usage line.</extracomment>
        <translation>DATEI</translation>
    </message>
    <message>
        <source>The save state to open.</source>
        <translation>Der Speicherstand, der geöffnet wird.</translation>
    </message>
    <message>
        <source>Name one file at most.</source>
        <translation>Höchstens eine Datei angeben.</translation>
    </message>
    <message>
        <source>The file name is empty.</source>
        <translation>Der Dateiname ist leer.</translation>
    </message>
    <message>
        <source>Usage: %1 [options] [%2]</source>
        <extracomment>The usage line; %1 is the program, %2 the name of its argument.</extracomment>
        <translation>Aufruf: %1 [Optionen] [%2]</translation>
    </message>
    <message>
        <source>Show the counters of the game RetroArch is running, through its network commands: at 127.0.0.1:55355, or at HOST:PORT with --retroarch=HOST:PORT.</source>
        <translation>Die Zähler des Spiels zeigen, das RetroArch gerade ausführt, über seine Netzwerkbefehle: unter 127.0.0.1:55355, oder mit --retroarch=HOST:PORT unter HOST:PORT.</translation>
    </message>
    <message>
        <source>“%1” is not an address of RetroArch: name HOST or HOST:PORT.</source>
        <extracomment>%1 is what followed --retroarch=.</extracomment>
        <translation>„%1“ ist keine Adresse von RetroArch: HOST oder HOST:PORT angeben.</translation>
    </message>
    <message>
        <source>Name a file or --retroarch, not both.</source>
        <translation>Eine Datei oder --retroarch angeben, nicht beides.</translation>
    </message>
    <message>
        <source>Try “%1 --help” for more.</source>
        <extracomment>After the usage line, when the command line was wrong; %1 is the program.</extracomment>
        <translation>„%1 --help“ zeigt mehr.</translation>
    </message>
</context>
<context>
    <name>CounterTexts</name>
    <message>
        <source>a number from %1 to %2</source>
        <translation>eine Zahl von %1 bis %2</translation>
    </message>
    <message>
        <source>The %1 field is empty; it must hold %2.</source>
        <translation>Das Feld „%1“ ist leer; es muss %2 enthalten.</translation>
    </message>
    <message>
        <source>The %1 field holds “%2”, which cannot be stored; it must hold %3.</source>
        <translation>Das Feld „%1“ enthält „%2“, was sich nicht speichern lässt; es muss %3 enthalten.</translation>
    </message>
</context>
<context>
    <name>Counters</name>
    <message>
        <source>lives</source>
        <translation>Leben</translation>
    </message>
    <message>
        <source>coins</source>
        <translation>Münzen</translation>
    </message>
    <message>
        <source>dragon coins</source>
        <translation>Drachenmünzen</translation>
    </message>
    <message>
        <source>stars</source>
        <translation>Sterne</translation>
    </message>
</context>
<context>
    <name>DesktopPrompts</name>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>&amp;Overwrite</source>
        <translation>Ü&amp;berschreiben</translation>
    </message>
    <message>
        <source>&amp;Show File&apos;s Numbers</source>
        <translation>&amp;Zahlen der Datei zeigen</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <extracomment>A state folder in the Open dialog&apos;s side panel: %1 is the emulator, %2 the folder&apos;s name.</extracomment>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>&amp;Show Game&apos;s Numbers</source>
        <translation>&amp;Zahlen des Spiels zeigen</translation>
    </message>
    <message>
        <source>The address of the machine RetroArch runs on (127.0.0.1 for this one), and the port of its network commands after a colon where it is not 55355.

In RetroArch, turn them on first: Settings &gt; Network &gt; Network Commands.</source>
        <translation>Die Adresse des Rechners, auf dem RetroArch läuft (127.0.0.1 für diesen), und nach einem Doppelpunkt der Port seiner Netzwerkbefehle, wo er nicht 55355 ist.

In RetroArch müssen sie zuerst eingeschaltet werden: Settings &gt; Network &gt; Network Commands.</translation>
    </message>
    <message>
        <source>&amp;Connect</source>
        <translation>&amp;Verbinden</translation>
    </message>
</context>
<context>
    <name>EditorWindow</name>
    <message>
        <source>Lives:</source>
        <translation>Leben:</translation>
    </message>
    <message>
        <source>Coins:</source>
        <translation>Münzen:</translation>
    </message>
    <message>
        <source>Dragon Coins:</source>
        <translation>Drachenmünzen:</translation>
    </message>
    <message>
        <source>Stars:</source>
        <translation>Sterne:</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Öffnen</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>%1 by:</source>
        <extracomment>%1 is the program&apos;s name and version, which stay as they are.</extracomment>
        <translation>%1 von:</translation>
    </message>
    <message>
        <source>The Orbandel Editor developers</source>
        <translation>Die Entwickler von Orbandel Editor</translation>
    </message>
    <message>
        <source>Based on sourcecode by:</source>
        <translation>Nach dem Quelltext von:</translation>
    </message>
    <message>
        <source>The Orbandel Editor 0.1 authors</source>
        <translation>Die Autoren von Orbandel Editor 0.1</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>&amp;Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>The editor&apos;s picture. An open save state&apos;s own picture shows here, where it keeps one.</source>
        <translation>Das Bild des Editors. Hier zeigt sich das Bild eines geöffneten Speicherstands, wo er eines enthält.</translation>
    </message>
    <message>
        <source>The editor&apos;s picture: the open save state keeps no picture that can be shown.</source>
        <translation>Das Bild des Editors: Der geöffnete Speicherstand enthält kein Bild, das sich zeigen lässt.</translation>
    </message>
    <message>
        <source>Save state&apos;s picture</source>
        <translation>Bild des Speicherstands</translation>
    </message>
    <message>
        <source>&amp;State:</source>
        <translation>&amp;Speicherstand:</translation>
    </message>
    <message>
        <source>Save state in the archive</source>
        <translation>Speicherstand im Archiv</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <extracomment>A state of an archive and when it was saved, e.g. &quot;Slot 1 (13.12.26 22:35)&quot;.</extracomment>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>The picture of the moment the %1 save state was made, %2 by %3 pixels.</source>
        <extracomment>%1 names the save state&apos;s format, e.g. &quot;Mesen 2 (SNES)&quot;; %2 and %3 are its width and height.</extracomment>
        <translation>Das Bild des Augenblicks, in dem der Speicherstand von %1 erzeugt wurde, %2 × %3 Pixel.</translation>
    </message>
    <message>
        <source>The file is gone, so it leaves File &gt; Open Recent.</source>
        <translation>Die Datei gibt es nicht mehr; sie verschwindet aus Datei &gt; Zuletzt geöffnet.</translation>
    </message>
    <message>
        <source>Only a save state&apos;s file can be dropped here.</source>
        <translation>Hier lässt sich nur die Datei eines Speicherstands ablegen.</translation>
    </message>
    <message>
        <source>Drop one save state at a time.</source>
        <translation>Bitte einen Speicherstand nach dem anderen ablegen.</translation>
    </message>
    <message>
        <source>Only a file on this computer can be opened: copy it here first.</source>
        <translation>Nur eine Datei auf diesem Rechner lässt sich öffnen: zuerst hierher kopieren.</translation>
    </message>
    <message>
        <source>A folder cannot be opened: drop one save state from it.</source>
        <translation>Ein Ordner lässt sich nicht öffnen: einen Speicherstand daraus ablegen.</translation>
    </message>
    <message>
        <source>The file can only be dropped as a copy or a link, never moved.</source>
        <translation>Die Datei lässt sich nur als Kopie oder Verknüpfung ablegen, nie verschieben.</translation>
    </message>
    <message>
        <source>Nothing to save: open a save state first (File &gt; Open).</source>
        <translation>Nichts zu speichern: zuerst einen Speicherstand öffnen (Datei &gt; Öffnen).</translation>
    </message>
    <message>
        <source>This build names no web address.</source>
        <extracomment>About&apos;s third line, where a web address stands in builds that have one.</extracomment>
        <translation>Diese Ausgabe nennt keine Webadresse.</translation>
    </message>
    <message>
        <source>&amp;Connect to RetroArch…</source>
        <translation>Mit RetroArch &amp;verbinden…</translation>
    </message>
    <message>
        <source>Re&amp;fresh</source>
        <translation>&amp;Aktualisieren</translation>
    </message>
    <message>
        <source>Connect to RetroArch</source>
        <translation>Mit RetroArch verbinden</translation>
    </message>
    <message>
        <source>“%1” is not an address RetroArch can be reached at. Type the name or the IP address of the machine it runs on, and the port of its network commands after a colon where it is not 55355: for example 127.0.0.1, or 192.168.1.20:55355.</source>
        <extracomment>%1 is what the person typed.</extracomment>
        <translation>„%1“ ist keine Adresse, unter der RetroArch erreichbar ist. Den Namen oder die IP-Adresse des Rechners eingeben, auf dem es läuft, und nach einem Doppelpunkt den Port seiner Netzwerkbefehle, wo er nicht 55355 ist: zum Beispiel 127.0.0.1 oder 192.168.1.20:55355.</translation>
    </message>
    <message>
        <source>“%1” was not opened: RetroArch is being asked. Open it once it has answered.</source>
        <extracomment>The status bar when a file comes to be opened while RetroArch is asked.</extracomment>
        <translation>„%1“ wurde nicht geöffnet: RetroArch wird gerade gefragt. Öffnen Sie die Datei, sobald es geantwortet hat.</translation>
    </message>
</context>
<context>
    <name>FileDocument</name>
    <message>
        <source>Saved “%1” at %2.</source>
        <extracomment>The status bar after a save: %1 is the file&apos;s name, %2 the time.</extracomment>
        <translation>„%1“ um %2 gespeichert.</translation>
    </message>
    <message>
        <source>Saved “%1” in “%2” at %3.</source>
        <extracomment>The status bar after a save into an archive: %1 is the state&apos;s name, e.g. Slot 1, %2 the archive&apos;s file name, %3 the time.</extracomment>
        <translation>„%1“ in „%2“ um %3 gespeichert.</translation>
    </message>
    <message>
        <source>%1, not compressed</source>
        <extracomment>The status bar: %1 names the save state&apos;s format, e.g. &quot;RetroArch (Snes9x)&quot;.</extracomment>
        <translation>%1, nicht komprimiert</translation>
    </message>
    <message>
        <source>%1, compressed (%2)</source>
        <extracomment>The status bar: %1 names the save state&apos;s format, %2 its compression, e.g. &quot;RZIP&quot;.</extracomment>
        <translation>%1, komprimiert (%2)</translation>
    </message>
</context>
<context>
    <name>FileSystem</name>
    <message>
        <source>The new file could not be made beside it: %1</source>
        <translation>Die neue Datei konnte nicht neben ihr erzeugt werden: %1</translation>
    </message>
    <message>
        <source>Writing the new file failed: %1</source>
        <translation>Das Schreiben der neuen Datei ist fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>The new file could not be put on the disk: %1</source>
        <translation>Die neue Datei konnte nicht auf den Datenträger gebracht werden: %1</translation>
    </message>
    <message>
        <source>The new file could not take the old one&apos;s place: %1</source>
        <translation>Die neue Datei konnte nicht an die Stelle der alten treten: %1</translation>
    </message>
    <message>
        <source>The new file is in place, but its folder could not be put on the disk: %1</source>
        <translation>Die neue Datei ist an ihrer Stelle, aber ihr Ordner konnte nicht auf den Datenträger gebracht werden: %1</translation>
    </message>
</context>
<context>
    <name>Formats</name>
    <message>
        <source>The gzip header is damaged or cut off.</source>
        <translation>Der gzip-Kopf ist beschädigt oder abgeschnitten.</translation>
    </message>
    <message>
        <source>The gzip data is cut off before its end.</source>
        <translation>Die gzip-Daten sind vor ihrem Ende abgeschnitten.</translation>
    </message>
    <message>
        <source>The gzip data is damaged.</source>
        <translation>Die gzip-Daten sind beschädigt.</translation>
    </message>
    <message>
        <source>There is not enough memory to decompress the file.</source>
        <translation>Zum Dekomprimieren der Datei ist nicht genug Speicher frei.</translation>
    </message>
    <message>
        <source>The file goes on after the end of its gzip data.</source>
        <translation>Die Datei geht nach dem Ende ihrer gzip-Daten weiter.</translation>
    </message>
    <message>
        <source>The RZIP header is cut off.</source>
        <translation>Der RZIP-Kopf ist abgeschnitten.</translation>
    </message>
    <message>
        <source>The RZIP data is cut off before its end.</source>
        <translation>Die RZIP-Daten sind vor ihrem Ende abgeschnitten.</translation>
    </message>
    <message>
        <source>The file goes on after the content size its RZIP header gives.</source>
        <translation>Die Datei geht über die Inhaltsgröße hinaus, die ihr RZIP-Kopf angibt.</translation>
    </message>
    <message>
        <source>The %1 save state is cut off.</source>
        <translation>Der Speicherstand von %1 ist abgeschnitten.</translation>
    </message>
    <message>
        <source>The %1 save state&apos;s header is damaged.</source>
        <translation>Der Kopf des Speicherstands von %1 ist beschädigt.</translation>
    </message>
    <message>
        <source>The bsnes-mercury save state is of the profile %1, whose layout the editor does not know; it knows Accuracy, Balanced and Performance.</source>
        <translation>Der Speicherstand von bsnes-mercury stammt vom Profil %1, dessen Aufbau der Editor nicht kennt; er kennt Accuracy, Balanced und Performance.</translation>
    </message>
    <message>
        <source>The file decompresses to more than %1 MiB; a save state is far smaller.</source>
        <translation>Die Datei wird dekomprimiert größer als %1 MiB; ein Speicherstand ist weit kleiner.</translation>
    </message>
    <message>
        <source>The save state would be larger than %1 MiB, which the editor does not write.</source>
        <translation>Der Speicherstand würde größer als %1 MiB; so große schreibt der Editor nicht.</translation>
    </message>
    <message>
        <source>The %1 save state ends before the counters; a %1 save state has at least %2 bytes.</source>
        <translation>Der Speicherstand von %1 endet vor den Zählern; ein Speicherstand von %1 hat mindestens %2 Bytes.</translation>
    </message>
    <message>
        <source>The %1 save state&apos;s header gives another size than the state has.</source>
        <translation>Der Kopf des Speicherstands von %1 gibt eine andere Größe an, als der Speicherstand hat.</translation>
    </message>
    <message>
        <source>The %1 save state&apos;s size does not fit a cartridge with the game&apos;s %2 KiB of SRAM.</source>
        <translation>Die Größe des Speicherstands von %1 passt nicht zu einem Modul mit den %2 KiB SRAM des Spiels.</translation>
    </message>
    <message>
        <source>The Mesen 2 save state&apos;s values are not compressed as the editor knows them.</source>
        <translation>Die Werte des Speicherstands von Mesen 2 sind nicht so komprimiert, wie der Editor es kennt.</translation>
    </message>
    <message>
        <source>The file goes on after the compressed size its Mesen 2 header gives.</source>
        <translation>Die Datei geht über die komprimierte Größe hinaus, die ihr Kopf für Mesen 2 angibt.</translation>
    </message>
    <message>
        <source>The Mesen 2 save state&apos;s compressed values are damaged.</source>
        <translation>Die komprimierten Werte des Speicherstands von Mesen 2 sind beschädigt.</translation>
    </message>
    <message>
        <source>The Mesen 2 save state&apos;s values decompress to more than the size its header gives.</source>
        <translation>Die Werte des Speicherstands von Mesen 2 werden dekomprimiert größer, als sein Kopf angibt.</translation>
    </message>
    <message>
        <source>The Mesen 2 save state&apos;s values decompress to less than the size its header gives.</source>
        <translation>Die Werte des Speicherstands von Mesen 2 werden dekomprimiert kleiner, als sein Kopf angibt.</translation>
    </message>
    <message>
        <source>The Mesen 2 save state goes on after the end of its compressed values.</source>
        <translation>Der Speicherstand von Mesen 2 geht nach dem Ende seiner komprimierten Werte weiter.</translation>
    </message>
    <message>
        <source>The Mesen 2 save state&apos;s picture goes past the end of the state.</source>
        <translation>Das Bild des Speicherstands von Mesen 2 reicht über das Ende des Speicherstands hinaus.</translation>
    </message>
    <message>
        <source>The Mesen 2 save state&apos;s game name goes past the end of the state.</source>
        <translation>Der Spielname des Speicherstands von Mesen 2 reicht über das Ende des Speicherstands hinaus.</translation>
    </message>
    <message>
        <source>It is a Mesen 2 save state of another console; the editor knows its states of the SNES only.</source>
        <translation>Das ist ein Speicherstand von Mesen 2 für eine andere Konsole; der Editor kennt nur seine Speicherstände des SNES.</translation>
    </message>
    <message>
        <source>The %1 save state&apos;s values hold bytes that the editor cannot explain.</source>
        <translation>Die Werte des Speicherstands von %1 enthalten Bytes, die der Editor nicht erklären kann.</translation>
    </message>
    <message>
        <source>It is not a save state of %1 or %2.</source>
        <extracomment>%1 names emulators, separated by commas; %2 names the last one.</extracomment>
        <translation>Das ist kein Speicherstand von %1 oder %2.</translation>
    </message>
    <message>
        <source>The Mesen 2 save state is of file format version %1; the editor knows version %2 only.</source>
        <translation>Der Speicherstand von Mesen 2 hat die Dateiformat-Version %1; der Editor kennt nur Version %2.</translation>
    </message>
    <message>
        <source>The ZIP archive is damaged: %1.</source>
        <translation>Das ZIP-Archiv ist beschädigt: %1.</translation>
    </message>
    <message>
        <source>There is not enough memory to read the archive.</source>
        <translation>Zum Lesen des Archivs ist nicht genug Speicher frei.</translation>
    </message>
    <message>
        <source>The bsnes save state goes on after the two parts its header gives.</source>
        <translation>Der Speicherstand von bsnes geht nach den beiden Teilen weiter, die sein Kopf angibt.</translation>
    </message>
    <message>
        <source>its directory is missing or cut off</source>
        <translation>sein Verzeichnis fehlt oder ist abgeschnitten</translation>
    </message>
    <message>
        <source>its directory does not agree with its entries</source>
        <translation>sein Verzeichnis passt nicht zu seinen Einträgen</translation>
    </message>
    <message>
        <source>an entry&apos;s checksum does not match its bytes</source>
        <translation>die Prüfsumme eines Eintrags passt nicht zu seinen Bytes</translation>
    </message>
    <message>
        <source>The ZIP archive holds an entry compressed in a way the editor does not know.</source>
        <translation>Das ZIP-Archiv enthält einen Eintrag, der auf eine dem Editor unbekannte Weise komprimiert ist.</translation>
    </message>
    <message>
        <source>The ZIP archive holds an encrypted entry.</source>
        <translation>Das ZIP-Archiv enthält einen verschlüsselten Eintrag.</translation>
    </message>
    <message>
        <source>an entry holds more than its directory says</source>
        <translation>ein Eintrag enthält mehr, als sein Verzeichnis angibt</translation>
    </message>
    <message>
        <source>an entry holds less than its directory says</source>
        <translation>ein Eintrag enthält weniger, als sein Verzeichnis angibt</translation>
    </message>
    <message>
        <source>The archive no longer holds the state “%1”.</source>
        <translation>Das Archiv enthält den Speicherstand „%1“ nicht mehr.</translation>
    </message>
    <message>
        <source>The editor could not write the archive; nothing was changed. What it made does not read back as it should.</source>
        <translation>Der Editor konnte das Archiv nicht schreiben; nichts wurde geändert. Was er erzeugte, liest sich nicht so zurück, wie es sollte.</translation>
    </message>
    <message>
        <source>The bsnes save state is cut off. Its compressed machine state ends early.</source>
        <translation>Der Speicherstand von bsnes ist abgeschnitten. Sein komprimierter Maschinenzustand endet zu früh.</translation>
    </message>
    <message>
        <source>The bsnes save state is damaged. A run of its compressed machine state goes past the size it gives.</source>
        <translation>Der Speicherstand von bsnes ist beschädigt. Ein Lauf seines komprimierten Maschinenzustands reicht über die Größe hinaus, die er angibt.</translation>
    </message>
    <message>
        <source>The bsnes save state is damaged. Its compressed machine state goes on after its last run.</source>
        <translation>Der Speicherstand von bsnes ist beschädigt. Sein komprimierter Maschinenzustand geht nach seinem letzten Lauf weiter.</translation>
    </message>
    <message>
        <source>There is not enough memory to compress the file; nothing was changed.</source>
        <translation>Zum Komprimieren der Datei ist nicht genug Speicher frei; nichts wurde geändert.</translation>
    </message>
    <message>
        <source>The compressed file is damaged. Its gzip data&apos;s CRC-32 checksum does not match its content.</source>
        <translation>Die komprimierte Datei ist beschädigt. Die CRC-32-Prüfsumme ihrer gzip-Daten passt nicht zu ihrem Inhalt.</translation>
    </message>
    <message>
        <source>The compressed file is damaged. The size its gzip data records does not match its content.</source>
        <translation>Die komprimierte Datei ist beschädigt. Die in ihren gzip-Daten vermerkte Größe passt nicht zu ihrem Inhalt.</translation>
    </message>
    <message>
        <source>The compressed file is damaged. Its RZIP header gives a chunk size of 0.</source>
        <translation>Die komprimierte Datei ist beschädigt. Ihr RZIP-Kopf gibt eine Abschnittsgröße von 0 an.</translation>
    </message>
    <message>
        <source>The compressed file is cut off. One of its RZIP chunks ends early.</source>
        <translation>Die komprimierte Datei ist abgeschnitten. Einer ihrer RZIP-Abschnitte endet zu früh.</translation>
    </message>
    <message>
        <source>The compressed file is damaged. One of its RZIP chunks cannot be decompressed.</source>
        <translation>Die komprimierte Datei ist beschädigt. Einer ihrer RZIP-Abschnitte lässt sich nicht dekomprimieren.</translation>
    </message>
    <message>
        <source>The compressed file is damaged. An RZIP chunk holds more than the chunk size its header gives.</source>
        <translation>Die komprimierte Datei ist beschädigt. Ein RZIP-Abschnitt enthält mehr als die Abschnittsgröße, die ihr Kopf angibt.</translation>
    </message>
    <message>
        <source>The compressed file is damaged. An RZIP chunk holds less than the chunk size its header gives.</source>
        <translation>Die komprimierte Datei ist beschädigt. Ein RZIP-Abschnitt enthält weniger als die Abschnittsgröße, die ihr Kopf angibt.</translation>
    </message>
    <message>
        <source>The compressed file is damaged. An RZIP chunk&apos;s Adler-32 checksum does not match its content.</source>
        <translation>Die komprimierte Datei ist beschädigt. Die Adler-32-Prüfsumme eines RZIP-Abschnitts passt nicht zu seinem Inhalt.</translation>
    </message>
    <message>
        <source>The %1 save state is damaged. Its block %2 goes past the end of the state.</source>
        <translation>Der Speicherstand von %1 ist beschädigt. Sein Block %2 reicht über das Ende des Speicherstands hinaus.</translation>
    </message>
    <message>
        <source>The %1 save state&apos;s copy of the console&apos;s work RAM is not %2 bytes long.</source>
        <translation>Die Kopie des Arbeitsspeichers der Konsole im Speicherstand von %1 ist nicht %2 Bytes lang.</translation>
    </message>
    <message>
        <source>The %1 save state is laid out in a way the editor does not know. Its entry OmniCat is not of the kind it knows.</source>
        <translation>Der Speicherstand von %1 ist auf eine Weise aufgebaut, die der Editor nicht kennt. Sein Eintrag OmniCat ist nicht von der Art, die er kennt.</translation>
    </message>
    <message>
        <source>The %1 save state is damaged. A value goes past the end of the values.</source>
        <translation>Der Speicherstand von %1 ist beschädigt. Ein Wert reicht über das Ende der Werte hinaus.</translation>
    </message>
    <message>
        <source>The %1 save state does not hold the console&apos;s work RAM.</source>
        <translation>Der Speicherstand von %1 enthält den Arbeitsspeicher der Konsole nicht.</translation>
    </message>
    <message>
        <source>The %1 save state holds the console&apos;s work RAM more than once.</source>
        <translation>Der Speicherstand von %1 enthält den Arbeitsspeicher der Konsole mehr als einmal.</translation>
    </message>
    <message>
        <source>The %1 save state does not hold the console&apos;s work RAM. It has no RAM block.</source>
        <translation>Der Speicherstand von %1 enthält den Arbeitsspeicher der Konsole nicht. Er hat keinen RAM-Block.</translation>
    </message>
    <message>
        <source>The %1 save state holds the console&apos;s work RAM more than once. It has more than one RAM block.</source>
        <translation>Der Speicherstand von %1 enthält den Arbeitsspeicher der Konsole mehr als einmal. Er hat mehr als einen RAM-Block.</translation>
    </message>
    <message>
        <source>There is not enough memory to write the archive; nothing was changed.</source>
        <translation>Zum Schreiben des Archivs ist nicht genug Speicher frei; nichts wurde geändert.</translation>
    </message>
    <message>
        <source>The %1 save state holds bytes at its end that the editor cannot explain. They follow its last block.</source>
        <translation>Der Speicherstand von %1 enthält an seinem Ende Bytes, die der Editor nicht erklären kann. Sie folgen seinem letzten Block.</translation>
    </message>
    <message>
        <source>The editor needs the ZIP library libzip to read archives, and it is not installed. Install it (on Debian and Ubuntu, the package libzip5 or libzip4) and open the archive again.</source>
        <translation>Der Editor braucht die ZIP-Bibliothek libzip, um Archive zu lesen, und sie ist nicht installiert. Bitte installieren (unter Debian und Ubuntu das Paket libzip5 oder libzip4) und das Archiv erneut öffnen.</translation>
    </message>
    <message>
        <source>The bsnes state it made is damaged: %1</source>
        <translation>Der Speicherstand für bsnes, den er erzeugte, ist beschädigt: %1</translation>
    </message>
    <message>
        <source>The editor could not write the file; nothing was changed. %1</source>
        <extracomment>%1 says what was wrong with what the editor made.</extracomment>
        <translation>Der Editor konnte die Datei nicht schreiben; nichts wurde geändert. %1</translation>
    </message>
    <message>
        <source>The gzip header it made is damaged.</source>
        <translation>Der gzip-Kopf, den er erzeugte, ist beschädigt.</translation>
    </message>
    <message>
        <source>The RZIP chunk size it would write is 0.</source>
        <translation>Die RZIP-Abschnittsgröße, die er schreiben würde, ist 0.</translation>
    </message>
    <message>
        <source>The Mesen 2 header it made is damaged: %1</source>
        <translation>Der Kopf für Mesen 2, den er erzeugte, ist beschädigt: %1</translation>
    </message>
    <message>
        <source>bsnes Save States</source>
        <translation>bsnes-Speicherstände</translation>
    </message>
    <message>
        <source>The %1 save state is damaged. Its entry %2 goes past the end of its section %3.</source>
        <translation>Der Speicherstand von %1 ist beschädigt. Sein Eintrag %2 reicht über das Ende seines Bereichs %3 hinaus.</translation>
    </message>
    <message>
        <source>It is a %1 save state of another console, or of a module the editor does not know; it knows the modules snes and snes_faust.</source>
        <translation>Das ist ein Speicherstand von %1 für eine andere Konsole oder von einem Modul, das der Editor nicht kennt; er kennt die Module snes und snes_faust.</translation>
    </message>
    <message>
        <source>The %1 save state&apos;s preview image goes past the end of the state.</source>
        <translation>Das Vorschaubild des Speicherstands von %1 reicht über das Ende des Speicherstands hinaus.</translation>
    </message>
    <message>
        <source>Mednafen Save States</source>
        <translation>Mednafen-Speicherstände</translation>
    </message>
    <message>
        <source>Mesen 2 Save States</source>
        <translation>Mesen-2-Speicherstände</translation>
    </message>
    <message>
        <source>The %1 save state is of version %2, which the editor does not know.</source>
        <translation>Der Speicherstand von %1 hat die Version %2, die der Editor nicht kennt.</translation>
    </message>
    <message>
        <source>RetroArch Save States</source>
        <translation>RetroArch-Speicherstände</translation>
    </message>
    <message>
        <source>Snes9x Save States</source>
        <translation>Snes9x-Speicherstände</translation>
    </message>
    <message>
        <source>Zsnes Save State Files</source>
        <translation>ZSNES-Speicherstände</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <extracomment>Two versions of bsnes the editor knows, e.g. &quot;115.1 and 114.2&quot;.</extracomment>
        <translation>%1 und %2</translation>
    </message>
    <message>
        <source>The %1 save state comes from a core the editor does not know; it knows the cores %2.</source>
        <extracomment>%1 is RetroArch; %2 names the cores, separated by commas.</extracomment>
        <translation>Der Speicherstand von %1 stammt von einem Core, den der Editor nicht kennt; er kennt die Cores %2.</translation>
    </message>
    <message>
        <source>The %1 save state is of a Game Boy game.</source>
        <translation>Der Speicherstand von %1 gehört zu einem Game-Boy-Spiel.</translation>
    </message>
    <message>
        <source>an entry&apos;s data descriptor does not agree with its directory</source>
        <translation>der Datendeskriptor eines Eintrags stimmt nicht mit seinem Verzeichnis überein</translation>
    </message>
    <message>
        <source>The %1 save state is not laid out as the editor knows it. The editor knows this core&apos;s states as it writes them on 64-bit processors (x86-64 and ARM) and on 32-bit ARM, and finds other values where they keep the processor&apos;s registers.</source>
        <translation>Der Speicherstand von %1 ist nicht so aufgebaut, wie der Editor ihn kennt. Der Editor kennt die Speicherstände dieses Cores, wie er sie auf 64-Bit-Prozessoren (x86-64 und ARM) und auf 32-Bit-ARM schreibt, und findet andere Werte dort, wo sie die Register des Prozessors halten.</translation>
    </message>
    <message>
        <source>The ZIP archive is damaged.</source>
        <translation>Das ZIP-Archiv ist beschädigt.</translation>
    </message>
    <message>
        <source>The editor cannot read the ZIP archive. The ZIP library says: %1.</source>
        <extracomment>%1 is the ZIP library&apos;s description of the fault, in English.</extracomment>
        <translation>Der Editor kann das ZIP-Archiv nicht lesen. Die ZIP-Bibliothek meldet: %1.</translation>
    </message>
    <message>
        <source>The bsnes save state comes from a version of bsnes the editor does not know. It was saved in the format&apos;s version %1; the editor knows %2 only.</source>
        <translation>Der Speicherstand von bsnes stammt von einer Version von bsnes, die der Editor nicht kennt. Er wurde in der Version %1 des Formats gespeichert; der Editor kennt nur %2.</translation>
    </message>
    <message>
        <source>The bsnes-mercury save state comes from a version of the core the editor does not know. It was saved in the format&apos;s version %1; the editor knows version %2 only.</source>
        <translation>Der Speicherstand von bsnes-mercury stammt von einer Version des Cores, die der Editor nicht kennt. Er wurde in der Version %1 des Formats gespeichert; der Editor kennt nur Version %2.</translation>
    </message>
    <message>
        <source>The compressed file is damaged. An RZIP chunk holds bytes after its compressed data.</source>
        <translation>Die komprimierte Datei ist beschädigt. Ein RZIP-Abschnitt enthält Bytes nach seinen komprimierten Daten.</translation>
    </message>
    <message>
        <source>The Mesen 2 save state is damaged. Its values do not match their Adler-32 checksum.</source>
        <translation>Der Speicherstand von Mesen 2 ist beschädigt. Seine Werte passen nicht zu ihrer Adler-32-Prüfsumme.</translation>
    </message>
    <message>
        <source>The %1 archive holds no save state of %2.</source>
        <extracomment>%1 names the kind of archive, e.g. ZIP; %2 the emulators that keep their states in archives.</extracomment>
        <translation>Das %1-Archiv enthält keinen Speicherstand von %2.</translation>
    </message>
    <message>
        <source>The %1 save state holds no state of its core. Save the state again in RetroArch.</source>
        <translation>Der Speicherstand von %1 enthält keinen Zustand seines Cores. Bitte den Speicherstand in RetroArch erneut speichern.</translation>
    </message>
    <message>
        <source>The %1 save state holds its core&apos;s state more than once. Save the state again in RetroArch.</source>
        <translation>Der Speicherstand von %1 enthält den Zustand seines Cores mehr als einmal. Bitte den Speicherstand in RetroArch erneut speichern.</translation>
    </message>
</context>
<context>
    <name>GameDocument</name>
    <message>
        <source>Cannot write into the game RetroArch runs at %1: %2</source>
        <extracomment>%1 is RetroArch&apos;s address, e.g. 127.0.0.1:55355; %2 says which field holds what.</extracomment>
        <translation>Kann nicht in das Spiel schreiben, das RetroArch unter %1 ausführt: %2</translation>
    </message>
    <message>
        <source>The fields show what the game held at %1.</source>
        <extracomment>After a failed Refresh; %1 is when the fields&apos; numbers were read.</extracomment>
        <translation>Die Felder zeigen, was das Spiel um %1 hielt.</translation>
    </message>
    <message>
        <source>RetroArch at %1 now runs “%2”, no longer “%3”: the fields show the numbers of the game it runs now.</source>
        <extracomment>After Refresh found another game: %1 is RetroArch&apos;s address, %2 the game it runs now, %3 the one whose numbers the window showed.</extracomment>
        <translation>RetroArch unter %1 führt jetzt „%2“ aus, nicht mehr „%3“: Die Felder zeigen die Zahlen des Spiels, das es jetzt ausführt.</translation>
    </message>
    <message>
        <source>RetroArch at %1</source>
        <extracomment>The status bar of a running game, first line: %1 is RetroArch&apos;s address.</extracomment>
        <translation>RetroArch unter %1</translation>
    </message>
    <message>
        <source>“%1” (%2)</source>
        <extracomment>The status bar of a running game, second line: %1 is the game&apos;s file name as RetroArch reports it, %2 the console as RetroArch names it (super_nes).</extracomment>
        <translation>„%1“ (%2)</translation>
    </message>
    <message>
        <source>Written into the game at %1</source>
        <extracomment>The status bar of a running game after Save wrote into it, third line: %1 is the time.</extracomment>
        <translation>In das Spiel geschrieben um %1</translation>
    </message>
    <message>
        <source>Live numbers, read at %1</source>
        <extracomment>The status bar of a running game, third line: %1 is the time.</extracomment>
        <translation>Laufende Zahlen, gelesen um %1</translation>
    </message>
</context>
<context>
    <name>LiveGame</name>
    <message>
        <source>Cannot reach RetroArch at %1: the machine cannot be found (%2).</source>
        <extracomment>%1 is RetroArch&apos;s address as typed, %2 the system&apos;s reason.</extracomment>
        <translation>RetroArch unter %1 ist nicht erreichbar: der Rechner ist nicht zu finden (%2).</translation>
    </message>
    <message>
        <source>Nothing listens for RetroArch&apos;s network commands at %1.

Start RetroArch there and turn its network commands on: Settings &gt; Network &gt; Network Commands. Their port, 55355 unless it is set otherwise there, must be the one named here.</source>
        <translation>Unter %1 wartet nichts auf die Netzwerkbefehle von RetroArch.

RetroArch dort starten und seine Netzwerkbefehle einschalten: Settings &gt; Network &gt; Network Commands. Ihr Port, 55355, wenn dort nichts anderes eingestellt ist, muss der hier angegebene sein.</translation>
    </message>
    <message>
        <source>RetroArch at %1 did not answer, though the editor asked several times.

Check that RetroArch runs there with its network commands on (Settings &gt; Network &gt; Network Commands), and that no firewall stops UDP at that port.</source>
        <translation>RetroArch unter %1 hat nicht geantwortet, obwohl der Editor mehrmals gefragt hat.

Prüfen, dass RetroArch dort mit eingeschalteten Netzwerkbefehlen läuft (Settings &gt; Network &gt; Network Commands) und dass keine Firewall UDP an diesem Port aufhält.</translation>
    </message>
    <message>
        <source>What answers at %1 does not answer as RetroArch does, so the editor reads and writes nothing there.

Check the address and the port: RetroArch&apos;s network commands listen at the port set in Settings &gt; Network &gt; Network Commands.</source>
        <translation>Was unter %1 antwortet, antwortet nicht wie RetroArch; darum liest und schreibt der Editor dort nichts.

Adresse und Port prüfen: Die Netzwerkbefehle von RetroArch warten an dem Port, der unter Settings &gt; Network &gt; Network Commands eingestellt ist.</translation>
    </message>
    <message>
        <source>RetroArch at %1 runs no game.

Load the game in RetroArch, then connect again.</source>
        <translation>RetroArch unter %1 führt kein Spiel aus.

Das Spiel in RetroArch laden, dann erneut verbinden.</translation>
    </message>
    <message>
        <source>The core RetroArch runs at %1 shows none of the game&apos;s memory (of the cores the editor knows, %2 do so), so the editor cannot reach the counters of the running game.

Save a state in RetroArch and open it here (File &gt; Open) instead, or play the game with a core that shows its memory: %3.</source>
        <extracomment>%2 and %3 name RetroArch&apos;s cores, separated by commas.</extracomment>
        <translation>Der Core, den RetroArch unter %1 ausführt, zeigt nichts vom Speicher des Spiels (von den Cores, die der Editor kennt, tun das %2); darum erreicht der Editor die Zähler des laufenden Spiels nicht.

Stattdessen in RetroArch einen Speicherstand speichern und ihn hier öffnen (Datei &gt; Öffnen), oder das Spiel mit einem Core spielen, der seinen Speicher zeigt: %3.</translation>
    </message>
    <message>
        <source>RetroArch at %1 did not write all the counters into the game, which may hold some of the new numbers: read them again with File &gt; Refresh.</source>
        <translation>RetroArch unter %1 hat nicht alle Zähler in das Spiel geschrieben; es kann einige der neuen Zahlen halten: sie mit Datei &gt; Aktualisieren erneut lesen.</translation>
    </message>
    <message>
        <source>Read back after the write, the game RetroArch runs at %1 holds other numbers than were written: the game may have changed them at once. The fields show what it holds now.</source>
        <translation>Nach dem Schreiben zurückgelesen, hält das Spiel, das RetroArch unter %1 ausführt, andere Zahlen als geschrieben: das Spiel hat sie vielleicht sofort geändert. Die Felder zeigen, was es jetzt hält.</translation>
    </message>
    <message>
        <source>RetroArch at %1 runs a game of “%2”, which is neither the Super NES (“super_nes”) nor one of its cores the editor knows.

If the core is one for the Super NES, RetroArch lacks its information file: update them in Main Menu &gt; Online Updater &gt; Update Core Info Files, or play the game with a core the editor knows: %3.</source>
        <extracomment>%2 is the console or the core as RetroArch names it, e.g. mega_drive; super_nes stays as it is. %3 names RetroArch&apos;s cores, separated by commas.</extracomment>
        <translation>RetroArch unter %1 führt ein Spiel von „%2“ aus; das ist weder das Super NES („super_nes“) noch einer seiner Cores, die der Editor kennt.

Ist der Core einer für das Super NES, fehlt RetroArch seine Informationsdatei: sie unter Main Menu &gt; Online Updater &gt; Update Core Info Files aktualisieren, oder das Spiel mit einem Core spielen, den der Editor kennt: %3.</translation>
    </message>
    <message>
        <source>%1, of no CRC-32</source>
        <extracomment>A game RetroArch runs, told from another of the same file name: %1 is its file name.</extracomment>
        <translation>%1, ohne CRC-32</translation>
    </message>
    <message>
        <source>%1, CRC-32 %2</source>
        <extracomment>A game RetroArch runs, told from another of the same file name: %1 is its file name, %2 its CRC-32.</extracomment>
        <translation>%1, CRC-32 %2</translation>
    </message>
    <message>
        <source>RetroArch at %1 now runs “%2”, not “%3”, whose numbers the window shows, so nothing was written into it.

To change the numbers of the game it runs now, read them first with File &gt; Refresh.</source>
        <extracomment>%1 is RetroArch&apos;s address; %2 the game it runs now, %3 the one whose numbers the window shows.</extracomment>
        <translation>RetroArch unter %1 führt jetzt „%2“ aus, nicht „%3“, dessen Zahlen das Fenster zeigt, daher wurde nichts hineingeschrieben.

Um die Zahlen des Spiels zu ändern, das es jetzt ausführt, lesen Sie sie zuerst mit Datei &gt; Aktualisieren.</translation>
    </message>
    <message>
        <source>Cannot reach RetroArch at %1: this computer could not open a connection to it (%2).

Check that it is connected to the network that machine is on.</source>
        <extracomment>%1 is RetroArch&apos;s address as typed, %2 the system&apos;s reason.</extracomment>
        <translation>RetroArch unter %1 ist nicht erreichbar: Dieser Rechner konnte keine Verbindung dorthin öffnen (%2).

Prüfen, dass er mit dem Netzwerk verbunden ist, in dem jener Rechner steht.</translation>
    </message>
    <message>
        <source>Asking RetroArch at %1…</source>
        <extracomment>The status bar while RetroArch is asked; %1 is its address.</extracomment>
        <translation>RetroArch unter %1 wird gefragt…</translation>
    </message>
</context>
<context>
    <name>OpenDialog</name>
    <message>
        <source>All Save States (%1)</source>
        <translation>Alle Speicherstände (%1)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>PositionedFile</name>
    <message>
        <source>It is a folder, not a save state.</source>
        <translation>Das ist ein Ordner, kein Speicherstand.</translation>
    </message>
    <message>
        <source>It is a pipe or socket, not a save state.</source>
        <translation>Das ist eine Pipe oder ein Socket, kein Speicherstand.</translation>
    </message>
    <message>
        <source>It is a device, not a save state.</source>
        <translation>Das ist ein Gerät, kein Speicherstand.</translation>
    </message>
    <message>
        <source>The file ended before byte %1.</source>
        <translation>Die Datei endet vor Byte %1.</translation>
    </message>
    <message>
        <source>Byte %1 could not be written.</source>
        <translation>Byte %1 ließ sich nicht schreiben.</translation>
    </message>
    <message>
        <source>The system does not allow the editor to do this.</source>
        <translation>Das System erlaubt dem Editor das nicht.</translation>
    </message>
    <message>
        <source>The file or its folder is not there.</source>
        <translation>Die Datei oder ihr Ordner ist nicht da.</translation>
    </message>
    <message>
        <source>The disk is full.</source>
        <translation>Der Datenträger ist voll.</translation>
    </message>
    <message>
        <source>The disk or the file can only be read.</source>
        <translation>Der Datenträger oder die Datei lässt sich nur lesen.</translation>
    </message>
    <message>
        <source>Another program holds the file.</source>
        <translation>Ein anderes Programm hält die Datei.</translation>
    </message>
    <message>
        <source>The disk or the network could not be read or written.</source>
        <translation>Der Datenträger oder das Netzwerk ließ sich nicht lesen oder beschreiben.</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <extracomment>%1 is the editor&apos;s own sentence, %2 the system&apos;s text, in the system&apos;s language.</extracomment>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>The system could not read or write the file.</source>
        <translation>Das System konnte die Datei nicht lesen oder schreiben.</translation>
    </message>
    <message>
        <source>It gives error number %1.</source>
        <extracomment>After &quot;The system could not read or write the file.&quot;, where the system has no words for it; %1 is its error number.</extracomment>
        <translation>Es meldet die Fehlernummer %1.</translation>
    </message>
    <message>
        <source>It is not an ordinary file, so it holds no save state.</source>
        <translation>Das ist keine gewöhnliche Datei, also enthält sie keinen Speicherstand.</translation>
    </message>
</context>
<context>
    <name>Prompts</name>
    <message>
        <source>%1: %2 in the file, %3 in the window</source>
        <translation>%1: %2 in der Datei, %3 im Fenster</translation>
    </message>
    <message>
        <source>Another program has changed file “%1” since it was opened here:

%2

Overwrite the file&apos;s numbers with the window&apos;s, show the file&apos;s numbers instead, or cancel?</source>
        <translation>Ein anderes Programm hat die Datei „%1“ geändert, seit sie hier geöffnet wurde:

%2

Die Zahlen der Datei mit denen des Fensters überschreiben, stattdessen die Zahlen der Datei zeigen oder abbrechen?</translation>
    </message>
    <message>
        <source>The game RetroArch runs at %1 has changed since its numbers were read here:

%2

Overwrite the game&apos;s numbers with the window&apos;s, show the game&apos;s numbers instead, or cancel?</source>
        <extracomment>%1 is RetroArch&apos;s address, e.g. 127.0.0.1:55355; %2 the counters that changed, a line each.</extracomment>
        <translation>Das Spiel, das RetroArch unter %1 ausführt, hat sich geändert, seit seine Zahlen hier gelesen wurden:

%2

Die Zahlen des Spiels mit denen des Fensters überschreiben, stattdessen die Zahlen des Spiels zeigen oder abbrechen?</translation>
    </message>
    <message>
        <source>%1: %2 in the game, %3 in the window</source>
        <translation>%1: %2 im Spiel, %3 im Fenster</translation>
    </message>
</context>
<context>
    <name>RecentFiles</name>
    <message>
        <source>&amp;%1 %2</source>
        <extracomment>A file in File &gt; Open Recent: %1 is its number, which opens it from the keyboard; %2 is the file&apos;s name.</extracomment>
        <translation>&amp;%1 %2</translation>
    </message>
    <message>
        <source>&amp;Clear Menu</source>
        <translation>Liste &amp;leeren</translation>
    </message>
</context>
<context>
    <name>SaveState</name>
    <message numerus="yes">
        <source>The file is %n byte(s) long; a save state has at least %1 bytes.</source>
        <translation>
            <numerusform>Die Datei ist %n Byte lang; ein Speicherstand hat mindestens %1 Bytes.</numerusform>
            <numerusform>Die Datei ist %n Bytes lang; ein Speicherstand hat mindestens %1 Bytes.</numerusform>
        </translation>
    </message>
    <message>
        <source>The counters were saved, but reading them back failed.
</source>
        <translation>Die Zähler wurden gespeichert, aber das Zurücklesen ist fehlgeschlagen.
</translation>
    </message>
    <message>
        <source>The file is larger than %1 MiB; a save state is far smaller.</source>
        <translation>Die Datei ist größer als %1 MiB; ein Speicherstand ist weit kleiner.</translation>
    </message>
    <message numerus="yes">
        <source>%1
Only %n of the %2 bytes were written.</source>
        <translation>
            <numerusform>%1
Nur %n der %2 Bytes wurde geschrieben.</numerusform>
            <numerusform>%1
Nur %n der %2 Bytes wurden geschrieben.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1
The bytes were written but may not have reached the disk.</source>
        <translation>%1
Die Bytes wurden geschrieben, haben den Datenträger aber vielleicht nicht erreicht.</translation>
    </message>
    <message>
        <source>It is no longer the same kind of save state.</source>
        <translation>Sie ist nicht mehr dieselbe Art von Speicherstand.</translation>
    </message>
    <message>
        <source>The archive&apos;s state “%1”: %2</source>
        <extracomment>%1 is what the emulator calls a state of the archive, e.g. Slot 1; %2 says what is wrong with it.</extracomment>
        <translation>Der Speicherstand „%1“ des Archivs: %2</translation>
    </message>
    <message>
        <source>It is no longer an archive of save states.</source>
        <translation>Sie ist kein Archiv von Speicherständen mehr.</translation>
    </message>
    <message numerus="yes">
        <source>None of the archive&apos;s %n save states can be opened. %1</source>
        <extracomment>%1 says why the state saved last cannot be opened.</extracomment>
        <translation>
            <numerusform>Der %n Speicherstand des Archivs lässt sich nicht öffnen. %1</numerusform>
            <numerusform>Keiner der %n Speicherstände des Archivs lässt sich öffnen. %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Cannot read file “%1”:
%2</source>
        <translation>Die Datei „%1“ lässt sich nicht lesen:
%2</translation>
    </message>
    <message>
        <source>Cannot save file “%1”:
%2</source>
        <translation>Die Datei „%1“ lässt sich nicht speichern:
%2</translation>
    </message>
    <message>
        <source>In file “%1” the state saved last cannot be opened; “%2” is open instead.
%3</source>
        <extracomment>%1 is the archive&apos;s path; %2 names the state that opened, e.g. Slot 1; %3 says why the others did not.</extracomment>
        <translation>In der Datei „%1“ lässt sich der zuletzt gespeicherte Speicherstand nicht öffnen; stattdessen ist „%2“ geöffnet.
%3</translation>
    </message>
</context>
</TS>
