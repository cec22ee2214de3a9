/*
 * State object behind the QML calendar screen. It holds the mode, the selected instant, the event
 * open in the editor and a pending new-event request. From these and the store's preferences it
 * derives the title, the visibility flags and the layout numbers the views bind to. Store
 * notifications come through a StoreWatch plus two connections of its own: one routes preference
 * keys to the matching signals, and one keeps the selected day when the calendar changes. Setters
 * compare before storing and emit only on a real change. Layout values are recomputed from width,
 * measured heights and mode on each read, so every input that affects them emits layoutChanged.
 */
#include "calendarscreen.h"

#include "calendarformat.h"
#include "clock.h"
#include "eventstore.h"
#include "preferences.h"
#include "uuid.h"

#include <algorithm>

// Width is clamped to 0 through 1700. Panels need the setting on and at least 1150. Example: 1400
// wide with panels gives a row of 1400 and a centre of 1400−230−260−48 = 862. 2000 wide gives a
// row of 1700 and a centre of 1162. 900 wide gives no panels and a centre of 900.
ScreenLayout ScreenLayout::forWidth(double width, bool showSidePanels)
{
    ScreenLayout layout;
    layout.sidePanelsShown = showSidePanels && width >= panelsMinimumWidth;
    layout.rowWidth = std::min(std::max(0.0, width), rowMaximumWidth);
    if (layout.sidePanelsShown)
        layout.centreWidth = layout.rowWidth - leftPanelWidth - rightPanelWidth - 2 * spacing;
    else
        layout.centreWidth = std::min(layout.rowWidth, centreMaximumWidth);
    return layout;
}

// A new screen selects the clock's current instant, time of day included.
CalendarScreen::CalendarScreen(QObject *parent) : QObject(parent), m_selected(Clock::shared().now()) {}

void CalendarScreen::setStore(EventStore *store)
{
    // Setting the store that is already set reconnects nothing and emits nothing.
    if (!m_watch.setStore(store))
        return;
    // The old connections are cut even when the new store is null.
    disconnect(m_preferenceConnection);
    disconnect(m_calendarConnection);
    if (store) {
        m_preferenceConnection = connect(&store->preferences(), &Preferences::valueChanged, this,
                                         &CalendarScreen::onPreferenceChanged);
        // A new time zone: the selected day stays the same day on the calendar.
        m_calendarConnection = connect(store, &EventStore::calendarChanged, this, [this](const Calendar &previous) {
            // The old selection's date and time are read in the previous calendar and rebuilt in
            // the new one, so the wall-clock day stays put. For example, 00:30 on 13 March stays
            // 13 March instead of keeping the absolute instant, which may fall on 12 March in the
            // new zone. titleChanged is emitted again because the month name depends on the
            // calendar even when the selection is equal.
            setSelected(calendar().instantAt(previous.dateOf(m_selected), previous.timeOf(m_selected)));
            emit titleChanged();
        });
    }
    // Every derived value may differ with a new store, so all four groups are announced.
    emit storeChanged();
    emit showFlagsChanged();
    emit layoutChanged();
    emit titleChanged();
}

void CalendarScreen::onPreferenceChanged(const QString &key)
{
    using namespace CalendarPreferences;
    // The stored day-list height feeds split(), so it only affects layout.
    if (key == dayListHeightKey) {
        emit layoutChanged();
        return;
    }
    // Several shows* properties and the split depend on this key, and they notify through
    // modeChanged.
    if (key == weekShowsHoursKey) {
        emit modeChanged();
        emit layoutChanged();
        return;
    }
    if (key != showHolidaysKey && key != showSidePanelsKey && key != showGoogleEventsKey && key != showLocalEventsKey)
        return;
    emit showFlagsChanged();
    // The side-panel setting feeds ScreenLayout::forWidth, so it also changes layout.
    if (key == showSidePanelsKey)
        emit layoutChanged();
}

Calendar CalendarScreen::calendar() const
{
    // Without a store, titles and steps use the current calendar.
    return store() ? store()->calendar() : Calendar::current();
}

bool CalendarScreen::flag(const QString &key) const
{
    // Without a store every flag reads on, matching the missing-key default.
    return store() ? CalendarPreferences::flag(store()->preferences(), key) : true;
}

void CalendarScreen::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    emit modeChanged();
    // The title depends on the mode (Year shows the year), and the split's row count depends on it
    // too.
    emit titleChanged();
    emit layoutChanged();
}

