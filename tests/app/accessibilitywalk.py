#!/usr/bin/python3
"""What a screen reader gets from Dayloom over the Linux accessibility bus (AT-SPI).

Starts a private session bus, the accessibility bus, a virtual X display and Dayloom with a
few events of the current month in a scratch home, then reads the tree with pyatspi:
  - every showing object has a role, and every focusable one a name;
  - the month grid is a table of its weeks by 7 named days, today's cell named as today;
  - Tab walks the calendar screen's controls in the order they are laid out, and each move
    arrives on the bus as a focus event naming the focused control;
  - an arrow key in the month grid moves the focus event to the newly selected day, which reads
    as focused;
  - in Week mode the week of hours is a table of one row of 7 named days, today's cell holding
    its events in time order;
  - Ctrl+N opens the editor inside an object announced as a dialog with the editor's title.
Exits 77 (skipped) where pyatspi, Xvfb or at-spi2-core is missing. Every process it starts
is stopped on the way out, whatever happened.

  accessibilitywalk.py DAYLOOM_BINARY
"""

import calendar
import datetime
import importlib.util
import os
import random
import re
import shutil
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time
import zoneinfo

SKIP = 77
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
STARTED = []  # processes to stop, each the leader of its own process group


def skip(why):
    print("SKIP: " + why)
    sys.exit(SKIP)


def start(command, env, **options):
    process = subprocess.Popen(command, env=env, start_new_session=True, **options)
    STARTED.append(process)
    return process


def stop_all():
    for process in reversed(STARTED):
        if process.poll() is None:
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                continue
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
        else:
            # The leader has gone; what it started may still be in its group.
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass


def write_fixture(folder, today):
    """Three events today (two timed, one all day) and one next week, in UTC-free local time."""
    def stamp(day, hour, minute):
        return day.strftime("%Y%m%d") + "T%02d%02d00" % (hour, minute)
    other = today + datetime.timedelta(days=7)
    if other.month != today.month:
        other = today - datetime.timedelta(days=7)
    events = [
        ("standup", "Stand-up", "DTSTART:" + stamp(today, 10, 0), "DTEND:" + stamp(today, 10, 30)),
        ("review", "Design review", "DTSTART:" + stamp(today, 14, 0), "DTEND:" + stamp(today, 15, 0)),
        ("trip", "Conference", "DTSTART;VALUE=DATE:" + today.strftime("%Y%m%d"),
         "DTEND;VALUE=DATE:" + (today + datetime.timedelta(days=1)).strftime("%Y%m%d")),
        ("dentist", "Dentist", "DTSTART:" + stamp(other, 9, 0), "DTEND:" + stamp(other, 9, 45)),
    ]
    lines = ["BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//Dayloom tests//EN"]
    for uid, title, begin, end in events:
        lines += ["BEGIN:VEVENT", "UID:%s@example.org" % uid, "DTSTAMP:20260101T000000Z",
                  "SUMMARY:" + title, begin, end, "END:VEVENT"]
    lines.append("END:VCALENDAR")
    path = os.path.join(folder, "fixture.ics")
    with open(path, "w") as out:
        out.write("\r\n".join(lines) + "\r\n")
    return path


def prepare_scratch_home(dayloom, env, scratch, today):
    """Imports the fixture and marks somebody as signed in without Google."""
    quiet = dict(env, DISPLAY="", WAYLAND_DISPLAY="")
    subprocess.run([dayloom, "--import", write_fixture(scratch, today)], env=quiet, check=True,
                   stdout=subprocess.DEVNULL, timeout=30)
    found = [os.path.join(top, name) for top, _, names in os.walk(env["XDG_DATA_HOME"])
             for name in names if name == "preferences.sqlite"]
    if not found:
        raise SystemExit("FAIL: the import left no preference database")
    with sqlite3.connect(found[0]) as db:
        db.execute("CREATE TABLE IF NOT EXISTS preferences ("
                   "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)")
        # Type 2 is a bool in the preference backend's tags.
        db.execute("INSERT OR REPLACE INTO preferences VALUES ('dayloom.isLoggedIn', 2, 1)")


def accepts_clients(socket_path):
    """Whether an X server accepts a client on the socket now: the connection set-up, little
    endian, protocol 11.0, no authorisation, answered with success (first byte 1)."""
    for _ in range(50):
        with socket.socket(socket.AF_UNIX) as probe:
            probe.settimeout(2)
            try:
                probe.connect(socket_path)
                probe.sendall(b"l\0\x0b\0\0\0\0\0\0\0\0\0")
                if probe.recv(1) == b"\x01":
                    return True
            except OSError:
                pass
        time.sleep(0.1)
    return False


