#!/usr/bin/env python3
"""Checks that lupdate finds the interface's texts in the sources, each in its context and, where a
count goes into it, as a plural text.

Usage: known_texts.py LUPDATE SOURCE_FOLDER

A text missing here was left out of the translation (not wrapped in qsTr()/tr(), or built from
pieces); one found without its plural flag would read "1 events" in English.
"""
import pathlib
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

PLURAL = True
# (context, source text, plural): a few texts of every screen and of the messages built in C++.
KNOWN_TEXTS = [
    ("Main", "Sign In as %1", False),
    ("Main", "Keep Them on This Computer Only", False),
    ("StartupErrorWindow", "Dayloom Can’t Start", False),
    ("CalendarAccessDialog", "Don't Allow", False),
    ("SaveFailureBar", "Try Again", False),
    ("SaveStatus", "Dayloom can't save your changes: %1. They are kept while Dayloom is open.", False),
    ("SaveStatus", "Quit and lose the changes made since %1?", False),
    ("EventStore", "%n changes made with %1 were not sent to Google.", PLURAL),
    ("UndoHistory", "Moved %1 to %2", False),
    ("UndoHistory", "Deleted %n events of %1", PLURAL),
    ("NotificationScheduler", "Starts at %1 - in %2", False),
    ("ReminderChoices", "%n minutes", PLURAL),
    ("ReminderChoices", "%n hours", PLURAL),
    ("LoginView", "Sign in with Google", False),
    ("LoginView", "Continue without Google", False),
    ("UserStore", "Google sign-in failed: %1 Also check the Google client ID that this copy of Dayloom was built with.", False),
    ("ProfileView", "Save Changes", False),
    ("ProfileEditor", "Not set", False),
    ("PhotoBarView", "Add photos to make your calendar yours", False),
    ("PhotoViewerModel", "%1 of %n", PLURAL),
    ("PhotoStripStore", "%n photos couldn't be added.", PLURAL),
    ("MenuState", "Settings", False),
    ("SideMenuView", "Import…", False),
    ("SettingsView", "Show side panels", False),
    ("SettingsView", "Delete Account & Data", False),
    ("SettingsModel", "Showing events from the calendars in %1", False),
    ("OnlineCalendarsSection", "Add Account…", False),
    ("ImportSheet", "Import %1", False),
    ("ExportSheet", "Export Events", False),
    ("CalendarFiles", "%n new events", PLURAL),
    ("CalendarFiles", "%n events will be exported.", PLURAL),
    ("CalendarFiles", "Exported %n events to %1.", PLURAL),
    ("FileStatusBar", "Undo Import", False),
    ("GoogleApiClient", "Not signed in to Google.", False),
    ("GoogleOAuthClient", "The Google sign-in was cancelled.", False),
    ("VdirCalendarDatabase", "The calendar is read-only.", False),
    ("LocalCalendarSync", "%n files could not be read: %1", PLURAL),
    ("CaldavAccountStore", "%1 says its calendars are at %2. Sign in there?", False),
    ("SqlitePreferenceBackend", "Dayloom’s database %1 is damaged (%2) and could not be moved aside, so it was left as it is.", False),
    ("CalendarNavigationBar", "Today", False),
    ("CalendarMode", "Week", False),
    ("MonthGrid", "+%n more", PLURAL),
    ("WeekHoursView", "all-day", False),
    ("DayEventListView", "No events", False),
    ("SidePanelRight", "Nothing coming up this week", False),
    ("Holidays", "New Year's Day", False),
    ("EventSearchModel", "No events match “%1”.", False),
    ("EditEventView", "Title", False),
    ("EditorRules", "Creates %n events (up to %1).", PLURAL),
    ("RepeatRule", "Every week", False),
    ("DeleteEventQuestion", "Delete Event", False),
    ("MoveQuestions", "All Future Events", False),
    ("UndoBar", "Undo", False),
    ("ShortcutsWindow", "Keyboard Shortcuts", False),
]


def extracted_texts(lupdate, sources):
    files = [str(p) for p in sorted(pathlib.Path(sources).rglob("*")) if p.suffix in (".cpp", ".h", ".qml")]
    with tempfile.TemporaryDirectory() as folder:
        listing = pathlib.Path(folder, "sources.lst")
        listing.write_text("\n".join(files), encoding="utf-8")
        ts = pathlib.Path(folder, "check_en.ts")
        subprocess.run([lupdate, "-silent", "-locations", "none", "@" + str(listing), "-ts", str(ts)], check=True)
        root = ET.parse(ts).getroot()
    texts = {}
    for context in root.iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            texts[(name, message.findtext("source"))] = message.get("numerus") == "yes"
    return texts


def main(arguments):
    if len(arguments) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    texts = extracted_texts(*arguments)
    failures = 0
    for context, source, plural in KNOWN_TEXTS:
        if (context, source) not in texts:
            print(f"not translatable: [{context}] {source!r}")
            failures += 1
        elif texts[(context, source)] != plural:
            print(f"[{context}] {source!r} should {'' if plural else 'not '}be a plural text")
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