void CalendarScreen::setModeIndex(int index)
{
    // An out-of-range index, such as −1 from QML, is ignored.
    if (index >= 0 && index < allModes().size())
        setMode(allModes().at(index));
}

QStringList CalendarScreen::modeLabels() const
{
    QStringList labels;
    for (const Mode mode : allModes())
        labels.append(modeDisplayName(mode));
    return labels;
}

void CalendarScreen::setSelected(Instant date)
{
    if (date == m_selected)
        return;
    // This is computed before the assignment, because it compares the old selection's month with
    // the new one's.
    const bool sameMonth = calendar().monthInterval(m_selected) == calendar().monthInterval(date);
    m_selected = date;
    emit selectedDateChanged();
    emit titleChanged();
    if (!sameMonth)
        emit layoutChanged(); // the month may have another number of weeks
}

void CalendarScreen::setSelectedDate(const QDateTime &date)
{
    if (const auto instant = fromQml(date))
        setSelected(*instant);
}

QString CalendarScreen::title() const
{
    // Example: Year mode gives "2024" with an empty titleYear. Other modes give "March" and "
    // 2024".
    if (m_mode == Mode::Year)
        return CalendarFormat::yearText(m_selected, calendar());
    return CalendarFormat::monthName(m_selected, calendar());
}

QString CalendarScreen::titleYear() const
{
    if (m_mode == Mode::Year)
        return {};
    return QLatin1Char(' ') + CalendarFormat::yearText(m_selected, calendar());
}

QDateTime CalendarScreen::editingEventStart() const
{
    return m_editingEvent ? toQml(m_editingEvent->startTime) : QDateTime();
}

QDateTime CalendarScreen::newDayDate() const
{
    return m_newDay ? toQml(m_newDay->date) : QDateTime();
}

void CalendarScreen::setViewWidth(double width)
{
    if (width == m_viewWidth)
        return;
    m_viewWidth = width;
    emit layoutChanged();
}

// All measured-height setters share this setter, which takes a reference to the member it updates.
void CalendarScreen::setMetric(double &metric, double value)
{
    if (metric == value)
        return;
    metric = value;
    emit layoutChanged();
}

void CalendarScreen::setBodyHeight(double height)
{
    setMetric(m_bodyHeight, height);
}

void CalendarScreen::setChipHeight(double height)
{
    setMetric(m_gridMetrics.chips.chipHeight, height);
}

void CalendarScreen::setMoreLineHeight(double height)
{
    setMetric(m_gridMetrics.chips.moreLineHeight, height);
}

void CalendarScreen::setDayLabelTextHeight(double height)
{
    setMetric(m_gridMetrics.chips.labelTextHeight, height);
}

void CalendarScreen::setGridHeaderHeight(double height)
{
    setMetric(m_gridMetrics.headerHeight, height);
}

void CalendarScreen::setDayListMinimumHeight(double height)
{
    setMetric(m_gridMetrics.dayListMinimum, height);
}

void CalendarScreen::setDayListThreeRowsHeight(double height)
{
    setMetric(m_gridMetrics.dayListThreeRows, height);
}

double CalendarScreen::dayListPreferredHeight() const
{
    if (!store())
        return std::max(naturalDayListHeight, m_gridMetrics.dayListThreeRows);
    const auto stored = store()->preferences().optionalInteger(CalendarPreferences::dayListHeightKey);
    // A stored positive integer wins. Absent, zero or negative falls back to the larger of 230 and
    // three rows. For example, three rows of 260 gives 260, and a stored 300 gives 300.
    return stored && *stored > 0 ? double(*stored) : std::max(naturalDayListHeight, m_gridMetrics.dayListThreeRows);
}

bool CalendarScreen::weekShowsHours() const
{
    return !store() || CalendarPreferences::flag(store()->preferences(), CalendarPreferences::weekShowsHoursKey);
}

void CalendarScreen::setWeekShowsHours(bool hours)
{
    // Nothing is emitted here. The preference write comes back through onPreferenceChanged, which
    // emits modeChanged and layoutChanged. Without a store the call is ignored.
    if (store() && hours != weekShowsHours())
        store()->preferences().setBool(CalendarPreferences::weekShowsHoursKey, hours);
}

