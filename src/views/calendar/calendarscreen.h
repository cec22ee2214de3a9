#pragma once

#include "calendardata.h"
#include "calendarmode.h"
#include "monthgrid.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "eventstore.h"

// A request to create an event on a day; every request is new, even for the same day.
struct NewDay
{
    QString id;
    Instant date;

    bool operator==(const NewDay &) const = default;
};

// Which columns the calendar screen shows at a given width.
struct ScreenLayout
{
    bool sidePanelsShown = false;
    double rowWidth = 0;    // the centred row holding the panels and the centre column
    double centreWidth = 0; // the centre column

    static constexpr double panelsMinimumWidth = 1150;
    static constexpr double centreMaximumWidth = 1100;
    static constexpr double rowMaximumWidth = 1700;
    static constexpr double leftPanelWidth = 230;
    static constexpr double rightPanelWidth = 260;
    static constexpr double spacing = 24;

    static ScreenLayout forWidth(double width, bool showSidePanels);
    bool operator==(const ScreenLayout &) const = default;
};

// The state of the calendar screen and the operations its controls and grids call: the mode,
// the selected day, the open editor and the pending new-event request, the navigation title and
// the layout. Nothing here is persisted; a new screen starts in Month mode on today.
//   CalendarScreen { id: screen; store: AppRoot.eventStore; viewWidth: root.width }
class CalendarScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(EventStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(int mode READ modeIndex WRITE setModeIndex NOTIFY modeChanged)
    Q_PROPERTY(QString modeLabel READ currentModeLabel NOTIFY modeChanged)
    // The names of the step buttons by what they do: "Previous month", "Next month".
    Q_PROPERTY(QString previousStepName READ previousStepName NOTIFY modeChanged)
    Q_PROPERTY(QString nextStepName READ nextStepName NOTIFY modeChanged)
    Q_PROPERTY(QStringList modeLabels READ modeLabels CONSTANT)
    // "Month (Ctrl+3)": what each segment of the mode picker does, for its tooltip.
    Q_PROPERTY(QStringList modeToolTips READ modeToolTips CONSTANT)
    // The keyboard shortcuts of the screen, for the shortcuts window: { keys, action }.
    Q_PROPERTY(QVariantList shortcuts READ shortcuts CONSTANT)
    Q_PROPERTY(bool showsTimeline READ showsTimeline NOTIFY modeChanged)
    Q_PROPERTY(bool showsPhotoBar READ showsPhotoBar NOTIFY modeChanged)
    Q_PROPERTY(bool showsDayList READ showsDayList NOTIFY modeChanged)
    Q_PROPERTY(bool showsWeekGrid READ showsWeekGrid NOTIFY modeChanged)
    Q_PROPERTY(bool showsWeekHours READ showsWeekHours NOTIFY modeChanged)
    // Week mode's choice between hours and day cells (the "Hours / Days" switch), remembered.
    Q_PROPERTY(bool weekShowsHours READ weekShowsHours WRITE setWeekShowsHours NOTIFY modeChanged)
    Q_PROPERTY(bool showsMonthGrid READ showsMonthGrid NOTIFY modeChanged)
    Q_PROPERTY(bool showsYearGrid READ showsYearGrid NOTIFY modeChanged)
    Q_PROPERTY(QDateTime selectedDate READ selectedDate WRITE setSelectedDate NOTIFY selectedDateChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString titleYear READ titleYear NOTIFY titleChanged)
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY editingEventChanged)
    Q_PROPERTY(QString editingEventId READ editingEventId NOTIFY editingEventChanged)
    Q_PROPERTY(QDateTime editingEventStart READ editingEventStart NOTIFY editingEventChanged)
    Q_PROPERTY(bool hasNewDay READ hasNewDay NOTIFY newDayChanged)
    Q_PROPERTY(QString newDayId READ newDayId NOTIFY newDayChanged)
    Q_PROPERTY(QDateTime newDayDate READ newDayDate NOTIFY newDayChanged)
    Q_PROPERTY(bool showHolidays READ showHolidays NOTIFY showFlagsChanged)
    Q_PROPERTY(bool showSidePanels READ showSidePanels NOTIFY showFlagsChanged)
    Q_PROPERTY(bool showGoogle READ showGoogle NOTIFY showFlagsChanged)
    Q_PROPERTY(bool showLocal READ showLocal NOTIFY showFlagsChanged)
    Q_PROPERTY(double viewWidth READ viewWidth WRITE setViewWidth NOTIFY layoutChanged)
    Q_PROPERTY(bool sidePanelsShown READ sidePanelsShown NOTIFY layoutChanged)
    Q_PROPERTY(double rowWidth READ rowWidth NOTIFY layoutChanged)
    Q_PROPERTY(double centreWidth READ centreWidth NOTIFY layoutChanged)
    // The height under the navigation bar (with the photo bar's place, without the divider) and
    // the measured heights of the grid's lines; the photo bar, grid and day list share it.
    Q_PROPERTY(double bodyHeight READ bodyHeight WRITE setBodyHeight NOTIFY layoutChanged)
    Q_PROPERTY(double chipHeight READ chipHeight WRITE setChipHeight NOTIFY layoutChanged)
    Q_PROPERTY(double moreLineHeight READ moreLineHeight WRITE setMoreLineHeight NOTIFY layoutChanged)
    Q_PROPERTY(double dayLabelTextHeight READ dayLabelTextHeight WRITE setDayLabelTextHeight NOTIFY layoutChanged)
    Q_PROPERTY(double gridHeaderHeight READ gridHeaderHeight WRITE setGridHeaderHeight NOTIFY layoutChanged)
    Q_PROPERTY(double dayListMinimumHeight READ dayListMinimumHeight WRITE setDayListMinimumHeight NOTIFY layoutChanged)
    Q_PROPERTY(double dayListThreeRowsHeight READ dayListThreeRowsHeight WRITE setDayListThreeRowsHeight
                       NOTIFY layoutChanged)
    Q_PROPERTY(bool photoBarShown READ photoBarShown NOTIFY layoutChanged)
    // The photo bar's place (0 while hidden) and whether it shows its smaller tiles.
    Q_PROPERTY(double photoBarPlaceHeight READ photoBarPlaceHeight NOTIFY layoutChanged)
    Q_PROPERTY(bool photoBarCompact READ photoBarCompact NOTIFY layoutChanged)
    Q_PROPERTY(double gridHeight READ gridHeight NOTIFY layoutChanged)
    Q_PROPERTY(double dayListHeight READ dayListHeight NOTIFY layoutChanged)
    Q_PROPERTY(int gridMaxItems READ gridMaxItems NOTIFY modeChanged)

