#pragma once

#include "calendardata.h"
#include "eventsummarymodel.h"
#include "monthgrid.h"
#include "rowlistmodel.h"

#include <QDateTime>
#include <QtQml/qqmlregistration.h>

#include "eventstore.h"

// The day cells of the month grid, row by row, for QML. Every change of the store's events, of
// a show setting, of the selected day or of the room in a cell refreshes the cells in place.
// With `singleWeek` the grid is the week view's: one row, the week of the selected date, and no
// day is greyed as outside the month. The cells share the grid's height below its weekday header.
// A cell's `events` is a list model of its chips, updated in place while the cell keeps its
// events, so a changed event redraws one chip.
//   MonthGridModel { store: screen.store; selectedDate: screen.selectedDate
//                    gridHeight: grid.height; headerHeight: header.height }
class MonthGridModel : public RowListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(EventStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QDateTime selectedDate READ selectedDate WRITE setSelectedDate NOTIFY selectedDateChanged)
    Q_PROPERTY(int maxItems READ maxItems WRITE setMaxItems NOTIFY maxItemsChanged)
    Q_PROPERTY(bool singleWeek READ singleWeek WRITE setSingleWeek NOTIFY singleWeekChanged)
    Q_PROPERTY(double gridHeight READ gridHeight WRITE setGridHeight NOTIFY metricsChanged)
    Q_PROPERTY(double headerHeight READ headerHeight WRITE setHeaderHeight NOTIFY metricsChanged)
    Q_PROPERTY(double cellHeight READ cellHeight NOTIFY metricsChanged)
    Q_PROPERTY(double labelHeight READ labelHeight NOTIFY metricsChanged)
    Q_PROPERTY(double chipHeight READ chipHeight WRITE setChipHeight NOTIFY metricsChanged)
    Q_PROPERTY(double moreLineHeight READ moreLineHeight WRITE setMoreLineHeight NOTIFY metricsChanged)
    Q_PROPERTY(double labelTextHeight READ labelTextHeight WRITE setLabelTextHeight NOTIFY metricsChanged)
    Q_PROPERTY(double chipSpacing READ chipSpacing WRITE setChipSpacing NOTIFY metricsChanged)
    Q_PROPERTY(int rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(QStringList weekdaySymbols READ weekdaySymbols NOTIFY storeChanged)
    // The row of the selected day's cell, -1 while no cell shows it.
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)

public:
    enum Role {
        DateRole = Qt::UserRole + 1,
        LabelRole,
        LabelStyleRole,
        LabelColourRole,
        LabelFillRole,
        LabelSemiboldRole,
        HolidaysRole,
        EventsRole, // the cell's EventSummaryModel
        MoreTextRole,
        IsTodayRole,
        IsSelectedRole,
        InMonthRole,
        SpokenTextRole, // what a screen reader says for the cell
    };

    explicit MonthGridModel(QObject *parent = nullptr);

    EventStore *store() const { return m_watch.store(); }
    void setStore(EventStore *store);
    QDateTime selectedDate() const { return toQml(m_selected); }
    void setSelectedDate(const QDateTime &date);
    int maxItems() const { return m_maxItems; }
    void setMaxItems(int maxItems);
    bool singleWeek() const { return m_singleWeek; }
    void setSingleWeek(bool singleWeek);
    // The whole grid's height and its header's; unbounded until the view lays the grid out.
    double gridHeight() const { return m_gridHeight; }
    void setGridHeight(double height);
    double headerHeight() const { return m_headerHeight; }
    void setHeaderHeight(double height);
    // The height of every cell; the label and the chips share it.
    double cellHeight() const { return cellHeightIn(m_gridHeight, rows(), m_headerHeight); }
    double labelHeight() const { return dayLabelHeight(cellHeight(), m_metrics); }
    double chipHeight() const { return m_metrics.chipHeight; }
    void setChipHeight(double height);
    double moreLineHeight() const { return m_metrics.moreLineHeight; }
    void setMoreLineHeight(double height);
    double labelTextHeight() const { return m_metrics.labelTextHeight; }
    void setLabelTextHeight(double height);
    double chipSpacing() const { return m_metrics.spacing; }
    void setChipSpacing(double spacing);

    int rows() const { return int(m_cells.size() / 7); }
    int selectedIndex() const { return m_selectedIndex; }
    // Upper-case short weekday symbols starting at the calendar's first weekday (SUN … SAT).
    QStringList weekdaySymbols() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void storeChanged();
    void selectedDateChanged();
    void maxItemsChanged();
    void singleWeekChanged();
    void metricsChanged();
    void rowsChanged();
    void selectedIndexChanged();

private:
    struct Cell
    {
        Instant date;
        QString label;
        DayLabelStyle style = DayLabelStyle::InMonth;
        QStringList holidays;
        QString more;
        QString spoken;
        bool isToday = false;
        bool isSelected = false;
        bool inMonth = false;

        bool operator==(const Cell &) const = default;
    };

    void refresh();
    // The cell of `day` and the summaries of its event chips.
    Cell cellFor(Instant day, Instant today, double cellHeight, QVariantList &events) const;
    void setMetric(double &metric, double value);

    StoreWatch m_watch;
    Instant m_selected;
    int m_maxItems = 3;
    bool m_singleWeek = false;
    double m_gridHeight = 1e9;
    double m_headerHeight = 0;
    ChipMetrics m_metrics;
    QList<Cell> m_cells;
    int m_selectedIndex = -1;
    QList<EventSummaryModel *> m_events; // children, one per cell
};