def start_display(env):
    """A virtual display of its own, on a number picked at random far from the usual ones: a
    server of another session on :0 or :1 can answer on the same socket and then go away."""
    log_path = os.path.join(env["HOME"], "xvfb.log")
    for _ in range(5):
        number = str(random.randint(100, 999))
        socket_path = "/tmp/.X11-unix/X" + number
        if os.path.exists(socket_path) or os.path.exists("/tmp/.X%s-lock" % number):
            continue
        with open(log_path, "a") as log:
            server = start(["Xvfb", ":" + number, "-screen", "0", "1400x900x24", "-nolisten", "tcp"],
                           env, stderr=log)
        if accepts_clients(socket_path) and server.poll() is None:
            return ":" + number
        server.kill()
    raise SystemExit("FAIL: Xvfb gave no display")


def start_session_bus(env):
    bus = start(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env,
                stdout=subprocess.PIPE, text=True)
    address = bus.stdout.readline().strip()
    if not address:
        raise SystemExit("FAIL: dbus-daemon gave no address")
    return address


class Bus:
    """The pyatspi side: the application's tree, focus events and synthesised keys."""

    def __init__(self, pyatspi, pid):
        from gi.repository import GLib
        self.pyatspi = pyatspi
        self.context = GLib.MainContext.default()
        self.pid = pid
        self.focus_events = []
        pyatspi.Registry.registerEventListener(self.on_focus, "object:state-changed:focused")

    def on_focus(self, event):
        if event.detail1 == 1:
            self.focus_events.append(event.source)

    def pump(self, seconds, until=lambda: False):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline and not until():
            while self.context.iteration(False):
                pass
            time.sleep(0.02)
        return until()

    def application(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            try:
                if app is not None and app.get_process_id() == self.pid:
                    return app
            except Exception:
                continue
        return None

    def key(self, keysym):
        self.pyatspi.Registry.generateKeyboardEvent(keysym, None, self.pyatspi.KEY_SYM)

    def control_key(self, keysym):
        control = 1 << 2
        self.pyatspi.Registry.generateKeyboardEvent(control, None, self.pyatspi.KEY_LOCKMODIFIERS)
        self.key(keysym)
        self.pyatspi.Registry.generateKeyboardEvent(control, None, self.pyatspi.KEY_UNLOCKMODIFIERS)


def walk(node, depth=0):
    yield node
    if depth > 60:
        return
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield from walk(child, depth + 1)


def describe(pyatspi, node):
    try:
        extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        where = " at %d,%d %dx%d" % (extents.x, extents.y, extents.width, extents.height)
    except Exception:
        where = ""
    return "%s %r%s" % (node.getRoleName(), node.name, where)


def check_tree(pyatspi, frame, problems):
    showing = [n for n in walk(frame) if n.getState().contains(pyatspi.STATE_SHOWING)]
    for node in showing:
        states = node.getState()
        if node.getRole() == pyatspi.ROLE_UNKNOWN:
            problems.append("no role: " + describe(pyatspi, node))
        if states.contains(pyatspi.STATE_FOCUSABLE) and not node.name.strip():
            problems.append("focusable without a name: " + describe(pyatspi, node))
    return showing


def check_mode_choice(pyatspi, showing, problems):
    """The mode control is a group of radio buttons, the shown mode checked."""
    groups = [n for n in showing if n.name == "View"]
    if not groups:
        problems.append("no control named 'View'")
        return
    radios = [n for n in walk(groups[0]) if n.getRole() == pyatspi.ROLE_RADIO_BUTTON]
    checked = [n.name for n in radios if n.getState().contains(pyatspi.STATE_CHECKED)]
    if [n.name for n in radios] != ["Day", "Week", "Month", "Year"] or checked != ["Month"]:
        problems.append("the mode control holds %r with %r checked" % ([describe(pyatspi, n) for n in walk(groups[0])], checked))


def check_month_table(pyatspi, showing, today, problems):
    tables = [n for n in showing if n.getRole() == pyatspi.ROLE_TABLE]
    if not tables:
        problems.append("no table in the calendar screen")
        return
    table_node = tables[0]
    table = table_node.queryTable()
    # A month takes the weeks it touches: four to six rows of seven days.
    rows = table.nRows
    if table.nColumns != 7 or not 4 <= rows <= 6:
        problems.append("month table is %d x %d, not weeks of 7 days" % (rows, table.nColumns))
        return
    if table_node.childCount != rows * 7:
        problems.append("month table has %d cells for %d rows" % (table_node.childCount, rows))
    names = []
    for row in range(rows):
        for column in range(7):
            cell = table.getAccessibleAt(row, column)
            name = cell.name if cell is not None else ""
            if not name.strip():
                problems.append("month cell %d,%d has no name" % (row, column))
            names.append(name)
    weekday = today.strftime("%A")
    today_names = [n for n in names if n.startswith(weekday) and "today" in n]
    if len(today_names) != 1:
        problems.append("no single cell named as today among %r" % names)
    elif "3 events" not in today_names[0]:
        problems.append("today's cell does not count its 3 events: %r" % today_names[0])


# The calendar screen's Tab stops in the order they are laid out, as a cycle from the menu button:
# the toolbar from left to right, the navigation bar, the month grid, the day's list, then the
# side panels. Stops in between (the photo bar, the list's rows) may come and go with the data.
EXPECTED_TAB_ORDER = [
    r"Menu", r"New event", r"View", r"Search events", r"Profile",
    r"Previous month", r"Today", r"Next month", r"Month", r"Day view", r"Stand-up, 10:00 to 10:30.*",
    r"Previous month", r"Next month", r"My Events", r"This Computer", r"Holidays",
]


def check_tab_order(bus, pyatspi, problems):
    """Tabs once round the screen; each Tab must bring a focus event from a named object."""
    visited = []
    for _ in range(60):
        before = len(bus.focus_events)
        bus.key(0xFF09)  # Tab
        if not bus.pump(3, lambda: len(bus.focus_events) > before):
            problems.append("Tab after %r brought no focus event" % [d for _, d in visited])
            return
        bus.pump(0.2)  # a cell that follows its grid's focus arrives just after it
        source = bus.focus_events[before]
        entry = (source.name, describe(pyatspi, source))
        if entry in visited:
            break
        visited.append(entry)
    names = [name for name, _ in visited]
    menu = next((i for i, name in enumerate(names) if name == "Menu"), None)
    if menu is None:
        problems.append("Tab never reached the menu button: %r" % names)
        return
    cycle = visited[menu:] + visited[:menu]
    print("Tab order:\n  " + "\n  ".join(d for _, d in cycle))
    position = 0
    for name, _ in cycle:
        if position < len(EXPECTED_TAB_ORDER) and re.fullmatch(EXPECTED_TAB_ORDER[position], name):
            position += 1
    if position < len(EXPECTED_TAB_ORDER):
        problems.append("Tab order misses %r in its place" % EXPECTED_TAB_ORDER[position])
    for name, what in cycle:
        if not name.strip():
            problems.append("focus event from an unnamed object: " + what)


def answer_access_question(bus, pyatspi, window, showing_named, problems):
    """The first start asks for the calendars on this computer: a dialog named by its question."""
    dialogs = [n for n in walk(window) if n.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT)
               and n.getState().contains(pyatspi.STATE_SHOWING)]
    if not dialogs:
        return
    dialog = dialogs[0]
    if "calendars on this computer" not in dialog.name:
        problems.append("the access question is announced as %s" % describe(pyatspi, dialog))
    bus.key(0xFF1B)  # Escape answers "Don't Allow"
    if not bus.pump(5, lambda: not showing_named("Don't Allow")):
        raise SystemExit("FAIL: the access question stayed after Escape")


