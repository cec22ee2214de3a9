<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
    <context>
        <name>AddPhotoTile</name>
        <message>
            <source>Add photos</source>
            <translation>Fotos hinzufügen</translation>
        </message>
        <message>
            <source>Add</source>
            <translation>Hinzufügen</translation>
        </message>
    </context>
    <context>
        <name>AlertDialog</name>
        <message>
            <source>OK</source>
            <translation>OK</translation>
        </message>
    </context>
    <context>
        <name>AllDayChip</name>
        <message>
            <source>All day</source>
            <translation>Ganztägig</translation>
        </message>
    </context>
    <context>
        <name>CaldavAccountStore</name>
        <message>
            <source>Last synchronised at %1</source>
            <extracomment>%1 is a time of day.</extracomment>
            <translation>Zuletzt synchronisiert um %1</translation>
        </message>
        <message>
            <source>MMM d</source>
            <extracomment>The date format (of QLocale) of an earlier day's synchronisation: month and day.</extracomment>
            <translation>d. MMM</translation>
        </message>
        <message>
            <source>Last synchronised on %1 at %2</source>
            <extracomment>%1 is a day, %2 a time of day.</extracomment>
            <translation>Zuletzt synchronisiert am %1 um %2</translation>
        </message>
        <message>
            <source>Synchronising…</source>
            <translation>Wird synchronisiert …</translation>
        </message>
        <message>
            <source>Not synchronised yet</source>
            <translation>Noch nicht synchronisiert</translation>
        </message>
        <message>
            <source>No server to sign in to.</source>
            <translation>Kein Server zum Anmelden.</translation>
        </message>
        <message>
            <source>Enter the server's address, such as cloud.example.org.</source>
            <translation>Geben Sie die Adresse des Servers ein, etwa cloud.example.org.</translation>
        </message>
        <message>
            <source>The password of this account could not be read from the keyring.</source>
            <translation>Das Passwort dieses Kontos konnte nicht aus dem Schlüsselbund gelesen werden.</translation>
        </message>
        <message>
            <source>%1 says its calendars are at %2. Sign in there?</source>
            <extracomment>%1: the domain the user entered; %2: the server that domain names for its calendars.</extracomment>
            <translation>Laut %1 liegen die Kalender auf %2. Möchten Sie sich dort anmelden?</translation>
        </message>
        <message>
            <source>%1 was removed from this computer. Its calendars on the server are unchanged.</source>
            <translation>%1 wurde von diesem Computer entfernt. Die Kalender auf dem Server bleiben unverändert.</translation>
        </message>
        <message>
            <source>This event was changed on the server and here</source>
            <translation>Dieser Termin wurde auf dem Server und hier geändert</translation>
        </message>
        <message>
            <source>This event was deleted on the server and changed here</source>
            <translation>Dieser Termin wurde auf dem Server gelöscht und hier geändert</translation>
        </message>
    </context>
    <context>
        <name>CaldavCalendarSync</name>
        <message>
            <source>Could not create the folder %1.</source>
            <translation>Der Ordner %1 konnte nicht erstellt werden.</translation>
        </message>
        <message>
            <source>Could not remove %1.</source>
            <translation>%1 konnte nicht entfernt werden.</translation>
        </message>
    </context>
    <context>
        <name>CaldavDiscovery</name>
        <message>
            <source>The server address is not valid.</source>
            <translation>Die Serveradresse ist ungültig.</translation>
        </message>
        <message>
            <source>%1 does not look like a CalDAV server: %2.</source>
            <translation>%1 scheint kein CalDAV-Server zu sein: %2.</translation>
        </message>
    </context>
    <context>
        <name>CaldavFolderState</name>
        <message>
            <source>Could not write %1: %2</source>
            <translation>%1 konnte nicht geschrieben werden: %2</translation>
        </message>
        <message>
            <source>Could not remove %1.</source>
            <translation>%1 konnte nicht entfernt werden.</translation>
        </message>
        <message>
            <source>Could not read %1.</source>
            <translation>%1 konnte nicht gelesen werden.</translation>
        </message>
    </context>
    <context>
        <name>CalendarAccessDialog</name>
        <message>
            <source>Don't Allow</source>
            <translation>Nicht erlauben</translation>
        </message>
        <message>
            <source>Allow</source>
            <translation>Erlauben</translation>
        </message>
    </context>
    <context>
        <name>CalendarAccessPrompt</name>
        <message>
            <source>Allow Dayloom to use the calendars on this computer?</source>
            <translation>Darf Dayloom die Kalender auf diesem Computer verwenden?</translation>
        </message>
        <message>
            <source>Dayloom reads the calendars in %1 (a folder per calendar, an .ics file per event) and shows the ones you choose. Events you change or add in them are saved back to those files.</source>
            <translation>Dayloom liest die Kalender in %1 (ein Ordner pro Kalender, eine .ics-Datei pro Termin) und zeigt die von Ihnen gewählten an. Termine, die Sie darin ändern oder hinzufügen, werden in diese Dateien zurückgeschrieben.</translation>
        </message>
    </context>
    <context>
        <name>CalendarData</name>
        <message>
            <source>This Computer</source>
            <extracomment>The calendars of this computer, as an event's calendar is named.</extracomment>
            <translation>Dieser Computer</translation>
        </message>
        <message>
            <source>Until %1</source>
            <extracomment>An event that began on an earlier day: the time it ends on this day.</extracomment>
            <translation>Bis %1</translation>
        </message>
        <message>
            <source>All day</source>
            <translation>Ganztägig</translation>
        </message>
    </context>
    <context>
        <name>CalendarFiles</name>
        <message>
            <source>The file holds no event that could be read.</source>
            <translation>Die Datei enthält keinen lesbaren Termin.</translation>
        </message>
        <message numerus="yes">
            <source>%n events</source>
            <translation>
                <numerusform>%n Termin</numerusform>
                <numerusform>%n Termine</numerusform>
            </translation>
        </message>
        <message>
            <source>%1 on %2</source>
            <extracomment>%1 is a number of events ("3 events"), %2 a date.</extracomment>
            <translation>%1 am %2</translation>
        </message>
        <message>
            <source>%1 from %2 to %3</source>
            <extracomment>%1 is a number of events ("3 events"), %2 and %3 dates.</extracomment>
            <translation>%1 vom %2 bis %3</translation>
        </message>
        <message numerus="yes">
            <source>%n new events</source>
            <translation>
                <numerusform>%n neuer Termin</numerusform>
                <numerusform>%n neue Termine</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n events already here will be updated</source>
            <translation>
                <numerusform>%n vorhandener Termin wird aktualisiert</numerusform>
                <numerusform>%n vorhandene Termine werden aktualisiert</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n events are already here as they are</source>
            <translation>
                <numerusform>%n Termin ist bereits unverändert vorhanden</numerusform>
                <numerusform>%n Termine sind bereits unverändert vorhanden</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n events skipped: the copies here are newer</source>
            <translation>
                <numerusform>%n Termin übersprungen: die Kopie hier ist neuer</numerusform>
                <numerusform>%n Termine übersprungen: die Kopien hier sind neuer</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n items could not be read</source>
            <translation>
                <numerusform>%n Eintrag konnte nicht gelesen werden</numerusform>
                <numerusform>%n Einträge konnten nicht gelesen werden</numerusform>
            </translation>
        </message>
        <message>
            <source>All day</source>
            <translation>Ganztägig</translation>
        </message>
        <message>
            <source>%1: %2</source>
            <extracomment>%1 names an item of the file that was not imported, %2 says why.</extracomment>
            <translation>%1: %2</translation>
        </message>
        <message>
            <source>Dayloom on this computer</source>
            <translation>Dayloom auf diesem Computer</translation>
        </message>
        <message>
            <source>The file could not be opened: %1.</source>
            <extracomment>%1 is the system's reason.</extracomment>
            <translation>Die Datei konnte nicht geöffnet werden: %1.</translation>
        </message>
        <message>
            <source>The file is too large to be a calendar.</source>
            <translation>Die Datei ist zu groß für einen Kalender.</translation>
        </message>
        <message numerus="yes">
            <source>Added %n events</source>
            <translation>
                <numerusform>%n Termin hinzugefügt</numerusform>
                <numerusform>%n Termine hinzugefügt</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%1, updated %n</source>
            <extracomment>Follows "Added 3 events": how many events already in the calendar were updated.</extracomment>
            <translation>
                <numerusform>%1, %n aktualisiert</numerusform>
                <numerusform>%1, %n aktualisiert</numerusform>
            </translation>
        </message>
        <message>
            <source>%1, some could not be written</source>
            <translation>%1, einige konnten nicht geschrieben werden</translation>
        </message>
        <message>
            <source>%1.</source>
            <extracomment>The end of the sentence that says what an import did.</extracomment>
            <translation>%1.</translation>
        </message>
        <message>
            <source>%1 (%2)</source>
            <extracomment>A calendar's name with its source, such as an account or a folder.</extracomment>
            <translation>%1 (%2)</translation>
        </message>
        <message>
            <source>The import could not be undone completely: %1</source>
            <translation>Der Import konnte nicht vollständig rückgängig gemacht werden: %1</translation>
        </message>
        <message>
            <source>The import was undone.</source>
            <translation>Der Import wurde rückgängig gemacht.</translation>
        </message>
        <message>
            <source>All Calendars</source>
            <translation>Alle Kalender</translation>
        </message>
        <message>
            <source>Google Calendar</source>
            <translation>Google Kalender</translation>
        </message>
        <message>
            <source>All Dates</source>
            <translation>Alle Daten</translation>
        </message>
        <message>
            <source>From Today On</source>
            <translation>Ab heute</translation>
        </message>
        <message>
            <source>This Month</source>
            <translation>Dieser Monat</translation>
        </message>
        <message>
            <source>This Year</source>
            <translation>Dieses Jahr</translation>
        </message>
        <message numerus="yes">
            <source>%n events will be exported.</source>
            <translation>
                <numerusform>%n Termin wird exportiert.</numerusform>
                <numerusform>%n Termine werden exportiert.</numerusform>
            </translation>
        </message>
        <message>
            <source>Couldn't export to %1: %2</source>
            <translation>Export nach %1 nicht möglich: %2</translation>
        </message>
        <message numerus="yes">
            <source>Exported %n events to %1.</source>
            <extracomment>%1 is the name of the file written.</extracomment>
            <translation>
                <numerusform>%n Termin nach %1 exportiert.</numerusform>
                <numerusform>%n Termine nach %1 exportiert.</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>CalendarMode</name>
        <message>
            <source>Day</source>
            <extracomment>The calendar's display mode.</extracomment>
            <translation>Tag</translation>
        </message>
        <message>
            <source>Week</source>
            <translation>Woche</translation>
        </message>
        <message>
            <source>Month</source>
            <translation>Monat</translation>
        </message>
        <message>
            <source>Year</source>
            <translation>Jahr</translation>
        </message>
    </context>
    <context>
        <name>CalendarNavigationBar</name>
        <message>
            <source>Today</source>
            <translation>Heute</translation>
        </message>
    </context>
    <context>
        <name>CalendarScreen</name>
        <message>
            <source>Previous day</source>
            <translation>Vorheriger Tag</translation>
        </message>
        <message>
            <source>Next day</source>
            <translation>Nächster Tag</translation>
        </message>
        <message>
            <source>Previous week</source>
            <translation>Vorherige Woche</translation>
        </message>
        <message>
            <source>Next week</source>
            <translation>Nächste Woche</translation>
        </message>
        <message>
            <source>Previous month</source>
            <translation>Vorheriger Monat</translation>
        </message>
        <message>
            <source>Next month</source>
            <translation>Nächster Monat</translation>
        </message>
        <message>
            <source>Previous year</source>
            <translation>Vorheriges Jahr</translation>
        </message>
        <message>
            <source>Next year</source>
            <translation>Nächstes Jahr</translation>
        </message>
        <message>
            <source>%1 (%2)</source>
            <extracomment>A display mode's tooltip: %1 is the mode ("Month"), %2 its shortcut ("Ctrl+3").</extracomment>
            <translation>%1 (%2)</translation>
        </message>
        <message>
            <source>%1 view</source>
            <extracomment>A line of the shortcuts window: %1 is a display mode ("Month").</extracomment>
            <translation>Ansicht %1</translation>
        </message>
        <message>
            <source>Page Up</source>
            <extracomment>Keys of the shortcuts window.</extracomment>
            <translation>Bild auf</translation>
        </message>
        <message>
            <source>Previous day, week, month or year</source>
            <translation>Vorheriger Tag, vorherige Woche, vorheriger Monat oder vorheriges Jahr</translation>
        </message>
        <message>
            <source>Page Down</source>
            <translation>Bild ab</translation>
        </message>
        <message>
            <source>Next day, week, month or year</source>
            <translation>Nächster Tag, nächste Woche, nächster Monat oder nächstes Jahr</translation>
        </message>
        <message>
            <source>T or Ctrl+T</source>
            <translation>T oder Ctrl+T</translation>
        </message>
        <message>
            <source>Today</source>
            <translation>Heute</translation>
        </message>
        <message>
            <source>New event on the selected day</source>
            <translation>Neuer Termin am ausgewählten Tag</translation>
        </message>
        <message>
            <source>Arrow keys</source>
            <translation>Pfeiltasten</translation>
        </message>
        <message>
            <source>Move the selected day in the month grid</source>
            <translation>Ausgewählten Tag in der Monatsansicht wechseln</translation>
        </message>
        <message>
            <source>Left, Right</source>
            <translation>Links, Rechts</translation>
        </message>
        <message>
            <source>Previous and next day in Day view</source>
            <translation>Vorheriger und nächster Tag in der Tagesansicht</translation>
        </message>
        <message>
            <source>Return</source>
            <translation>Eingabe</translation>
        </message>
        <message>
            <source>Open the selected day, or the focused event</source>
            <translation>Ausgewählten Tag oder fokussierten Termin öffnen</translation>
        </message>
        <message>
            <source>Space or Return</source>
            <translation>Leertaste oder Eingabe</translation>
        </message>
        <message>
            <source>Press the focused button</source>
            <translation>Fokussierte Taste betätigen</translation>
        </message>
        <message>
            <source>Delete</source>
            <extracomment>The Delete key.</extracomment>
            <translation>Entf</translation>
        </message>
        <message>
            <source>Delete the focused event (it asks first where undo cannot bring it back)</source>
            <translation>Fokussierten Termin löschen (mit Rückfrage, wo er sich nicht wiederherstellen lässt)</translation>
        </message>
        <message>
            <source>Alt+Arrow keys</source>
            <translation>Alt+Pfeiltasten</translation>
        </message>
        <message>
            <source>Move the focused event by 15 minutes or a day (a week up or down in the month)</source>
            <translation>Fokussierten Termin um 15 Minuten oder einen Tag verschieben (im Monat auf und ab um eine Woche)</translation>
        </message>
        <message>
            <source>Alt+Shift+Up, Down</source>
            <translation>Alt+Shift+Auf, Ab</translation>
        </message>
        <message>
            <source>Change the focused event's end</source>
            <translation>Ende des fokussierten Termins ändern</translation>
        </message>
        <message>
            <source>Undo and redo the last change</source>
            <translation>Letzte Änderung widerrufen und wiederholen</translation>
        </message>
        <message>
            <source>Move between controls and events</source>
            <translation>Zwischen Bedienelementen und Terminen wechseln</translation>
        </message>
        <message>
            <source>Escape</source>
            <translation>Esc</translation>
        </message>
        <message>
            <source>Close the editor or a dialog, or cancel a drag</source>
            <translation>Editor oder Dialog schließen oder Ziehen abbrechen</translation>
        </message>
        <message>
            <source>Find events; Up, Down and Return open one</source>
            <translation>Termine suchen; Auf, Ab und Eingabe öffnen einen</translation>
        </message>
        <message>
            <source>Import a calendar file</source>
            <translation>Kalenderdatei importieren</translation>
        </message>
        <message>
            <source>Show or hide the menu</source>
            <translation>Menü ein- oder ausblenden</translation>
        </message>
        <message>
            <source>F1 or Ctrl+?</source>
            <translation>F1 oder Ctrl+?</translation>
        </message>
        <message>
            <source>Show this list of shortcuts</source>
            <translation>Diese Liste der Tastenkürzel anzeigen</translation>
        </message>
        <message>
            <source>Quit Dayloom</source>
            <translation>Dayloom beenden</translation>
        </message>
    </context>
    <context>
        <name>CalendarToolbar</name>
        <message>
            <source>New event</source>
            <translation>Neuer Termin</translation>
        </message>
        <message>
            <source>View</source>
            <translation>Ansicht</translation>
        </message>
        <message>
            <source>Week layout</source>
            <translation>Wochendarstellung</translation>
        </message>
        <message>
            <source>Hours</source>
            <translation>Stunden</translation>
        </message>
        <message>
            <source>Days</source>
            <translation>Tage</translation>
        </message>
        <message>
            <source>Search</source>
            <translation>Suchen</translation>
        </message>
        <message>
            <source>Search events</source>
            <translation>Termine suchen</translation>
        </message>
        <message>
            <source>Sync error</source>
            <translation>Synchronisierungsfehler</translation>
        </message>
        <message>
            <source>Syncing</source>
            <translation>Wird synchronisiert</translation>
        </message>
        <message>
            <source>Profile</source>
            <translation>Profil</translation>
        </message>
    </context>
    <context>
        <name>ConfirmationAction</name>
        <message>
            <source>Cancel</source>
            <translation>Abbrechen</translation>
        </message>
    </context>
    <context>
        <name>DateField</name>
        <message>
            <source>Choose a date</source>
            <translation>Datum wählen</translation>
        </message>
        <message>
            <source>Previous month</source>
            <translation>Vorheriger Monat</translation>
        </message>
        <message>
            <source>Next month</source>
            <translation>Nächster Monat</translation>
        </message>
    </context>
    <context>
        <name>DavConnection</name>
        <message>
            <source>Dayloom connects to %1 only over HTTPS; plain HTTP is allowed only for this computer.</source>
            <extracomment>%1 is a server's host name.</extracomment>
            <translation>Dayloom verbindet sich mit %1 nur über HTTPS; unverschlüsseltes HTTP ist nur für diesen Computer erlaubt.</translation>
        </message>
        <message>
            <source>The certificate of %1 is not trusted: %2. Its SHA-256 fingerprint is %3.</source>
            <extracomment>%1 is a host name, %2 the reasons, %3 the certificate's fingerprint.</extracomment>
            <translation>Dem Zertifikat von %1 wird nicht vertraut: %2. Sein SHA-256-Fingerabdruck ist %3.</translation>
        </message>
        <message>
            <source>Could not reach %1: %2</source>
            <extracomment>%1 is a host name, %2 the network's reason.</extracomment>
            <translation>%1 ist nicht erreichbar: %2</translation>
        </message>
        <message>
            <source>The server did not accept the user name or password.</source>
            <translation>Der Server hat Benutzername oder Passwort nicht akzeptiert.</translation>
        </message>
        <message>
            <source>The synchronisation was stopped.</source>
            <translation>Die Synchronisierung wurde abgebrochen.</translation>
        </message>
    </context>
    <context>
        <name>DayEventListView</name>
        <message>
            <source>Day view</source>
            <translation>Tagesansicht</translation>
        </message>
        <message>
            <source>Scroll the day's events</source>
            <translation>Termine des Tages blättern</translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>Löschen</translation>
        </message>
        <message>
            <source>No events</source>
            <translation>Keine Termine</translation>
        </message>
    </context>
    <context>
        <name>DayList</name>
        <message>
            <source>All day</source>
            <translation>Ganztägig</translation>
        </message>
        <message numerus="yes">
            <source>All day · %n days</source>
            <extracomment>An all-day event of several days, e.g. "All day · 3 days".</extracomment>
            <translation>
                <numerusform>Ganztägig · %n Tag</numerusform>
                <numerusform>Ganztägig · %n Tage</numerusform>
            </translation>
        </message>
        <message>
            <source>Today, %1</source>
            <extracomment>The day list's heading for today: %1 is the month and day ("Mar 4").</extracomment>
            <translation>Heute, %1</translation>
        </message>
    </context>
    <context>
        <name>DayView</name>
        <message>
            <source>Previous day</source>
            <translation>Vorheriger Tag</translation>
        </message>
        <message>
            <source>Next day</source>
            <translation>Nächster Tag</translation>
        </message>
        <message>
            <source>Scroll the hours</source>
            <translation>Stunden blättern</translation>
        </message>
    </context>
    <context>
        <name>DeleteEventQuestion</name>
        <message>
            <source>Delete this event?</source>
            <extracomment>%1 is the event's title.</extracomment>
            <translation>Diesen Termin löschen?</translation>
        </message>
        <message>
            <source>Delete “%1”?</source>
            <translation>„%1“ löschen?</translation>
        </message>
        <message>
            <source>Delete Event</source>
            <translation>Termin löschen</translation>
        </message>
    </context>
    <context>
        <name>EditEventView</name>
        <message>
            <source>Keep Server Version</source>
            <translation>Serverversion behalten</translation>
        </message>
        <message>
            <source>Keep This Computer's Version</source>
            <translation>Version dieses Computers behalten</translation>
        </message>
        <message>
            <source>Event</source>
            <translation>Termin</translation>
        </message>
        <message>
            <source>Title</source>
            <translation>Titel</translation>
        </message>
        <message>
            <source>Calendar</source>
            <translation>Kalender</translation>
        </message>
        <message>
            <source>All-day</source>
            <translation>Ganztägig</translation>
        </message>
        <message>
            <source>Starts</source>
            <translation>Beginn</translation>
        </message>
        <message>
            <source>Ends</source>
            <translation>Ende</translation>
        </message>
        <message>
            <source>Type</source>
            <translation>Art</translation>
        </message>
        <message>
            <source>Optional</source>
            <translation>Optional</translation>
        </message>
        <message>
            <source>Teacher / instructor</source>
            <translation>Lehrkraft / Kursleitung</translation>
        </message>
        <message>
            <source>Repeat</source>
            <translation>Wiederholen</translation>
        </message>
        <message>
            <source>Repeat until</source>
            <translation>Wiederholen bis</translation>
        </message>
        <message>
            <source>Repeating event</source>
            <translation>Wiederholter Termin</translation>
        </message>
        <message>
            <source>Apply changes to</source>
            <translation>Änderungen für</translation>
        </message>
        <message>
            <source>Title, notes, color, room, teacher and time of day change on every event. Dates stay the same.</source>
            <translation>Titel, Notizen, Farbe, Raum, Lehrkraft und Uhrzeit ändern sich bei jedem Termin. Die Daten bleiben gleich.</translation>
        </message>
        <message>
            <source>Remind me</source>
            <translation>Erinnerung</translation>
        </message>
        <message>
            <source>Pick one or more. Leave empty to use your default reminder from Settings.</source>
            <translation>Wählen Sie eine oder mehrere. Ohne Auswahl gilt Ihre Standarderinnerung aus den Einstellungen.</translation>
        </message>
        <message>
            <source>Color</source>
            <translation>Farbe</translation>
        </message>
        <message>
            <source>Notes</source>
            <translation>Notizen</translation>
        </message>
        <message>
            <source>These notes are too long to show whole: only their beginning is shown here. The rest is kept as it is.</source>
            <translation>Diese Notizen sind zu lang, um sie ganz anzuzeigen: Hier steht nur ihr Anfang. Der Rest bleibt unverändert erhalten.</translation>
        </message>
        <message>
            <source>Attachment</source>
            <translation>Anhang</translation>
        </message>
        <message>
            <source>Link (e.g. a Google Drive URL)</source>
            <translation>Link (z. B. eine Google-Drive-URL)</translation>
        </message>
        <message>
            <source>Label (optional)</source>
            <translation>Bezeichnung (optional)</translation>
        </message>
        <message>
            <source>Enter a full link starting with http:// or https://</source>
            <translation>Geben Sie einen vollständigen Link ein, der mit http:// oder https:// beginnt</translation>
        </message>
        <message>
            <source>Event Removed</source>
            <translation>Termin entfernt</translation>
        </message>
        <message>
            <source>This event no longer exists. It may have been deleted elsewhere.</source>
            <translation>Dieser Termin existiert nicht mehr. Er wurde möglicherweise an anderer Stelle gelöscht.</translation>
        </message>
        <message>
            <source>Delete repeating event</source>
            <translation>Wiederholten Termin löschen</translation>
        </message>
        <message>
            <source>Delete this event only</source>
            <translation>Nur diesen Termin löschen</translation>
        </message>
    </context>
    <context>
        <name>EditorRules</name>
        <message numerus="yes">
            <source>Creates %n events (up to %1).</source>
            <extracomment>Under a repeat rule: how many events saving creates; %1 is the most a series may have.</extracomment>
            <translation>
                <numerusform>Erstellt %n Termin (höchstens %1).</numerusform>
                <numerusform>Erstellt %n Termine (höchstens %1).</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>EventCategory</name>
        <message>
            <source>Event</source>
            <translation>Termin</translation>
        </message>
        <message>
            <source>Class</source>
            <translation>Unterricht</translation>
        </message>
        <message>
            <source>Exam</source>
            <translation>Prüfung</translation>
        </message>
        <message>
            <source>Homework</source>
            <translation>Hausaufgabe</translation>
        </message>
        <message>
            <source>Work</source>
            <translation>Arbeit</translation>
        </message>
        <message>
            <source>Personal</source>
            <translation>Privat</translation>
        </message>
    </context>
    <context>
        <name>EventEditor</name>
        <message>
            <source>New Event</source>
            <translation>Neuer Termin</translation>
        </message>
        <message>
            <source>Edit Event</source>
            <translation>Termin bearbeiten</translation>
        </message>
        <message>
            <source>Room / building</source>
            <translation>Raum / Gebäude</translation>
        </message>
        <message>
            <source>Location</source>
            <translation>Ort</translation>
        </message>
        <message>
            <source>This event</source>
            <extracomment>The choice of which events of a repeating series an edit changes.</extracomment>
            <translation>Dieser Termin</translation>
        </message>
        <message numerus="yes">
            <source>All %n events</source>
            <translation>
                <numerusform>Alle %n Termine</numerusform>
                <numerusform>Alle %n Termine</numerusform>
            </translation>
        </message>
        <message>
            <source>Delete…</source>
            <translation>Löschen …</translation>
        </message>
        <message>
            <source>Delete Event</source>
            <translation>Termin löschen</translation>
        </message>
        <message numerus="yes">
            <source>Delete all %n events</source>
            <translation>
                <numerusform>Alle %n Termine löschen</numerusform>
                <numerusform>Alle %n Termine löschen</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>EventPalette</name>
        <message>
            <source>Tomato</source>
            <extracomment>Names of event colours, as a screen reader says them.</extracomment>
            <translation>Tomate</translation>
        </message>
        <message>
            <source>Tangerine</source>
            <translation>Mandarine</translation>
        </message>
        <message>
            <source>Banana</source>
            <translation>Banane</translation>
        </message>
        <message>
            <source>Sage</source>
            <translation>Salbei</translation>
        </message>
        <message>
            <source>Peacock</source>
            <translation>Pfau</translation>
        </message>
        <message>
            <source>Blueberry</source>
            <translation>Heidelbeere</translation>
        </message>
        <message>
            <source>Lavender</source>
            <translation>Lavendel</translation>
        </message>
        <message>
            <source>Grape</source>
            <translation>Traube</translation>
        </message>
        <message>
            <source>Graphite</source>
            <translation>Graphit</translation>
        </message>
    </context>
    <context>
        <name>EventSearchModel</name>
        <message>
            <source>No events match “%1”.</source>
            <extracomment>%1 is what the user searched for.</extracomment>
            <translation>Keine Termine passen zu „%1“.</translation>
        </message>
        <message>
            <source>Past · %1</source>
            <extracomment>The heading of past search results: %1 is the day.</extracomment>
            <translation>Vergangen · %1</translation>
        </message>
        <message>
            <source>All day</source>
            <translation>Ganztägig</translation>
        </message>
        <message>
            <source>Repeats</source>
            <extracomment>A search result that belongs to a repeating series.</extracomment>
            <translation>Wiederholt</translation>
        </message>
    </context>
    <context>
        <name>EventStore</name>
        <message numerus="yes">
            <source>%n changes made with %1 were not sent to Google.</source>
            <extracomment>%1 is the e-mail address of the Google account signed in before.</extracomment>
            <translation>
                <numerusform>%n Änderung mit %1 wurde nicht an Google gesendet.</numerusform>
                <numerusform>%n Änderungen mit %1 wurden nicht an Google gesendet.</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>ExportSheet</name>
        <message>
            <source>Export Events</source>
            <translation>Termine exportieren</translation>
        </message>
        <message>
            <source>Choose File…</source>
            <translation>Datei wählen …</translation>
        </message>
        <message>
            <source>Events</source>
            <translation>Termine</translation>
        </message>
        <message>
            <source>Calendar</source>
            <translation>Kalender</translation>
        </message>
        <message>
            <source>Dates</source>
            <translation>Zeitraum</translation>
        </message>
    </context>
    <context>
        <name>FileStatusBar</name>
        <message>
            <source>Reading the calendar file</source>
            <translation>Kalenderdatei wird gelesen</translation>
        </message>
        <message>
            <source>Reading the calendar file…</source>
            <translation>Kalenderdatei wird gelesen …</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Abbrechen</translation>
        </message>
        <message>
            <source>Undo Import</source>
            <translation>Import rückgängig</translation>
        </message>
    </context>
    <context>
        <name>GoogleApiClient</name>
        <message>
            <source>Not signed in to Google.</source>
            <translation>Nicht bei Google angemeldet.</translation>
        </message>
        <message>
            <source>Google Calendar is receiving too many requests. Dayloom will try again later.</source>
            <translation>Google Kalender erhält zu viele Anfragen. Dayloom versucht es später erneut.</translation>
        </message>
        <message>
            <source>You can't change this event in Google Calendar.</source>
            <translation>Sie können diesen Termin in Google Kalender nicht ändern.</translation>
        </message>
        <message>
            <source>Google Calendar access was denied. Sign out, sign in again, and allow Calendar access.</source>
            <translation>Der Zugriff auf Google Kalender wurde verweigert. Melden Sie sich ab und wieder an und erlauben Sie den Kalenderzugriff.</translation>
        </message>
        <message>
            <source>Google Calendar returned an error (%1).</source>
            <extracomment>%1 is an HTTP status code.</extracomment>
            <translation>Google Kalender hat einen Fehler gemeldet (%1).</translation>
        </message>
        <message>
            <source>The synchronisation was stopped.</source>
            <translation>Die Synchronisierung wurde angehalten.</translation>
        </message>
        <message>
            <source>The data couldn’t be read because it isn’t in the correct format.</source>
            <translation>Die Daten konnten nicht gelesen werden, weil sie nicht das richtige Format haben.</translation>
        </message>
    </context>
    <context>
        <name>GoogleCalendarAPI</name>
        <message>
            <source>Unknown error</source>
            <translation>Unbekannter Fehler</translation>
        </message>
        <message>
            <source>The request timed out.</source>
            <translation>Die Anfrage hat zu lange gedauert.</translation>
        </message>
    </context>
    <context>
        <name>GoogleOAuthClient</name>
        <message>
            <source>Your keyring is locked, so your Google sign-in will not be remembered until the keyring is unlocked.</source>
            <translation>Ihr Schlüsselbund ist gesperrt, daher wird Ihre Google-Anmeldung erst gespeichert, wenn er entsperrt ist.</translation>
        </message>
        <message>
            <source>Your Google sign-in has expired or was revoked. Sign in with Google again to sync.</source>
            <translation>Ihre Google-Anmeldung ist abgelaufen oder wurde widerrufen. Melden Sie sich erneut mit Google an, um zu synchronisieren.</translation>
        </message>
        <message>
            <source>The Google sign-in was cancelled.</source>
            <translation>Die Google-Anmeldung wurde abgebrochen.</translation>
        </message>
        <message>
            <source>No user is signed in.</source>
            <translation>Niemand ist angemeldet.</translation>
        </message>
        <message>
            <source>Google’s account details couldn’t be loaded: %1</source>
            <extracomment>%1 is the reason, such as an HTTP status.</extracomment>
            <translation>Die Kontodaten von Google konnten nicht geladen werden: %1</translation>
        </message>
        <message>
            <source>Google’s account details name no account.</source>
            <translation>Die Kontodaten von Google nennen kein Konto.</translation>
        </message>
        <message>
            <source>The token request failed: %1</source>
            <extracomment>%1 is the reason, such as an HTTP status.</extracomment>
            <translation>Die Token-Anfrage ist fehlgeschlagen: %1</translation>
        </message>
        <message>
            <source>The token request failed: Google’s answer holds no access token.</source>
            <translation>Die Token-Anfrage ist fehlgeschlagen: Die Antwort von Google enthält kein Zugriffstoken.</translation>
        </message>
        <message>
            <source>Google refused the sign-in: %1</source>
            <extracomment>%1 is Google's error code.</extracomment>
            <translation>Google hat die Anmeldung abgelehnt: %1</translation>
        </message>
        <message>
            <source>Google refused the sign-in: %1 (%2)</source>
            <extracomment>%1 is Google's error code, %2 its description.</extracomment>
            <translation>Google hat die Anmeldung abgelehnt: %1 (%2)</translation>
        </message>
        <message>
            <source>Dayloom couldn’t start listening for Google’s answer on this computer.</source>
            <translation>Dayloom konnte auf diesem Computer nicht auf die Antwort von Google warten.</translation>
        </message>
        <message>
            <source>Dayloom couldn’t open the web browser for the Google sign-in.</source>
            <translation>Dayloom konnte den Webbrowser für die Google-Anmeldung nicht öffnen.</translation>
        </message>
        <message>
            <source>The Google sign-in couldn’t be saved: %1</source>
            <translation>Die Google-Anmeldung konnte nicht gespeichert werden: %1</translation>
        </message>
        <message>
            <source>The saved Google sign-in couldn’t be read: %1</source>
            <translation>Die gespeicherte Google-Anmeldung konnte nicht gelesen werden: %1</translation>
        </message>
        <message>
            <source>There is no saved Google sign-in.</source>
            <translation>Es gibt keine gespeicherte Google-Anmeldung.</translation>
        </message>
        <message>
            <source>Google couldn’t revoke Dayloom’s access: %1</source>
            <translation>Google konnte den Zugriff von Dayloom nicht widerrufen: %1</translation>
        </message>
        <message>
            <source>The request was cancelled.</source>
            <translation>Die Anfrage wurde abgebrochen.</translation>
        </message>
    </context>
    <context>
        <name>GoogleSignInClient</name>
        <message>
            <source>No user is signed in.</source>
            <translation>Niemand ist angemeldet.</translation>
        </message>
        <message>
            <source>Google Calendar</source>
            <extracomment>The name of the calendar of the user's own events, with and without Google.</extracomment>
            <translation>Google Kalender</translation>
        </message>
        <message>
            <source>My Events</source>
            <translation>Meine Termine</translation>
        </message>
    </context>
    <context>
        <name>GridListDivider</name>
        <message>
            <source>Resize the day list</source>
            <translation>Größe der Tagesliste ändern</translation>
        </message>
    </context>
    <context>
        <name>HolidayChip</name>
        <message>
            <source>%1, holiday</source>
            <extracomment>Spoken name of a holiday in a day cell; %1 is the holiday.</extracomment>
            <translation>%1, Feiertag</translation>
        </message>
    </context>
    <context>
        <name>Holidays</name>
        <message>
            <source>New Year's Day</source>
            <translation>Neujahr</translation>
        </message>
        <message>
            <source>Martin Luther King Jr. Day</source>
            <translation>Martin Luther King Jr. Day</translation>
        </message>
        <message>
            <source>Valentine's Day</source>
            <translation>Valentinstag</translation>
        </message>
        <message>
            <source>Presidents' Day</source>
            <translation>Presidents' Day</translation>
        </message>
        <message>
            <source>St. Patrick's Day</source>
            <translation>St. Patrick's Day</translation>
        </message>
        <message>
            <source>Daylight Saving Time starts</source>
            <translation>Beginn der Sommerzeit</translation>
        </message>
        <message>
            <source>Easter</source>
            <translation>Ostern</translation>
        </message>
        <message>
            <source>Good Friday</source>
            <translation>Karfreitag</translation>
        </message>
        <message>
            <source>Cinco de Mayo</source>
            <translation>Cinco de Mayo</translation>
        </message>
        <message>
            <source>Mother's Day</source>
            <translation>Muttertag</translation>
        </message>
        <message>
            <source>Memorial Day</source>
            <translation>Memorial Day</translation>
        </message>
        <message>
            <source>Juneteenth</source>
            <translation>Juneteenth</translation>
        </message>
        <message>
            <source>Father's Day</source>
            <translation>Vatertag</translation>
        </message>
        <message>
            <source>Independence Day</source>
            <translation>Unabhängigkeitstag</translation>
        </message>
        <message>
            <source>Labor Day</source>
            <translation>Labor Day</translation>
        </message>
        <message>
            <source>Columbus Day</source>
            <translation>Columbus Day</translation>
        </message>
        <message>
            <source>Indigenous Peoples' Day</source>
            <translation>Indigenous Peoples' Day</translation>
        </message>
        <message>
            <source>Halloween</source>
            <translation>Halloween</translation>
        </message>
        <message>
            <source>Veterans Day</source>
            <translation>Veterans Day</translation>
        </message>
        <message>
            <source>Day of the Dead</source>
            <translation>Tag der Toten</translation>
        </message>
        <message>
            <source>Daylight Saving Time ends</source>
            <translation>Ende der Sommerzeit</translation>
        </message>
        <message>
            <source>Election Day</source>
            <translation>Wahltag</translation>
        </message>
        <message>
            <source>Thanksgiving</source>
            <translation>Thanksgiving</translation>
        </message>
        <message>
            <source>Christmas Eve</source>
            <translation>Heiligabend</translation>
        </message>
        <message>
            <source>Christmas</source>
            <translation>Weihnachten</translation>
        </message>
        <message>
            <source>New Year's Eve</source>
            <translation>Silvester</translation>
        </message>
    </context>
    <context>
        <name>IcsImporter</name>
        <message>
            <source>This is not a calendar file (.ics), so nothing could be imported from it.</source>
            <translation>Dies ist keine Kalenderdatei (.ics), daher konnte nichts importiert werden.</translation>
        </message>
        <message>
            <source>Event %1</source>
            <extracomment>Names an untitled event of a calendar file by its position in the file.</extracomment>
            <translation>Termin %1</translation>
        </message>
        <message>
            <source>the file ends before the event does</source>
            <extracomment>Why an event of a calendar file was not imported.</extracomment>
            <translation>die Datei endet vor dem Termin</translation>
        </message>
    </context>
    <context>
        <name>ImportSheet</name>
        <message>
            <source>Invitation</source>
            <extracomment>The import preview's title; %1 is the calendar file's name.</extracomment>
            <translation>Einladung</translation>
        </message>
        <message>
            <source>Import %1</source>
            <translation>%1 importieren</translation>
        </message>
        <message>
            <source>Add to Calendar</source>
            <translation>Zum Kalender hinzufügen</translation>
        </message>
        <message>
            <source>Import</source>
            <translation>Importieren</translation>
        </message>
        <message>
            <source>Event</source>
            <translation>Termin</translation>
        </message>
        <message>
            <source>In this file</source>
            <translation>In dieser Datei</translation>
        </message>
        <message>
            <source>Organiser</source>
            <translation>Organisator</translation>
        </message>
        <message>
            <source>What happens</source>
            <translation>Was passiert</translation>
        </message>
        <message>
            <source>Not imported</source>
            <translation>Nicht importiert</translation>
        </message>
        <message>
            <source>Calendar</source>
            <translation>Kalender</translation>
        </message>
        <message>
            <source>Choose the calendar the events go to.</source>
            <translation>Wählen Sie den Kalender für die Termine.</translation>
        </message>
        <message>
            <source>Import into</source>
            <translation>Importieren in</translation>
        </message>
        <message>
            <source>Choose a Calendar</source>
            <translation>Kalender wählen</translation>
        </message>
    </context>
    <context>
        <name>LocalCalendarSync</name>
        <message>
            <source>This event's calendar is read-only, so it can't be changed here.</source>
            <translation>Der Kalender dieses Termins ist schreibgeschützt, daher kann er hier nicht geändert werden.</translation>
        </message>
        <message numerus="yes">
            <source>%1 and %n more</source>
            <extracomment>%1: the first file names, separated by commas; %n: how many more files could not be read.</extracomment>
            <translation>
                <numerusform>%1 und %n weitere</numerusform>
                <numerusform>%1 und %n weitere</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n files could not be read: %1</source>
            <extracomment>%1: the names of the files, such as "a.ics, b.ics and 2 more".</extracomment>
            <translation>
                <numerusform>%n Datei konnte nicht gelesen werden: %1</numerusform>
                <numerusform>%n Dateien konnten nicht gelesen werden: %1</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>LoginController</name>
        <message>
            <source>Couldn't find a window to show the Google sign-in screen from.</source>
            <translation>Es wurde kein Fenster gefunden, aus dem die Google-Anmeldung geöffnet werden kann.</translation>
        </message>
    </context>
    <context>
        <name>LoginView</name>
        <message>
            <source>Keep track of your schedule, simply.</source>
            <translation>Behalten Sie Ihre Termine im Blick – ganz einfach.</translation>
        </message>
        <message>
            <source>Your name (optional)</source>
            <translation>Ihr Name (optional)</translation>
        </message>
        <message>
            <source>Email (optional)</source>
            <translation>E-Mail (optional)</translation>
        </message>
        <message>
            <source>Continue without Google</source>
            <translation>Ohne Google fortfahren</translation>
        </message>
        <message>
            <source>Sign in with Google</source>
            <translation>Mit Google anmelden</translation>
        </message>
        <message>
            <source>Waiting for Google: finish signing in in your browser.</source>
            <translation>Warten auf Google: Schließen Sie die Anmeldung im Browser ab.</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Abbrechen</translation>
        </message>
        <message>
            <source>Your events stay on this device unless you sign in with Google to sync them with Google Calendar.</source>
            <translation>Ihre Termine bleiben auf diesem Gerät, außer Sie melden sich mit Google an, um sie mit Google Kalender zu synchronisieren.</translation>
        </message>
        <message>
            <source>Google Sign-In error</source>
            <translation>Fehler bei der Google-Anmeldung</translation>
        </message>
    </context>
    <context>
        <name>Main</name>
        <message>
            <source>Quit</source>
            <translation>Beenden</translation>
        </message>
        <message>
            <source>Sign In as %1</source>
            <extracomment>%1 is the e-mail address of the Google account signed in before.</extracomment>
            <translation>Als %1 anmelden</translation>
        </message>
        <message>
            <source>Keep Them on This Computer Only</source>
            <translation>Nur auf diesem Computer behalten</translation>
        </message>
        <message>
            <source>Sign-In Not Remembered</source>
            <translation>Anmeldung nicht gespeichert</translation>
        </message>
    </context>
    <context>
        <name>MainView</name>
        <message>
            <source>Import Calendar File</source>
            <translation>Kalenderdatei importieren</translation>
        </message>
        <message>
            <source>Calendar files (*.ics)</source>
            <translation>Kalenderdateien (*.ics)</translation>
        </message>
        <message>
            <source>All files (*)</source>
            <translation>Alle Dateien (*)</translation>
        </message>
        <message>
            <source>Export Calendar</source>
            <translation>Kalender exportieren</translation>
        </message>
    </context>
    <context>
        <name>MenuButton</name>
        <message>
            <source>Menu</source>
            <translation>Menü</translation>
        </message>
        <message>
            <source>Menu (%1)</source>
            <extracomment>The menu button's tooltip; %1 is its keyboard shortcut, e.g. F9.</extracomment>
            <translation>Menü (%1)</translation>
        </message>
    </context>
    <context>
        <name>MenuState</name>
        <message>
            <source>Calendar</source>
            <translation>Kalender</translation>
        </message>
        <message>
            <source>Profile</source>
            <translation>Profil</translation>
        </message>
        <message>
            <source>Settings</source>
            <translation>Einstellungen</translation>
        </message>
    </context>
    <context>
        <name>ModalSheet</name>
        <message>
            <source>Save</source>
            <translation>Sichern</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Abbrechen</translation>
        </message>
    </context>
    <context>
        <name>MonthGrid</name>
        <message>
            <source>Week</source>
            <translation>Woche</translation>
        </message>
        <message>
            <source>Month</source>
            <translation>Monat</translation>
        </message>
        <message numerus="yes">
            <source>+%n more</source>
            <extracomment>A month cell's line for the events that do not fit in it.</extracomment>
            <translation>
                <numerusform>+%n weiterer</numerusform>
                <numerusform>+%n weitere</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>MoveQuestions</name>
        <message>
            <source>Change repeating event</source>
            <translation>Wiederholten Termin ändern</translation>
        </message>
        <message>
            <source>This Event Only</source>
            <translation>Nur diesen Termin</translation>
        </message>
        <message>
            <source>All Future Events</source>
            <translation>Alle zukünftigen Termine</translation>
        </message>
        <message>
            <source>All Events</source>
            <translation>Alle Termine</translation>
        </message>
    </context>
    <context>
        <name>NotificationScheduler</name>
        <message>
            <source>All day - in %1</source>
            <extracomment>A reminder notification's text; %1 is "15 minutes" or "1 hour".</extracomment>
            <translation>Ganztägig – in %1</translation>
        </message>
        <message>
            <source>Starts at %1 - in %2</source>
            <extracomment>A reminder notification's text; %1 is a time, %2 "15 minutes" or "1 hour".</extracomment>
            <translation>Beginnt um %1 – in %2</translation>
        </message>
        <message>
            <source>%1 - %2</source>
            <extracomment>A reminder notification's text followed by the event's location.</extracomment>
            <translation>%1 – %2</translation>
        </message>
        <message>
            <source>Event</source>
            <translation>Termin</translation>
        </message>
    </context>
    <context>
        <name>OnlineCalendarsSection</name>
        <message>
            <source>Online Calendars</source>
            <translation>Online-Kalender</translation>
        </message>
        <message>
            <source>Calendars on CalDAV servers such as Nextcloud, Fastmail or Radicale. Events sync both ways; a copy is kept on this computer.</source>
            <translation>Kalender auf CalDAV-Servern wie Nextcloud, Fastmail oder Radicale. Termine werden in beide Richtungen synchronisiert; eine Kopie bleibt auf diesem Computer.</translation>
        </message>
        <message>
            <source>Read only</source>
            <translation>Schreibgeschützt</translation>
        </message>
        <message>
            <source>Keep Server Version</source>
            <translation>Serverversion behalten</translation>
        </message>
        <message>
            <source>Keep This Computer's Version</source>
            <translation>Version dieses Computers behalten</translation>
        </message>
        <message>
            <source>Remove Account</source>
            <translation>Konto entfernen</translation>
        </message>
        <message>
            <source>Add Account…</source>
            <translation>Konto hinzufügen …</translation>
        </message>
        <message>
            <source>Sync Now</source>
            <translation>Jetzt synchronisieren</translation>
        </message>
        <message>
            <source>Server</source>
            <translation>Server</translation>
        </message>
        <message>
            <source>User Name</source>
            <translation>Benutzername</translation>
        </message>
        <message>
            <source>Password</source>
            <translation>Passwort</translation>
        </message>
        <message>
            <source>Password or app password</source>
            <translation>Passwort oder App-Passwort</translation>
        </message>
        <message>
            <source>Sign In</source>
            <translation>Anmelden</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Abbrechen</translation>
        </message>
        <message>
            <source>Trust This Certificate</source>
            <translation>Diesem Zertifikat vertrauen</translation>
        </message>
    </context>
    <context>
        <name>PhotoBarView</name>
        <message>
            <source>Add photos to make your calendar yours</source>
            <translation>Fügen Sie Fotos hinzu, um Ihren Kalender zu gestalten</translation>
        </message>
        <message>
            <source>Add Photos</source>
            <translation>Fotos hinzufügen</translation>
        </message>
        <message>
            <source>Photos</source>
            <translation>Fotos</translation>
        </message>
    </context>
    <context>
        <name>PhotoPickerDialog</name>
        <message>
            <source>Add Photos</source>
            <translation>Fotos hinzufügen</translation>
        </message>
    </context>
    <context>
        <name>PhotoStripStore</name>
        <message numerus="yes">
            <source>%n photos couldn't be added.</source>
            <translation>
                <numerusform>%n Foto konnte nicht hinzugefügt werden.</numerusform>
                <numerusform>%n Fotos konnten nicht hinzugefügt werden.</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>PhotoTile</name>
        <message>
            <source>Photo</source>
            <translation>Foto</translation>
        </message>
        <message>
            <source>Open</source>
            <translation>Öffnen</translation>
        </message>
        <message>
            <source>Remove</source>
            <translation>Entfernen</translation>
        </message>
    </context>
    <context>
        <name>PhotoViewer</name>
        <message>
            <source>Photos</source>
            <translation>Fotos</translation>
        </message>
        <message>
            <source>Delete photo</source>
            <translation>Foto löschen</translation>
        </message>
        <message>
            <source>Close</source>
            <translation>Schließen</translation>
        </message>
    </context>
    <context>
        <name>PhotoViewerModel</name>
        <message numerus="yes">
            <source>%1 of %n</source>
            <extracomment>The photo viewer's counter: the photo shown (%1) of all photos (%n).</extracomment>
            <translation>
                <numerusform>%1 von %n</numerusform>
                <numerusform>%1 von %n</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>ProfileEditor</name>
        <message>
            <source>Not set</source>
            <extracomment>Shown for the e-mail address when there is none.</extracomment>
            <translation>Nicht festgelegt</translation>
        </message>
        <message>
            <source>The photo could not be read. Choose another file.</source>
            <translation>Das Foto konnte nicht gelesen werden. Wählen Sie eine andere Datei.</translation>
        </message>
        <message>
            <source>That file is not a picture Dayloom can show. Choose a JPEG or PNG photo.</source>
            <translation>Diese Datei ist kein Bild, das Dayloom anzeigen kann. Wählen Sie ein JPEG- oder PNG-Foto.</translation>
        </message>
    </context>
    <context>
        <name>ProfileView</name>
        <message>
            <source>Choose a Photo</source>
            <translation>Foto wählen</translation>
        </message>
        <message>
            <source>Profile</source>
            <translation>Profil</translation>
        </message>
        <message>
            <source>Change photo</source>
            <translation>Foto ändern</translation>
        </message>
        <message>
            <source>Click to change photo</source>
            <translation>Klicken, um das Foto zu ändern</translation>
        </message>
        <message>
            <source>Name</source>
            <translation>Name</translation>
        </message>
        <message>
            <source>Your name</source>
            <translation>Ihr Name</translation>
        </message>
        <message>
            <source>Email</source>
            <translation>E-Mail</translation>
        </message>
        <message>
            <source>Save Changes</source>
            <translation>Änderungen speichern</translation>
        </message>
    </context>
    <context>
        <name>ReminderChoices</name>
        <message>
            <source>%1 minutes</source>
            <translation>%1 Minuten</translation>
        </message>
        <message numerus="yes">
            <source>%n hours</source>
            <translation>
                <numerusform>%n Stunde</numerusform>
                <numerusform>%n Stunden</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n minutes</source>
            <translation>
                <numerusform>%n Minute</numerusform>
                <numerusform>%n Minuten</numerusform>
            </translation>
        </message>
        <message>
            <source>%1 before</source>
            <extracomment>A reminder choice: %1 is how long before the event ("15 minutes", "1 hour").</extracomment>
            <translation>%1 vorher</translation>
        </message>
    </context>
    <context>
        <name>RepeatRule</name>
        <message>
            <source>Does not repeat</source>
            <translation>Keine Wiederholung</translation>
        </message>
        <message>
            <source>Every day</source>
            <translation>Täglich</translation>
        </message>
        <message>
            <source>Every week</source>
            <translation>Wöchentlich</translation>
        </message>
        <message>
            <source>Every 2 weeks</source>
            <translation>Alle 2 Wochen</translation>
        </message>
        <message>
            <source>Every month</source>
            <translation>Monatlich</translation>
        </message>
    </context>
    <context>
        <name>SaveFailureBar</name>
        <message>
            <source>Try Again</source>
            <translation>Erneut versuchen</translation>
        </message>
    </context>
    <context>
        <name>SaveStatus</name>
        <message>
            <source>Dayloom can't save your changes: %1. They are kept while Dayloom is open.</source>
            <extracomment>%1 says why, such as "No space left on device".</extracomment>
            <translation>Dayloom kann Ihre Änderungen nicht speichern: %1. Sie bleiben erhalten, solange Dayloom geöffnet ist.</translation>
        </message>
        <message>
            <source>Quit and lose the changes made since %1?</source>
            <extracomment>%1 is a time of day.</extracomment>
            <translation>Beenden und die Änderungen seit %1 verlieren?</translation>
        </message>
    </context>
    <context>
        <name>SearchResultsView</name>
        <message>
            <source>Scroll the results</source>
            <translation>Ergebnisse blättern</translation>
        </message>
        <message>
            <source>%1, %2</source>
            <extracomment>Spoken name of a search result: its title, then its time.</extracomment>
            <translation>%1, %2</translation>
        </message>
        <message>
            <source>%1 · %2</source>
            <extracomment>A search result's time and its details, e.g. "9:00 AM – 10:00 AM · Room 4".</extracomment>
            <translation>%1 · %2</translation>
        </message>
    </context>
    <context>
        <name>SecretStore</name>
        <message>
            <source>The file %1 couldn’t be read: %2</source>
            <translation>Die Datei %1 konnte nicht gelesen werden: %2</translation>
        </message>
        <message>
            <source>No keyring is available and the file %1 couldn’t be written: %2</source>
            <translation>Es ist kein Schlüsselbund verfügbar und die Datei %1 konnte nicht geschrieben werden: %2</translation>
        </message>
        <message>
            <source>its folder couldn’t be created</source>
            <translation>ihr Ordner konnte nicht erstellt werden</translation>
        </message>
    </context>
    <context>
        <name>SegmentedControl</name>
        <message>
            <source>%1 selected</source>
            <extracomment>What a screen reader says of a segmented control: %1 is the chosen segment.</extracomment>
            <translation>%1 ausgewählt</translation>
        </message>
    </context>
    <context>
        <name>SettingsModel</name>
        <message>
            <source>Showing events from the calendars in %1</source>
            <extracomment>%1 is a folder, such as ~/.local/share/calendars.</extracomment>
            <translation>Termine aus den Kalendern in %1 werden angezeigt</translation>
        </message>
        <message>
            <source>None</source>
            <extracomment>The default reminder: no notification.</extracomment>
            <translation>Keine</translation>
        </message>
    </context>
    <context>
        <name>SettingsView</name>
        <message>
            <source>Settings</source>
            <translation>Einstellungen</translation>
        </message>
        <message>
            <source>Account</source>
            <translation>Konto</translation>
        </message>
        <message>
            <source>Google Calendar</source>
            <translation>Google Kalender</translation>
        </message>
        <message>
            <source>Connected — events sync automatically</source>
            <translation>Verbunden – Termine werden automatisch synchronisiert</translation>
        </message>
        <message>
            <source>Not connected — sign in with Google to sync</source>
            <translation>Nicht verbunden – melden Sie sich mit Google an, um zu synchronisieren</translation>
        </message>
        <message>
            <source>Sync Now</source>
            <translation>Jetzt synchronisieren</translation>
        </message>
        <message>
            <source>Calendars on This Computer</source>
            <translation>Kalender auf diesem Computer</translation>
        </message>
        <message>
            <source>%1 · Read only</source>
            <extracomment>%1 is the name of the calendar's source, such as an account or a folder.</extracomment>
            <translation>%1 · Schreibgeschützt</translation>
        </message>
        <message>
            <source>Save new events to</source>
            <translation>Neue Termine speichern in</translation>
        </message>
        <message>
            <source>Pick a calendar and new events are saved there as .ics files, where any program that syncs that folder carries them to your other devices. They are not sent to Google, so nothing is duplicated.</source>
            <translation>Wählen Sie einen Kalender, und neue Termine werden dort als .ics-Dateien gespeichert; jedes Programm, das diesen Ordner synchronisiert, bringt sie auf Ihre anderen Geräte. Sie werden nicht an Google gesendet, daher wird nichts doppelt angelegt.</translation>
        </message>
        <message>
            <source>Tip: if a calendar is also synced through Google, leave it off here to avoid duplicates.</source>
            <translation>Tipp: Wenn ein Kalender auch über Google synchronisiert wird, lassen Sie ihn hier aus, um Duplikate zu vermeiden.</translation>
        </message>
        <message>
            <source>Stop Showing These Calendars</source>
            <translation>Diese Kalender nicht mehr anzeigen</translation>
        </message>
        <message>
            <source>Dayloom is not allowed to use the calendars on this computer.</source>
            <translation>Dayloom darf die Kalender auf diesem Computer nicht verwenden.</translation>
        </message>
        <message>
            <source>Allow Access…</source>
            <translation>Zugriff erlauben …</translation>
        </message>
        <message>
            <source>Open Calendar Folder</source>
            <translation>Kalenderordner öffnen</translation>
        </message>
        <message>
            <source>Show Calendars on This Computer</source>
            <translation>Kalender auf diesem Computer anzeigen</translation>
        </message>
        <message>
            <source>Reminders</source>
            <translation>Erinnerungen</translation>
        </message>
        <message>
            <source>You get a notification this long before an event starts. It applies to every event that doesn't have its own reminder, including Google events and events from the calendars on this computer. You can also pick reminders on each event. If no notification appears, check that your desktop's notification settings allow them for Dayloom.</source>
            <translation>Sie erhalten so lange vor Beginn eines Termins eine Benachrichtigung. Das gilt für jeden Termin ohne eigene Erinnerung, auch für Google-Termine und Termine aus den Kalendern auf diesem Computer. Sie können Erinnerungen auch für jeden Termin einzeln wählen. Wenn keine Benachrichtigung erscheint, prüfen Sie, ob die Benachrichtigungseinstellungen Ihres Desktops sie für Dayloom erlauben.</translation>
        </message>
        <message>
            <source>Default reminder</source>
            <translation>Standarderinnerung</translation>
        </message>
        <message>
            <source>No notification service answers on this desktop, so reminders cannot appear until one runs.</source>
            <translation>Auf diesem Desktop antwortet kein Benachrichtigungsdienst, daher können Erinnerungen erst erscheinen, wenn einer läuft.</translation>
        </message>
        <message>
            <source>Holidays</source>
            <translation>Feiertage</translation>
        </message>
        <message>
            <source>Shows US holidays (Christmas, Halloween, Thanksgiving and more) on the calendar. They aren't saved as events.</source>
            <translation>Zeigt US-Feiertage (Weihnachten, Halloween, Thanksgiving und mehr) im Kalender. Sie werden nicht als Termine gespeichert.</translation>
        </message>
        <message>
            <source>Show holidays</source>
            <translation>Feiertage anzeigen</translation>
        </message>
        <message>
            <source>Wide Window</source>
            <translation>Breites Fenster</translation>
        </message>
        <message>
            <source>When the window is wide, shows a mini month and calendar list on the left and your upcoming events on the right.</source>
            <translation>Zeigt in einem breiten Fenster links einen kleinen Monat und die Kalenderliste und rechts Ihre nächsten Termine.</translation>
        </message>
        <message>
            <source>Show side panels</source>
            <translation>Seitenleisten anzeigen</translation>
        </message>
        <message>
            <source>Sign Out</source>
            <translation>Abmelden</translation>
        </message>
        <message>
            <source>Erases your profile, settings, saved events and photos from this device and disconnects Google. Events already in Google Calendar or in the calendars on this computer are not deleted.</source>
            <translation>Löscht Ihr Profil, Ihre Einstellungen, gespeicherten Termine und Fotos von diesem Gerät und trennt die Verbindung zu Google. Termine, die schon in Google Kalender oder in den Kalendern auf diesem Computer sind, werden nicht gelöscht.</translation>
        </message>
        <message>
            <source>Delete Account &amp; Data</source>
            <translation>Konto und Daten löschen</translation>
        </message>
        <message>
            <source>Delete your account and all Dayloom data on this device? This can't be undone.</source>
            <translation>Möchten Sie Ihr Konto und alle Dayloom-Daten auf diesem Gerät löschen? Dies kann nicht rückgängig gemacht werden.</translation>
        </message>
    </context>
    <context>
        <name>ShortcutsWindow</name>
        <message>
            <source>Keyboard shortcuts</source>
            <translation>Tastenkürzel</translation>
        </message>
        <message>
            <source>Keyboard Shortcuts</source>
            <translation>Tastenkürzel</translation>
        </message>
        <message>
            <source>Done</source>
            <translation>Fertig</translation>
        </message>
    </context>
    <context>
        <name>SideMenuView</name>
        <message>
            <source>You</source>
            <translation>Sie</translation>
        </message>
        <message>
            <source>Import…</source>
            <translation>Importieren …</translation>
        </message>
        <message>
            <source>Export…</source>
            <translation>Exportieren …</translation>
        </message>
        <message>
            <source>Sign Out</source>
            <translation>Abmelden</translation>
        </message>
    </context>
    <context>
        <name>SidePanelLeft</name>
        <message>
            <source>Previous month</source>
            <translation>Vorheriger Monat</translation>
        </message>
        <message>
            <source>Next month</source>
            <translation>Nächster Monat</translation>
        </message>
        <message>
            <source>CALENDARS</source>
            <translation>KALENDER</translation>
        </message>
    </context>
    <context>
        <name>SidePanelRight</name>
        <message>
            <source>UPCOMING</source>
            <translation>DEMNÄCHST</translation>
        </message>
        <message>
            <source>Nothing coming up this week</source>
            <translation>Diese Woche steht nichts an</translation>
        </message>
        <message>
            <source>%1, %2</source>
            <extracomment>Spoken name of an upcoming event: the event, then its day ("Today", "Thu, Mar 6").</extracomment>
            <translation>%1, %2</translation>
        </message>
        <message>
            <source>All day</source>
            <translation>Ganztägig</translation>
        </message>
    </context>
    <context>
        <name>SidePanels</name>
        <message>
            <source>Today</source>
            <translation>Heute</translation>
        </message>
        <message>
            <source>Tomorrow</source>
            <translation>Morgen</translation>
        </message>
        <message>
            <source>This Computer</source>
            <translation>Dieser Computer</translation>
        </message>
        <message>
            <source>Holidays</source>
            <translation>Feiertage</translation>
        </message>
    </context>
    <context>
        <name>SignOutQuestion</name>
        <message>
            <source>Sign out of Dayloom?</source>
            <translation>Von Dayloom abmelden?</translation>
        </message>
        <message>
            <source>Sign Out</source>
            <translation>Abmelden</translation>
        </message>
    </context>
    <context>
        <name>SignedOutGoogleClient</name>
        <message>
            <source>Google sign-in is not available in this build.</source>
            <translation>Die Google-Anmeldung ist in dieser Version nicht verfügbar.</translation>
        </message>
    </context>
    <context>
        <name>SpokenText</name>
        <message>
            <source>%1, %2</source>
            <extracomment>Separates the parts of what a screen reader says, e.g. "Stand-up, all day".</extracomment>
            <translation>%1, %2</translation>
        </message>
        <message>
            <source>%1 to %2, %3</source>
            <extracomment>A spoken time range ending on another day: "10:00 PM to May 15, 2:00 AM".</extracomment>
            <translation>%1 bis %2, %3</translation>
        </message>
        <message>
            <source>%1 to %2</source>
            <extracomment>A spoken time range: "10:00 to 10:30 AM".</extracomment>
            <translation>%1 bis %2</translation>
        </message>
        <message>
            <source>Untitled event</source>
            <translation>Termin ohne Titel</translation>
        </message>
        <message>
            <source>all day</source>
            <translation>ganztägig</translation>
        </message>
        <message numerus="yes">
            <source>%n events</source>
            <translation>
                <numerusform>%n Termin</numerusform>
                <numerusform>%n Termine</numerusform>
            </translation>
        </message>
        <message>
            <source>today</source>
            <translation>heute</translation>
        </message>
        <message>
            <source>selected</source>
            <translation>ausgewählt</translation>
        </message>
    </context>
    <context>
        <name>SqlitePreferenceBackend</name>
        <message>
            <source>Dayloom’s database %1 is damaged (%2) and could not be moved aside, so it was left as it is.</source>
            <extracomment>Shown when Dayloom cannot start. %1: the database file; %2: the reason, in English.</extracomment>
            <translation>Die Datenbank %1 von Dayloom ist beschädigt (%2) und konnte nicht beiseitegelegt werden, daher wurde sie unverändert gelassen.</translation>
        </message>
        <message>
            <source>Dayloom’s database %1 was damaged and moved aside to %2, but a new one could not be created there: %3.</source>
            <translation>Die Datenbank %1 von Dayloom war beschädigt und wurde nach %2 verschoben, aber dort konnte keine neue angelegt werden: %3.</translation>
        </message>
        <message>
            <source>Dayloom could not open its database %1: %2. The file was not changed. Check that no other program is using it, that the disk has free space and that you may write to that folder, then start Dayloom again.</source>
            <extracomment>Shown when Dayloom cannot start. %1: the database file; %2: the reason, in English.</extracomment>
            <translation>Dayloom konnte seine Datenbank %1 nicht öffnen: %2. Die Datei wurde nicht verändert. Prüfen Sie, dass kein anderes Programm sie verwendet, dass auf dem Datenträger Platz frei ist und dass Sie in diesen Ordner schreiben dürfen, und starten Sie Dayloom dann erneut.</translation>
        </message>
    </context>
    <context>
        <name>StartupErrorWindow</name>
        <message>
            <source>Dayloom Can’t Start</source>
            <translation>Dayloom kann nicht starten</translation>
        </message>
        <message>
            <source>Quit</source>
            <translation>Beenden</translation>
        </message>
    </context>
    <context>
        <name>SyncIndicator</name>
        <message>
            <source>Syncing with Google Calendar…</source>
            <translation>Synchronisierung mit Google Kalender …</translation>
        </message>
        <message>
            <source>Syncing online calendars…</source>
            <translation>Online-Kalender werden synchronisiert …</translation>
        </message>
    </context>
    <context>
        <name>UndoBar</name>
        <message>
            <source>Undo</source>
            <translation>Widerrufen</translation>
        </message>
    </context>
    <context>
        <name>UndoHistory</name>
        <message>
            <source>Skipped: %1 was changed elsewhere</source>
            <extracomment>Undo or redo did nothing: %1 is the event's quoted title.</extracomment>
            <translation>Übersprungen: %1 wurde an anderer Stelle geändert</translation>
        </message>
        <message>
            <source>Undone: %1</source>
            <extracomment>%1 says what was undone, e.g. "Moved “Lunch” to Tue 12:00 PM".</extracomment>
            <translation>Widerrufen: %1</translation>
        </message>
        <message>
            <source>Redone: %1</source>
            <translation>Wiederholt: %1</translation>
        </message>
        <message numerus="yes">
            <source>Created %n events of %1</source>
            <extracomment>A change to several events of a series: %1 is the series' quoted title.</extracomment>
            <translation>
                <numerusform>%n Termin von %1 erstellt</numerusform>
                <numerusform>%n Termine von %1 erstellt</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Deleted %n events of %1</source>
            <translation>
                <numerusform>%n Termin von %1 gelöscht</numerusform>
                <numerusform>%n Termine von %1 gelöscht</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Changed %n events of %1</source>
            <translation>
                <numerusform>%n Termin von %1 geändert</numerusform>
                <numerusform>%n Termine von %1 geändert</numerusform>
            </translation>
        </message>
        <message>
            <source>Created %1</source>
            <extracomment>%1 is the event's quoted title.</extracomment>
            <translation>%1 erstellt</translation>
        </message>
        <message>
            <source>Deleted %1</source>
            <translation>%1 gelöscht</translation>
        </message>
        <message>
            <source>Edited %1</source>
            <translation>%1 bearbeitet</translation>
        </message>
        <message>
            <source>ddd MMM d</source>
            <extracomment>The date format (of QLocale) of the day an all-day event moved to: weekday, month, day.</extracomment>
            <translation>ddd d. MMM</translation>
        </message>
        <message>
            <source>%1 %2</source>
            <extracomment>The weekday (%1) and time (%2) an event moved to.</extracomment>
            <translation>%1 %2</translation>
        </message>
        <message>
            <source>%1 now ends at %2</source>
            <translation>%1 endet jetzt um %2</translation>
        </message>
        <message>
            <source>Moved %1 to %2</source>
            <extracomment>%1 is the event's quoted title, %2 its new day and time ("Tue 12:00 PM").</extracomment>
            <translation>%1 verschoben auf %2</translation>
        </message>
        <message>
            <source>Untitled</source>
            <translation>Ohne Titel</translation>
        </message>
        <message>
            <source>“%1”</source>
            <extracomment>Quotation marks around an event's title in the undo bar.</extracomment>
            <translation>„%1“</translation>
        </message>
    </context>
    <context>
        <name>UserStore</name>
        <message>
            <source>Google sign-in failed: %1 Also check the Google client ID that this copy of Dayloom was built with.</source>
            <extracomment>%1 is the reason, a sentence of its own.</extracomment>
            <translation>Die Google-Anmeldung ist fehlgeschlagen: %1 Prüfen Sie auch die Google-Client-ID, mit der diese Dayloom-Version erstellt wurde.</translation>
        </message>
    </context>
    <context>
        <name>VdirCalendarDatabase</name>
        <message>
            <source>The event no longer exists.</source>
            <translation>Der Termin existiert nicht mehr.</translation>
        </message>
        <message>
            <source>The event's identifier is not valid.</source>
            <translation>Die Kennung des Termins ist ungültig.</translation>
        </message>
        <message>
            <source>The calendar is read-only.</source>
            <translation>Der Kalender ist schreibgeschützt.</translation>
        </message>
        <message>
            <source>There is no window in which to ask for access to your calendars.</source>
            <translation>Es gibt kein Fenster, in dem um Zugriff auf Ihre Kalender gebeten werden kann.</translation>
        </message>
        <message>
            <source>Dayloom is not allowed to use your calendars.</source>
            <translation>Dayloom darf Ihre Kalender nicht verwenden.</translation>
        </message>
        <message>
            <source>The calendar no longer exists.</source>
            <translation>Der Kalender existiert nicht mehr.</translation>
        </message>
        <message>
            <source>The event's file could not be read: %1.</source>
            <translation>Die Datei des Termins konnte nicht gelesen werden: %1.</translation>
        </message>
        <message>
            <source>The event's file could not be removed: %1.</source>
            <translation>Die Datei des Termins konnte nicht entfernt werden: %1.</translation>
        </message>
        <message>
            <source>Another program kept changing the event's file, so the event was not removed.</source>
            <translation>Ein anderes Programm hat die Datei des Termins laufend geändert, daher wurde der Termin nicht entfernt.</translation>
        </message>
        <message>
            <source>Another program kept changing the event's file, so the change was not saved.</source>
            <translation>Ein anderes Programm hat die Datei des Termins laufend geändert, daher wurde die Änderung nicht gespeichert.</translation>
        </message>
        <message>
            <source>The event's file is read-only.</source>
            <translation>Die Datei des Termins ist schreibgeschützt.</translation>
        </message>
        <message>
            <source>The event's file could not be written: %1.</source>
            <translation>Die Datei des Termins konnte nicht geschrieben werden: %1.</translation>
        </message>
        <message>
            <source>An event file named %1 already exists.</source>
            <translation>Eine Termindatei namens %1 ist bereits vorhanden.</translation>
        </message>
        <message>
            <source>The event's file holds details this calendar cannot keep in a rewrite.</source>
            <translation>Die Datei des Termins enthält Angaben, die dieser Kalender beim Neuschreiben nicht erhalten kann.</translation>
        </message>
        <message>
            <source>The series has no occurrences.</source>
            <translation>Die Serie hat keine Termine.</translation>
        </message>
        <message>
            <source>The repeat rule does not give the series' days.</source>
            <translation>Die Wiederholungsregel ergibt nicht die Tage der Serie.</translation>
        </message>
    </context>
    <context>
        <name>VdirCalendarDatabaseItem</name>
        <message>
            <source>The event's file has lines that could not be understood, so it was left unchanged.</source>
            <translation>Die Datei des Termins enthält unverständliche Zeilen und wurde daher nicht geändert.</translation>
        </message>
        <message>
            <source>That occurrence of the event no longer exists.</source>
            <translation>Dieser Termin der Serie existiert nicht mehr.</translation>
        </message>
        <message>
            <source>The event's file could not be changed without losing parts of it, so it was left unchanged.</source>
            <translation>Die Datei des Termins ließ sich nicht ändern, ohne Teile davon zu verlieren, und wurde daher nicht geändert.</translation>
        </message>
        <message>
            <source>The changed event could not be read back (%1), so it was not saved.</source>
            <translation>Der geänderte Termin konnte nicht wieder gelesen werden (%1) und wurde daher nicht gespeichert.</translation>
        </message>
        <message>
            <source>The changed event could not be read back, so it was not saved.</source>
            <translation>Der geänderte Termin konnte nicht wieder gelesen werden und wurde daher nicht gespeichert.</translation>
        </message>
        <message>
            <source>The repeat rule could not be written.</source>
            <translation>Die Wiederholungsregel konnte nicht geschrieben werden.</translation>
        </message>
    </context>
    <context>
        <name>WeekHoursView</name>
        <message>
            <source>all-day</source>
            <translation>ganztägig</translation>
        </message>
        <message>
            <source>Scroll the hours</source>
            <translation>Stunden blättern</translation>
        </message>
        <message>
            <source>Week</source>
            <translation>Woche</translation>
        </message>
    </context>
</TS>