GridSplit CalendarScreen::split() const
{
    // This works on a copy, so the measured metrics keep their values and only the split receives
    // the fixed chip spacing and photo-bar heights.
    GridMetrics metrics = m_gridMetrics;
    metrics.chips.spacing = 2;
    metrics.photoBarHeight = photoBarHeight;
    metrics.compactPhotoBarHeight = compactPhotoBarHeight;
    // Only Month mode has several rows. Every other mode splits as one row.
    const int rows = m_mode == Mode::Month ? int(monthWeeks(m_selected, calendar()).size()) : 1;
    return splitGridAndList(m_bodyHeight, rows, gridMaxItems(), dayListPreferredHeight(), showsPhotoBar(), metrics);
}

void CalendarScreen::chooseDayListHeight(double height)
{
    if (!store())
        return;
    // The height is clamped to the list's minimum and rounded to whole points. With a minimum of
    // 120, a drag to 187.6 stores 188 and a drag to 50 stores 120. Nothing is written when the
    // rounded value equals the current preferred height.
    const qint64 points = qRound64(std::max(height, m_gridMetrics.dayListMinimum));
    if (points != qRound64(dayListPreferredHeight()))
        store()->preferences().setInteger(CalendarPreferences::dayListHeightKey, points);
}

void CalendarScreen::select(const QDateTime &date)
{
    setSelectedDate(date);
}

void CalendarScreen::openDay(const QDateTime &date)
{
    // An invalid date leaves the selection unchanged, but the mode still switches.
    setSelectedDate(date);
    setMode(Mode::Day);
}

void CalendarScreen::openMonth(const QDateTime &date)
{
    setSelectedDate(date);
    setMode(Mode::Month);
}

void CalendarScreen::edit(const QString &eventId)
{
    if (!store())
        return;
    if (const auto event = findEvent(*store(), eventId))
        edit(*event);
}

void CalendarScreen::edit(const CalendarEvent &event)
{
    // Reopening an equal event emits nothing.
    if (m_editingEvent == event)
        return;
    m_editingEvent = event;
    emit editingEventChanged();
}

void CalendarScreen::requestNewEvent()
{
    // A fresh id each time makes every request differ, even for the same day, so newDayChanged
    // always reports a new request.
    m_newDay = NewDay{Uuid::create(), m_selected};
    emit newDayChanged();
}

void CalendarScreen::step(int n)
{
    // The mode decides the unit, and a negative n steps back.
    const Calendar cal = calendar();
    switch (m_mode) {
    case Mode::Day: setSelected(cal.addDays(m_selected, n)); break;
    case Mode::Week: setSelected(cal.addWeeks(m_selected, n)); break;
    case Mode::Month: setSelected(cal.addMonths(m_selected, n)); break;
    case Mode::Year: setSelected(cal.addYears(m_selected, n)); break;
    }
}

void CalendarScreen::goToToday()
{
    setSelected(Clock::shared().now());
}

void CalendarScreen::moveSelection(int days)
{
    setSelected(calendar().addDays(m_selected, days));
}

void CalendarScreen::clearEditingEvent()
{
    // Clearing emits only when an editor was open.
    if (!m_editingEvent)
        return;
    m_editingEvent.reset();
    emit editingEventChanged();
}

void CalendarScreen::clearNewDay()
{
    if (!m_newDay)
        return;
    m_newDay.reset();
    emit newDayChanged();
}

bool CalendarScreen::chooseModeByKey(int key, int modifiers)
{
    // This relies on Qt's digit key codes being consecutive. For example, Ctrl+3 gives index 2,
    // which is Month. The modifiers must be Control alone.
    const int index = key - Qt::Key_1;
    if (modifiers != Qt::ControlModifier || index < 0 || index >= allModes().size())
        return false;
    setModeIndex(index);
    return true;
}