def check_grid_arrows(bus, pyatspi, today, problems):
    """In the month grid an arrow key moves the selected day, and the focus event names it."""
    for _ in range(40):
        if bus.focus_events and bus.focus_events[-1].name == "Month":
            break
        before = len(bus.focus_events)
        bus.key(0xFF09)  # Tab
        bus.pump(3, lambda: len(bus.focus_events) > before)
        bus.pump(0.2)
    else:
        problems.append("Tab never reached the month grid")
        return
    before = len(bus.focus_events)
    bus.key(0xFF53)  # Right
    if not bus.pump(3, lambda: len(bus.focus_events) > before):
        problems.append("Right in the month grid brought no focus event")
        return
    name = bus.focus_events[-1].name
    print("Right in the month grid: " + name)
    tomorrow = (today + datetime.timedelta(days=1)).strftime("%A")
    if not (name.startswith(tomorrow + ", ") and name.endswith("selected")):
        problems.append("Right in the month grid focused %r, not the next day as selected" % name)
    # A screen reader follows a focus event only to an object that says it is focused.
    if not bus.focus_events[-1].getState().contains(pyatspi.STATE_FOCUSED):
        problems.append("the day Right reached does not read as focused: %r" % name)
    bus.key(0xFF51)  # Left: today selected again, so that the week shown later holds it
    bus.pump(1)