public:
    explicit CalendarScreen(QObject *parent = nullptr);

    EventStore *store() const { return m_watch.store(); }
    void setStore(EventStore *store);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    int modeIndex() const { return int(allModes().indexOf(m_mode)); }
    void setModeIndex(int index);
    QString currentModeLabel() const { return modeLabel(m_mode); }
    QString previousStepName() const { return stepName(-1); }
    QString nextStepName() const { return stepName(1); }
    // "Previous month" for -1, "Next month" for 1, by the mode.
    QString stepName(int direction) const;
    QStringList modeLabels() const;
    QStringList modeToolTips() const;
    static QVariantList shortcuts();
    // What the centre column holds in the current mode: the day timeline alone in Day mode;
    // otherwise the navigation bar and the mode's grid, with the photo bar in Month mode and
    // the selected day's event list under the week and month grids.
    bool showsTimeline() const { return m_mode == Mode::Day; }
    bool showsPhotoBar() const { return m_mode == Mode::Month; }
    // The week on the hour scale fills the column itself; the week's day cells and the month
    // have the selected day's list under them.
    bool showsDayList() const { return m_mode == Mode::Month || showsWeekGrid(); }
    bool showsWeekGrid() const { return m_mode == Mode::Week && !weekShowsHours(); }
    bool showsWeekHours() const { return m_mode == Mode::Week && weekShowsHours(); }
    bool weekShowsHours() const;
    void setWeekShowsHours(bool hours);
    bool showsMonthGrid() const { return m_mode == Mode::Month; }
    bool showsYearGrid() const { return m_mode == Mode::Year; }
    // The chip lines a cell of the mode's grid may fill: 3 in a month, 12 in a week.
    int gridMaxItems() const { return m_mode == Mode::Week ? 12 : 3; }

    double bodyHeight() const { return m_bodyHeight; }
    void setBodyHeight(double height);
    double chipHeight() const { return m_gridMetrics.chips.chipHeight; }
    void setChipHeight(double height);
    double moreLineHeight() const { return m_gridMetrics.chips.moreLineHeight; }
    void setMoreLineHeight(double height);
    double dayLabelTextHeight() const { return m_gridMetrics.chips.labelTextHeight; }
    void setDayLabelTextHeight(double height);
    double gridHeaderHeight() const { return m_gridMetrics.headerHeight; }
    void setGridHeaderHeight(double height);
    double dayListMinimumHeight() const { return m_gridMetrics.dayListMinimum; }
    void setDayListMinimumHeight(double height);
    double dayListThreeRowsHeight() const { return m_gridMetrics.dayListThreeRows; }
    void setDayListThreeRowsHeight(double height);
    GridSplit split() const;
    bool photoBarShown() const { return split().photoBarShown; }
    double photoBarPlaceHeight() const { return split().photoBarHeight; }
    bool photoBarCompact() const { return split().photoBarCompact; }
    double gridHeight() const { return split().gridHeight; }
    double dayListHeight() const { return split().dayListHeight; }
    // The day list's height chosen with the divider (remembered); until one is chosen 230, or
    // three rows when they need more.
    double dayListPreferredHeight() const;
    static constexpr double naturalDayListHeight = 230;
    static constexpr double photoBarHeight = 110; // 104 and 6 of padding below
    static constexpr double compactPhotoBarHeight = 44; // 38 and 6 of padding below

    Instant selected() const { return m_selected; }
    void setSelected(Instant date);
    QDateTime selectedDate() const { return toQml(m_selected); }
    void setSelectedDate(const QDateTime &date);

    // The navigation bar's title: the month name (or the year in Year mode) and, after it in
    // regular weight, one space and the year (empty in Year mode).
    QString title() const;
    QString titleYear() const;

    const std::optional<CalendarEvent> &editingEvent() const { return m_editingEvent; }
    bool isEditing() const { return m_editingEvent.has_value(); }
    QString editingEventId() const { return m_editingEvent ? m_editingEvent->id : QString(); }
    QDateTime editingEventStart() const;
    const std::optional<NewDay> &newDay() const { return m_newDay; }
    bool hasNewDay() const { return m_newDay.has_value(); }
    QString newDayId() const { return m_newDay ? m_newDay->id : QString(); }
    QDateTime newDayDate() const;

    bool showHolidays() const { return flag(CalendarPreferences::showHolidaysKey); }
    bool showSidePanels() const { return flag(CalendarPreferences::showSidePanelsKey); }
    bool showGoogle() const { return flag(CalendarPreferences::showGoogleEventsKey); }
    bool showLocal() const { return flag(CalendarPreferences::showLocalEventsKey); }

    double viewWidth() const { return m_viewWidth; }
    void setViewWidth(double width);
    ScreenLayout layout() const { return ScreenLayout::forWidth(m_viewWidth, showSidePanels()); }
    bool sidePanelsShown() const { return layout().sidePanelsShown; }
    double rowWidth() const { return layout().rowWidth; }
    double centreWidth() const { return layout().centreWidth; }

    Q_INVOKABLE void select(const QDateTime &date);
    Q_INVOKABLE void openDay(const QDateTime &date);
    Q_INVOKABLE void openMonth(const QDateTime &date);
    // Opens the editor for the stored event with this id; an unknown id does nothing.
    Q_INVOKABLE void edit(const QString &eventId);
    void edit(const CalendarEvent &event);
    Q_INVOKABLE void requestNewEvent();
    // Deletes one stored event (the Delete key's answer); false when it stays.
    Q_INVOKABLE bool deleteEvent(const QString &eventId) { return store() && removeEvent(*store(), eventId); }
    // Moves the selected date by n units of the current mode.
    Q_INVOKABLE void step(int n);
    Q_INVOKABLE void goToToday();
    // The divider between the grid and the day list was dragged so that the list would be
    // `height` high; the choice is remembered.
    Q_INVOKABLE void chooseDayListHeight(double height);
    // Moves the selected day by a number of days, for the arrow keys.
    Q_INVOKABLE void moveSelection(int days);
    // The editor sheet closed: forget what opened it.
    Q_INVOKABLE void clearEditingEvent();
    Q_INVOKABLE void clearNewDay();
    // "Ctrl+3" for Month: the keyboard shortcut of the mode at `index`.
    Q_INVOKABLE QString modeShortcut(int index) const;
    // Chooses the mode of a pressed Ctrl+1 … Ctrl+4; false for any other key.
    Q_INVOKABLE bool chooseModeByKey(int key, int modifiers);
    // Acts on a key that no focused control took: Ctrl+1 … Ctrl+4, Page Up and Page Down (the
    // previous and next period), T or Ctrl+T (today), Ctrl+N (a new event on the selected
    // day), Ctrl+Q (quitRequested) and F1 or Ctrl+? (shortcutsRequested). False for other keys.
    Q_INVOKABLE bool handleKey(int key, int modifiers);

signals:
    void storeChanged();
    void modeChanged();
    void selectedDateChanged();
    void titleChanged();
    void editingEventChanged();
    void newDayChanged();
    void showFlagsChanged();
    void layoutChanged();
    void quitRequested();
    void shortcutsRequested();

private:
    Calendar calendar() const;
    bool flag(const QString &key) const;
    void onPreferenceChanged(const QString &key);

    StoreWatch m_watch;
    QMetaObject::Connection m_preferenceConnection;
    QMetaObject::Connection m_calendarConnection;
    Mode m_mode = Mode::Month;
    Instant m_selected;
    std::optional<CalendarEvent> m_editingEvent;
    std::optional<NewDay> m_newDay;
    void setMetric(double &metric, double value);

    double m_viewWidth = 0;
    double m_bodyHeight = 0;
    GridMetrics m_gridMetrics;
};
