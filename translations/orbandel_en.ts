<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>SaveState</name>
    <message numerus="yes">
        <source>The file is %n byte(s) long; a save state has at least %1 bytes.</source>
        <translation>
            <numerusform>The file is %n byte long; a save state has at least %1 bytes.</numerusform>
            <numerusform>The file is %n bytes long; a save state has at least %1 bytes.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1
Only %n of the %2 bytes were written.</source>
        <translation>
            <numerusform>%1
Only %n of the %2 bytes were written.</numerusform>
            <numerusform>%1
Only %n of the %2 bytes were written.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>None of the archive&apos;s %n save states can be opened. %1</source>
        <extracomment>%1 says why the state saved last cannot be opened.</extracomment>
        <translation>
            <numerusform>The archive&apos;s one save state cannot be opened. %1</numerusform>
            <numerusform>None of the archive&apos;s %n save states can be opened. %1</numerusform>
        </translation>
    </message>
</context>
</TS>
