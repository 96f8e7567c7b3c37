<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>SystemTrayIcon</name>
    <message>
        <source>Switch DPI successfully</source>
        <translation>DPIを切り替えました</translation>
    </message>
</context>
<context>
    <name>ViewHandler</name>
    <message>
        <source>OFF</source>
        <translation>オフ</translation>
    </message>
</context>
</TS>