bool CalendarScreen::handleKey(int key, int modifiers)
{
    // The keypad flag is ignored, so keypad Page Up and Page Down count as plain keys.
    const int mods = modifiers & ~Qt::KeypadModifier;
    const bool plain = mods == Qt::NoModifier;
    const bool control = mods == Qt::ControlModifier;
    // "?" is Shift+/ on most layouts; the Shift that makes it does not count.
    const bool controlQuestion = (mods & ~Qt::ShiftModifier) == Qt::ControlModifier
            && (key == Qt::Key_Question || (key == Qt::Key_Slash && (mods & Qt::ShiftModifier)));
    // Mode keys are checked first, with the modifiers as received.
    if (chooseModeByKey(key, modifiers))
        return true;
    if (plain && (key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
        step(key == Qt::Key_PageUp ? -1 : 1);
        return true;
    }
    // T works with or without Ctrl.
    if ((plain || control) && key == Qt::Key_T) {
        goToToday();
        return true;
    }
    if (control && key == Qt::Key_N) {
        requestNewEvent();
        return true;
    }
    if (control && key == Qt::Key_Q) {
        emit quitRequested();
        return true;
    }
    if ((plain && key == Qt::Key_F1) || controlQuestion) {
        emit shortcutsRequested();
        return true;
    }
    return false;
}

QString CalendarScreen::stepName(int direction) const
{
    // By mode, in the order of Mode: the names of the previous and the next step.
    static const char *const kNames[][2] = {
            {QT_TR_NOOP("Previous day"), QT_TR_NOOP("Next day")},
            {QT_TR_NOOP("Previous week"), QT_TR_NOOP("Next week")},
            {QT_TR_NOOP("Previous month"), QT_TR_NOOP("Next month")},
            {QT_TR_NOOP("Previous year"), QT_TR_NOOP("Next year")},
    };
    // The rows follow Mode's order, so int(m_mode) picks the row. A direction of 0 or less gives
    // the previous name. The names were only marked for extraction, and tr translates them here in
    // this class's context.
    return tr(kNames[int(m_mode)][direction > 0 ? 1 : 0]);
}

QStringList CalendarScreen::modeToolTips() const
{
    QStringList tips;
    for (int i = 0; i < allModes().size(); ++i)
        //: A display mode's tooltip: %1 is the mode ("Month"), %2 its shortcut ("Ctrl+3").
        tips.append(tr("%1 (%2)").arg(modeDisplayName(allModes().at(i)), modeShortcut(i)));
    return tips;
}

// The list is built fresh on each call. The property is CONSTANT, so QML reads it once.
QVariantList CalendarScreen::shortcuts()
{
    const auto entry = [](const QString &keys, const QString &action) {
        return QVariantMap{{QStringLiteral("keys"), keys}, {QStringLiteral("action"), action}};
    };
    QVariantList list;
    for (int i = 0; i < allModes().size(); ++i)
        //: A line of the shortcuts window: %1 is a display mode ("Month").
        list << entry(QStringLiteral("Ctrl+%1").arg(i + 1), tr("%1 view").arg(modeDisplayName(allModes().at(i))));
    // The keys' names are translated too (keyboards label them in the user's language); the
    // modifier names (Ctrl, Alt, Shift) stay as written.
    //: Keys of the shortcuts window.
    list << entry(tr("Page Up"), tr("Previous day, week, month or year"))
         << entry(tr("Page Down"), tr("Next day, week, month or year"))
         << entry(tr("T or Ctrl+T"), tr("Today"))
         << entry(QStringLiteral("Ctrl+N"), tr("New event on the selected day"))
         << entry(tr("Arrow keys"), tr("Move the selected day in the month grid"))
         << entry(tr("Left, Right"), tr("Previous and next day in Day view"))
         << entry(tr("Return"), tr("Open the selected day, or the focused event"))
         << entry(tr("Space or Return"), tr("Press the focused button"))
         //: The Delete key.
         << entry(tr("Delete"), tr("Delete the focused event (it asks first where undo cannot bring it back)"))
         << entry(tr("Alt+Arrow keys"), tr("Move the focused event by 15 minutes or a day (a week up or down in the month)"))
         << entry(tr("Alt+Shift+Up, Down"), tr("Change the focused event's end"))
         << entry(QStringLiteral("Ctrl+Z, Ctrl+Shift+Z"), tr("Undo and redo the last change"))
         << entry(QStringLiteral("Tab, Shift+Tab"), tr("Move between controls and events"))
         << entry(tr("Escape"), tr("Close the editor or a dialog, or cancel a drag"))
         << entry(QStringLiteral("Ctrl+F"), tr("Find events; Up, Down and Return open one"))
         << entry(QStringLiteral("Ctrl+O"), tr("Import a calendar file")) // handled by the main view
         << entry(QStringLiteral("F9"), tr("Show or hide the menu")) // handled by the main view
         << entry(tr("F1 or Ctrl+?"), tr("Show this list of shortcuts"))
         << entry(QStringLiteral("Ctrl+Q"), tr("Quit Dayloom"));
    return list;
}

QString CalendarScreen::modeShortcut(int index) const
{
    if (index < 0 || index >= allModes().size())
        return {};
    // Index 2 gives "Ctrl+3". An index outside the modes gives an empty string.
    return QStringLiteral("Ctrl+%1").arg(index + 1);
}