def press(node):
    """Does the object's press action, as an assistive tool's "click" does."""
    action = node.queryAction()
    names = [action.getName(i).lower() for i in range(action.nActions)]
    action.doAction(names.index("press") if "press" in names else 0)


def check_year_tables(bus, pyatspi, frame, today, problems):
    """In Year mode each month card is a table named by its month, its days named."""
    showing = lambda: [n for n in walk(frame()) if n.getState().contains(pyatspi.STATE_SHOWING)]
    year = [n for n in showing() if n.getRole() == pyatspi.ROLE_RADIO_BUTTON and n.name == "Year"]
    if not year:
        problems.append("no Year choice to press")
        return
    press(year[0])
    tables = lambda: [n for n in showing() if n.getRole() == pyatspi.ROLE_TABLE]
    if not bus.pump(5, lambda: any(t.name == today.strftime("%B") for t in tables())):
        problems.append("Year mode shows no table named %r: %r" % (today.strftime("%B"), [t.name for t in tables()]))
        return
    table = next(t for t in tables() if t.name == today.strftime("%B"))
    days = [table.getChildAtIndex(i).name for i in range(table.childCount)]
    days = [d for d in days if d]
    if len(days) != calendar.monthrange(today.year, today.month)[1]:
        problems.append("the year's %s table names %d days" % (table.name, len(days)))
    if not any("3 events, today" in d for d in days):
        problems.append("no day of the year's %s table reads as today: %r" % (table.name, days))
    month = [n for n in showing() if n.getRole() == pyatspi.ROLE_RADIO_BUTTON and n.name == "Month"]
    if month:
        press(month[0])
        bus.pump(1)


def check_week_hours_table(bus, pyatspi, frame, today, problems):
    """In Week mode (its hours layout) the days are a table of one row of 7 named cells, and
    today's cell holds its timed events in time order."""
    showing = lambda: [n for n in walk(frame()) if n.getState().contains(pyatspi.STATE_SHOWING)]
    choice = lambda name: [n for n in showing() if n.getRole() == pyatspi.ROLE_RADIO_BUTTON and n.name == name]
    if not choice("Week"):
        problems.append("no Week choice to press")
        return
    press(choice("Week")[0])
    hours_shown = lambda: any(n.name == "Scroll the hours" for n in showing())
    week_tables = lambda: [n for n in showing() if n.getRole() == pyatspi.ROLE_TABLE and n.name == "Week"]
    if not bus.pump(5, lambda: hours_shown() and week_tables()):
        problems.append("Week mode shows no table named 'Week' beside its hours: %r"
                        % [describe(pyatspi, n) for n in showing() if n.getRole() == pyatspi.ROLE_TABLE])
        return
    node = week_tables()[0]
    table = node.queryTable()
    if (table.nRows, table.nColumns, node.childCount) != (1, 7, 7):
        problems.append("the week of hours is %d x %d with %d cells, not one row of 7 days"
                        % (table.nRows, table.nColumns, node.childCount))
        return
    cells = [table.getAccessibleAt(0, column) for column in range(7)]
    names = [cell.name if cell is not None else "" for cell in cells]
    print("Week of hours: " + " | ".join(names))
    if any(not name.strip() for name in names) or any(cell.getRole() != pyatspi.ROLE_TABLE_CELL for cell in cells):
        problems.append("the week of hours has unnamed cells or cells of another role: %r" % names)
    weekday = today.strftime("%A")
    today_cells = [cell for cell in cells if cell.name.startswith(weekday + ", ") and "3 events, today" in cell.name]
    if len(today_cells) != 1:
        problems.append("no single cell of the week of hours reads %r as today with 3 events: %r" % (weekday, names))
    else:
        inside = [n.name for n in walk(today_cells[0]) if n is not today_cells[0] and n.name]
        events = [name for name in inside if name.startswith(("Stand-up,", "Design review,"))]
        if len(events) != 2 or not events[0].startswith("Stand-up,"):
            problems.append("today's cell of the week of hours holds %r, not its events in time order" % inside)
    if choice("Month"):
        press(choice("Month")[0])
        bus.pump(1)


def dialog_ancestor(pyatspi, node):
    while node is not None:
        if node.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT):
            return node
        node = node.parent
    return None


