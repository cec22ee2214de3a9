<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>DayList</name>
    <message numerus="yes">
        <source>All day · %n days</source>
        <translation>
            <numerusform>All day · %n day</numerusform>
            <numerusform>All day · %n days</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>EditorRules</name>
    <message numerus="yes">
        <source>Creates %n events (up to %1).</source>
        <translation>
            <numerusform>Creates %n event (up to %1).</numerusform>
            <numerusform>Creates %n events (up to %1).</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>EventEditor</name>
    <message numerus="yes">
        <source>All %n events</source>
        <translation>
            <numerusform>All %n event</numerusform>
            <numerusform>All %n events</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Delete all %n events</source>
        <translation>
            <numerusform>Delete all %n event</numerusform>
            <numerusform>Delete all %n events</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MonthGrid</name>
    <message numerus="yes">
        <source>+%n more</source>
        <translation>
            <numerusform>+%n more</numerusform>
            <numerusform>+%n more</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ReminderChoices</name>
    <message numerus="yes">
        <source>%n hours</source>
        <translation>
            <numerusform>%n hour</numerusform>
            <numerusform>%n hours</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minutes</source>
        <translation>
            <numerusform>%n minute</numerusform>
            <numerusform>%n minutes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SpokenText</name>
    <message numerus="yes">
        <source>%n events</source>
        <translation>
            <numerusform>%n event</numerusform>
            <numerusform>%n events</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>UndoHistory</name>
    <message numerus="yes">
        <source>Changed %n events of %1</source>
        <translation>
            <numerusform>Changed %n event of %1</numerusform>
            <numerusform>Changed %n events of %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Created %n events of %1</source>
        <translation>
            <numerusform>Created %n event of %1</numerusform>
            <numerusform>Created %n events of %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Deleted %n events of %1</source>
        <translation>
            <numerusform>Deleted %n event of %1</numerusform>
            <numerusform>Deleted %n events of %1</numerusform>
        </translation>
    </message>
</context>
</TS>
