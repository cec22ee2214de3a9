/*
 * Keeps a date picker's value and optional lower bound as instants, shows them as local dates and
 * times through a Calendar, and lays out the shown month as 42 day cells. User choices all go
 * through choose(): it clamps to the minimum, assigns through setValue, which moves the page to
 * the value's month, and then emits edited(). The constructor chains the basic signals onto
 * textChanged, timeChanged and daysChanged, so QML refreshes every derived property from one emit.
 */
#include "datepickermodel.h"

#include "clock.h"

#include <QRegularExpression>

namespace {

// Six rows of seven days. A 31-day month whose 1st falls in the last column needs 1 + 28 + 2 days,
// which is six rows.
constexpr int kShownDays = 42;

std::optional<Instant> instantOf(const QDateTime &dateTime)
{
    // An invalid QDateTime becomes no instant, which clears the value or the bound.
    if (!dateTime.isValid())
        return std::nullopt;
    return Instant::fromDateTime(dateTime);
}

// The locale's long date without the weekday and with abbreviated month names:
// "MMM d, yyyy" in the United States, "d. MMM yyyy" in Germany.
QString mediumDateFormat(const QLocale &locale)
{
    QString format = locale.dateFormat(QLocale::LongFormat);
    // Takes out the weekday token with its separators: before it at the end, after it at the
    // start, or bare in the middle. For example "dddd, MMMM d, yyyy" becomes "MMMM d, yyyy" and
    // then "MMM d, yyyy".
    static const QRegularExpression weekday(QStringLiteral("^dddd[,\\s]*|[,\\s]*dddd$|dddd"));
    format.remove(weekday);
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    // Drops spaces left behind when the weekday stood in the middle.
    return format.trimmed();
}

}

DatePickerModel::DatePickerModel(QObject *parent)
    : QObject(parent), m_calendar(Calendar::current())
{
    // Sets the first page before the signal chains below are connected.
    showMonthOfValue();
    // Signal-to-signal links: text depends on the value and on includesTime, and hour and minute
    // depend on the value.
    connect(this, &DatePickerModel::valueChanged, this, &DatePickerModel::textChanged);
    connect(this, &DatePickerModel::includesTimeChanged, this, &DatePickerModel::textChanged);
    connect(this, &DatePickerModel::valueChanged, this, &DatePickerModel::timeChanged);
    // The cells show the page, the selected day and the days the bound rules out.
    connect(this, &DatePickerModel::pageChanged, this, &DatePickerModel::daysChanged);
    connect(this, &DatePickerModel::valueChanged, this, &DatePickerModel::daysChanged);
    connect(this, &DatePickerModel::minimumChanged, this, &DatePickerModel::daysChanged);
}

void DatePickerModel::setCalendar(const Calendar &calendar)
{
    m_calendar = calendar;
    // The same instant can fall on another local day under a new calendar. So the page is
    // re-aimed, and valueChanged refreshes every text even though m_value is untouched.
    showMonthOfValue();
    emit valueChanged();
}

QDateTime DatePickerModel::value() const
{
    // Converted into the calendar's local time on each read. With no value the result is an
    // invalid QDateTime.
    return m_value ? m_calendar.localDateTime(*m_value) : QDateTime();
}

void DatePickerModel::setValue(const QDateTime &value)
{
    const std::optional<Instant> instant = instantOf(value);
    // Equal instants, including both empty, are no change and emit nothing.
    if (instant == m_value)
        return;
    m_value = instant;
    // Clearing the value leaves the page where it was.
    if (m_value)
        showMonthOf(valueDate());
    emit valueChanged();
}

QDateTime DatePickerModel::minimum() const
{
    return m_minimum ? m_calendar.localDateTime(*m_minimum) : QDateTime();
}

void DatePickerModel::setMinimum(const QDateTime &minimum)
{
    const std::optional<Instant> instant = instantOf(minimum);
    if (instant == m_minimum)
        return;
    m_minimum = instant;
    emit minimumChanged();
}

void DatePickerModel::setIncludesTime(bool includesTime)
{
    if (m_includesTime == includesTime)
        return;
    m_includesTime = includesTime;
    emit includesTimeChanged();
}