def check_editor_dialog(bus, pyatspi, problems):
    before = len(bus.focus_events)
    bus.control_key(0x6E)  # Ctrl+N
    if not bus.pump(5, lambda: any(dialog_ancestor(pyatspi, s) for s in bus.focus_events[before:])):
        focused = [describe(pyatspi, s) for s in bus.focus_events[before:]]
        problems.append("Ctrl+N moved the focus into no dialog (focus went to %r)" % focused)
        return
    dialog = next(dialog_ancestor(pyatspi, s) for s in bus.focus_events[before:] if dialog_ancestor(pyatspi, s))
    if dialog.name != "New Event":
        problems.append("the editor's dialog is named %r, not 'New Event'" % dialog.name)


def run(dayloom, scratch):
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": scratch,
        "XDG_DATA_HOME": os.path.join(scratch, "data"),
        "XDG_CONFIG_HOME": os.path.join(scratch, "config"),
        "XDG_CACHE_HOME": os.path.join(scratch, "cache"),
        "XDG_RUNTIME_DIR": os.path.join(scratch, "run"),
        "LANG": "en_GB.UTF-8", "LC_ALL": "C.UTF-8", "TZ": "Europe/Berlin",
    }
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    today = datetime.datetime.now(zoneinfo.ZoneInfo(env["TZ"])).date()  # the application's today
    prepare_scratch_home(dayloom, env, scratch, today)

    env["DISPLAY"] = start_display(env)
    env["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(env)
    start([BUS_LAUNCHER, "--launch-immediately"], env, stderr=subprocess.DEVNULL)
    # pyatspi finds the accessibility bus through the session bus it is given here.
    for name in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "HOME"):
        os.environ[name] = env[name]
    os.environ.pop("AT_SPI_BUS_ADDRESS", None)
    import pyatspi

    app_env = dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
                   QT_QPA_PLATFORM="xcb", QT_QUICK_BACKEND="software")
    app = start([dayloom], app_env)
    bus = Bus(pyatspi, app.pid)
    if not bus.pump(40, lambda: bus.application() is not None and app.poll() is None):
        raise SystemExit("FAIL: Dayloom did not appear on the accessibility bus")
    application = bus.application()

    def frame():
        for index in range(application.childCount):
            child = application.getChildAtIndex(index)
            if child is not None and child.getState().contains(pyatspi.STATE_SHOWING):
                return child
        return None
    # The window is shown with the calendar screen.
    def showing_named(name):
        window = frame()
        return window is not None and any(
            n.name == name and n.getState().contains(pyatspi.STATE_SHOWING) for n in walk(window))
    if not bus.pump(30, lambda: showing_named("Today")):
        shown = [describe(pyatspi, n) for n in walk(frame())][:80] if frame() else []
        raise SystemExit("FAIL: no calendar screen appeared; the window holds:\n  " + "\n  ".join(shown))

    problems = []
    answer_access_question(bus, pyatspi, frame(), showing_named, problems)
    showing = check_tree(pyatspi, frame(), problems)
    check_mode_choice(pyatspi, showing, problems)
    check_month_table(pyatspi, showing, today, problems)
    check_tab_order(bus, pyatspi, problems)
    check_grid_arrows(bus, pyatspi, today, problems)
    check_year_tables(bus, pyatspi, frame, today, problems)
    check_week_hours_table(bus, pyatspi, frame, today, problems)
    check_editor_dialog(bus, pyatspi, problems)
    if app.poll() is not None:
        problems.append("Dayloom exited with %d during the walk" % app.returncode)
    for problem in problems:
        print("FAIL: " + problem)
    return 1 if problems else 0


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    # Only looked up here: importing it connects to whichever session bus is set.
    if importlib.util.find_spec("pyatspi") is None:
        skip("python3-pyatspi is not installed")
    for tool in ("Xvfb", "dbus-daemon"):
        if shutil.which(tool) is None:
            skip(tool + " is not installed")
    if not os.access(BUS_LAUNCHER, os.X_OK):
        skip("at-spi2-core is not installed")
    scratch = tempfile.mkdtemp(prefix="dayloom-a11y-")
    status = 1
    try:
        status = run(os.path.abspath(sys.argv[1]), scratch)
    finally:
        stop_all()
        xvfb_log = os.path.join(scratch, "xvfb.log")
        if status != 0 and os.path.exists(xvfb_log):
            print("Xvfb said:\n" + open(xvfb_log).read())
        shutil.rmtree(scratch, ignore_errors=True)
    print("ok" if status == 0 else "failed")
    sys.exit(status)


if __name__ == "__main__":
    main()
