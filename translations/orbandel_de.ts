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
        <source>Usage: %1 [%2]
Try &quot;%1 --help&quot; for more.
</source>
        <translation>Aufruf: %1 [%2]
„%1 --help“ zeigt mehr.
</translation>
    </message>
    <message>
        <source>Usage: %1 [options] [%2]</source>
        <extracomment>The first line of the help; %1 is the program, %2 the name of its argument.</extracomment>
        <translation>Aufruf: %1 [Optionen] [%2]</translation>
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
</context>
<context>
    <name>FileLayer</name>
    <message>
        <source>The new file could not be made beside it: %1</source>
        <translation>Die neue Datei konnte nicht neben ihr angelegt werden: %1</translation>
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
    <name>LoadStore</name>
    <message>
        <source>Cannot read file %1:
%2</source>
        <translation>Die Datei %1 lässt sich nicht lesen:
%2</translation>
    </message>
    <message>
        <source>Cannot save file %1:
%2</source>
        <translation>Die Datei %1 lässt sich nicht speichern:
%2</translation>
    </message>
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
    <message>
        <source>a number from %1 to %2</source>
        <translation>eine Zahl von %1 bis %2</translation>
    </message>
    <message>
        <source>The %1 field is empty; it must hold %2.</source>
        <translation>Das Feld „%1“ ist leer; es muss %2 enthalten.</translation>
    </message>
    <message>
        <source>The %1 field holds &quot;%2&quot;, which cannot be stored; it must hold %3.</source>
        <translation>Das Feld „%1“ enthält „%2“, was sich nicht speichern lässt; es muss %3 enthalten.</translation>
    </message>
    <message numerus="yes">
        <source>The file is %n byte(s) long; a save state has at least %1 bytes.</source>
        <translation>
            <numerusform>Die Datei ist %n Byte lang; ein Speicherstand hat mindestens %1 Bytes.</numerusform>
            <numerusform>Die Datei ist %n Bytes lang; ein Speicherstand hat mindestens %1 Bytes.</numerusform>
        </translation>
    </message>
    <message>
        <source>It is not a ZSNES save state.</source>
        <translation>Das ist kein ZSNES-Speicherstand.</translation>
    </message>
    <message>
        <source>%1: %2 in the file, %3 in the window</source>
        <translation>%1: %2 in der Datei, %3 im Fenster</translation>
    </message>
    <message>
        <source>Another program has changed file %1 since it was opened here:

%2

Overwrite the file&apos;s numbers with the window&apos;s, show the file&apos;s numbers instead, or cancel?</source>
        <translation>Ein anderes Programm hat die Datei %1 geändert, seit sie hier geöffnet wurde:

%2

Die Zahlen der Datei mit denen des Fensters überschreiben, stattdessen die Zahlen der Datei zeigen oder abbrechen?</translation>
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
        <source>The counters were saved, but reading them back failed.
</source>
        <translation>Die Zähler wurden gespeichert, aber das Zurücklesen ist fehlgeschlagen.
</translation>
    </message>
</context>
<context>
    <name>OpenDialog</name>
    <message>
        <source>Zsnes Save State Files (*.zs*)</source>
        <extracomment>The file dialog&apos;s filter: the pattern in brackets stays as it is.</extracomment>
        <translation>ZSNES-Speicherstände (*.zs*)</translation>
    </message>
</context>
<context>
    <name>SaveStateFile</name>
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
        <source>It is not a regular file.</source>
        <translation>Das ist keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>The file ended before byte %1.</source>
        <translation>Die Datei endet vor Byte %1.</translation>
    </message>
    <message>
        <source>Byte %1 could not be written.</source>
        <translation>Byte %1 ließ sich nicht schreiben.</translation>
    </message>
</context>
</TS>