QString DatePickerModel::dateText() const
{
    return m_value ? m_calendar.locale().toString(valueDate(), mediumDateFormat(m_calendar.locale())) : QString();
}

QString DatePickerModel::timeText() const
{
    return m_value ? m_calendar.formatTime(*m_value, QLocale::ShortFormat) : QString();
}

QString DatePickerModel::text() const
{
    // With no value, dateText() is empty, so the text is empty whatever includesTime says.
    if (!m_includesTime || !m_value)
        return dateText();
    return dateText() + QStringLiteral(", ") + timeText();
}

int DatePickerModel::hour() const
{
    return valueTime().hour();
}

int DatePickerModel::minute() const
{
    return valueTime().minute();
}

QString DatePickerModel::monthTitle() const
{
    return m_calendar.locale().standaloneMonthName(m_page.month(), QLocale::LongFormat) + QLatin1Char(' ')
            + QString::number(m_page.year());
}

QStringList DatePickerModel::weekdayLabels() const
{
    QStringList labels;
    for (int i = 0; i < 7; ++i) {
        // Calendar weekdays run 1 (Sunday) to 7; Qt's run 1 (Monday) to 7 (Sunday).
        const int weekday = (m_calendar.firstWeekday() - 1 + i) % 7 + 1;
        const int qtDay = weekday == 1 ? 7 : weekday - 1;
        labels << m_calendar.locale().standaloneDayName(qtDay, QLocale::NarrowFormat);
    }
    return labels;
}

QDate DatePickerModel::firstShownDate() const
{
    // Days back from the 1st to the start of its week. Example: the 1st is a Wednesday (4) and
    // weeks start on Sunday (1), so (4 - 1 + 7) % 7 = 3 and the grid starts three days earlier.
    const int back = (Calendar::weekdayOf(m_page) - m_calendar.firstWeekday() + 7) % 7;
    return m_page.addDays(-back);
}

QVariantList DatePickerModel::days() const
{
    const QDate first = firstShownDate();
    // Today is read from the shared clock on each call.
    const QDate today = m_calendar.dateOf(Clock::shared().now());
    const QDate lowest = minimumDate();
    const QDate selected = valueDate();
    QVariantList cells;
    cells.reserve(kShownDays);
    for (int i = 0; i < kShownDays; ++i) {
        const QDate date = first.addDays(i);
        // enabled compares dates only, so the minimum's own day stays selectable whatever its time
        // is. choose() then lifts the time up to the minimum.
        cells << QVariantMap{
            {QStringLiteral("day"), date.day()},
            {QStringLiteral("inMonth"), date.month() == m_page.month()},
            {QStringLiteral("enabled"), !lowest.isValid() || date >= lowest},
            {QStringLiteral("selected"), date == selected},
            {QStringLiteral("today"), date == today},
        };
    }
    return cells;
}

bool DatePickerModel::canShowPreviousMonth() const
{
    const QDate lowest = minimumDate();
    // The earlier month may show while the day before the page's 1st is not below the bound.
    // Example: with a minimum of 15 March and an April page, 31 March qualifies; on the March
    // page, the last day of February does not.
    return !lowest.isValid() || m_page.addDays(-1) >= lowest;
}

void DatePickerModel::showPreviousMonth()
{
    if (canShowPreviousMonth())
        showMonthOf(m_page.addMonths(-1));
}

void DatePickerModel::showNextMonth()
{
    // There is no upper bound, so this always moves on a month.
    showMonthOf(m_page.addMonths(1));
}

void DatePickerModel::showMonthOfValue()
{
    showMonthOf(m_value ? valueDate() : m_calendar.dateOf(Clock::shared().now()));
}

void DatePickerModel::selectDay(int index)
{
    // Indexes outside the 42 cells are ignored.
    if (index < 0 || index >= kShownDays)
        return;
    // Cell 0 is firstShownDate(), so cells from the neighbouring months select those days. The
    // value's time of day is kept, or midnight while there is none.
    choose(firstShownDate().addDays(index), valueTime());
}

void DatePickerModel::moveSelection(int days)
{
    // With no value, the move counts from today.
    const QDate from = m_value ? valueDate() : m_calendar.dateOf(Clock::shared().now());
    choose(from.addDays(days), valueTime());
}

