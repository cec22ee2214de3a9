<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
    <context>
        <name>CalendarFiles</name>
        <message numerus="yes">
            <source>%n events</source>
            <translation>
                <numerusform>%n event</numerusform>
                <numerusform>%n events</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n new events</source>
            <translation>
                <numerusform>%n new event</numerusform>
                <numerusform>%n new events</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n events already here will be updated</source>
            <translation>
                <numerusform>%n event already here will be updated</numerusform>
                <numerusform>%n events already here will be updated</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n events are already here as they are</source>
            <translation>
                <numerusform>%n event is already here as it is</numerusform>
                <numerusform>%n events are already here as they are</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n events skipped: the copies here are newer</source>
            <translation>
                <numerusform>%n event skipped: the copy here is newer</numerusform>
                <numerusform>%n events skipped: the copies here are newer</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n items could not be read</source>
            <translation>
                <numerusform>%n item could not be read</numerusform>
                <numerusform>%n items could not be read</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Added %n events</source>
            <translation>
                <numerusform>Added %n event</numerusform>
                <numerusform>Added %n events</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%1, updated %n</source>
            <extracomment>Follows "Added 3 events": how many events already in the calendar were updated.</extracomment>
            <translation>
                <numerusform>%1, updated %n</numerusform>
                <numerusform>%1, updated %n</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n events will be exported.</source>
            <translation>
                <numerusform>%n event will be exported.</numerusform>
                <numerusform>%n events will be exported.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Exported %n events to %1.</source>
            <extracomment>%1 is the name of the file written.</extracomment>
            <translation>
                <numerusform>Exported %n event to %1.</numerusform>
                <numerusform>Exported %n events to %1.</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>DayList</name>
        <message numerus="yes">
            <source>All day · %n days</source>
            <extracomment>An all-day event of several days, e.g. "All day · 3 days".</extracomment>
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
            <extracomment>Under a repeat rule: how many events saving creates; %1 is the most a series may have.</extracomment>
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
        <name>EventStore</name>
        <message numerus="yes">
            <source>%n changes made with %1 were not sent to Google.</source>
            <extracomment>%1 is the e-mail address of the Google account signed in before.</extracomment>
            <translation>
                <numerusform>%n change made with %1 was not sent to Google.</numerusform>
                <numerusform>%n changes made with %1 were not sent to Google.</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>LocalCalendarSync</name>
        <message numerus="yes">
            <source>%1 and %n more</source>
            <extracomment>%1: the first file names, separated by commas; %n: how many more files could not be read.</extracomment>
            <translation>
                <numerusform>%1 and %n more</numerusform>
                <numerusform>%1 and %n more</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n files could not be read: %1</source>
            <extracomment>%1: the names of the files, such as "a.ics, b.ics and 2 more".</extracomment>
            <translation>
                <numerusform>%n file could not be read: %1</numerusform>
                <numerusform>%n files could not be read: %1</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>MonthGrid</name>
        <message numerus="yes">
            <source>+%n more</source>
            <extracomment>A month cell's line for the events that do not fit in it.</extracomment>
            <translation>
                <numerusform>+%n more</numerusform>
                <numerusform>+%n more</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>PhotoStripStore</name>
        <message numerus="yes">
            <source>%n photos couldn't be added.</source>
            <translation>
                <numerusform>%n photo couldn't be added.</numerusform>
                <numerusform>%n photos couldn't be added.</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>PhotoViewerModel</name>
        <message numerus="yes">
            <source>%1 of %n</source>
            <extracomment>The photo viewer's counter: the photo shown (%1) of all photos (%n).</extracomment>
            <translation>
                <numerusform>%1 of %n</numerusform>
                <numerusform>%1 of %n</numerusform>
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
            <extracomment>A change to several events of a series: %1 is the series' quoted title.</extracomment>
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