void DatePickerModel::chooseHour(int hour)
{
    if (hour < 0 || hour > 23)
        return;
    // With no value, the hour lands on the 1st of the shown month, with minute() as 0.
    choose(m_value ? valueDate() : m_page, QTime(hour, minute()));
}

void DatePickerModel::chooseMinute(int minute)
{
    if (minute < 0 || minute > 59)
        return;
    choose(m_value ? valueDate() : m_page, QTime(hour(), minute));
}

QString DatePickerModel::hourText(int hour) const
{
    const bool twelveHour = Calendar::usesTwelveHourClock(m_calendar.locale());
    const QString pattern = twelveHour ? QStringLiteral("h AP") : QStringLiteral("HH");
    return m_calendar.locale().toString(QTime(hour, 0), pattern);
}

int DatePickerModel::hourFromText(const QString &text, int currentHour) const
{
    // One or two digits, then at most one non-space marker. "2 p.m." gives 2 and "p.m.", which
    // becomes "pm" once lowered and with its dots removed.
    static const QRegularExpression typed(QStringLiteral("^\\s*(\\d{1,2})\\s*(\\S*)\\s*$"));
    const QRegularExpressionMatch match = typed.match(text);
    if (!match.hasMatch())
        return -1;
    const int number = match.captured(1).toInt();
    const QString marker = match.captured(2).toLower().remove(QLatin1Char('.'));
    const QLocale &locale = m_calendar.locale();
    const auto names = [&](const QString &localeText, QChar letter) {
        const QString name = localeText.toLower().remove(QLatin1Char('.'));
        // A marker counts when it is the locale's AM/PM text, its bare letter, or the letter plus
        // "m". For example "2p" matches through the letter.
        return !marker.isEmpty() && (marker == name || marker == letter || marker == QString(letter) + u'm');
    };
    const bool am = names(locale.amText(), u'a');
    // AM is tested first, so a marker that would match both counts as AM.
    const bool pm = !am && names(locale.pmText(), u'p');
    if (!marker.isEmpty() && !am && !pm)
        return -1;
    if (am || pm) {
        if (number < 1 || number > 12)
            return -1;
        // Example: "12 AM" gives 12 % 12 = 0, "12 PM" gives 0 + 12 = 12, and "2 PM" gives 14.
        return number % 12 + (pm ? 12 : 0);
    }
    if (number > 23)
        return -1;
    // In a 12-hour locale a bare 1 to 12 stays in the half of the day shown.
    if (Calendar::usesTwelveHourClock(locale) && number >= 1 && number <= 12)
        return number % 12 + (currentHour >= 12 ? 12 : 0);
    // 0 and 13 to 23 are taken as typed, and so is every hour in a 24-hour locale.
    return number;
}

QString DatePickerModel::minuteText(int minute) const
{
    // Always two digits: 5 becomes "05".
    return QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0'));
}

QDate DatePickerModel::minimumDate() const
{
    return m_minimum ? m_calendar.dateOf(*m_minimum) : QDate();
}

QDate DatePickerModel::valueDate() const
{
    return m_value ? m_calendar.dateOf(*m_value) : QDate();
}

QTime DatePickerModel::valueTime() const
{
    return m_value ? m_calendar.timeOf(*m_value) : QTime(0, 0);
}

Instant DatePickerModel::clamped(Instant t) const
{
    return m_minimum && t < *m_minimum ? *m_minimum : t;
}

void DatePickerModel::choose(QDate date, QTime time)
{
    if (!date.isValid())
        return;
    const Instant chosen = clamped(m_calendar.instantAt(date, time));
    // The clamped result can equal the current value, for example a time before the minimum pulled
    // back to it. No valueChanged follows then, so timeChanged alone makes the controls re-read
    // hour and minute.
    if (m_value == chosen) {
        emit timeChanged();
        return;
    }
    // Goes through setValue, so the page follows and the signal chain fires. edited() comes only
    // after a real change.
    setValue(m_calendar.localDateTime(chosen));
    emit edited();
}

void DatePickerModel::showMonthOf(QDate date)
{
    const QDate first(date.year(), date.month(), 1);
    // The same month emits nothing.
    if (first == m_page)
        return;
    m_page = first;
    emit pageChanged();
}
