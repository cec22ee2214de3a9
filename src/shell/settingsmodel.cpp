/*
 * Gathers the settings screen's state from the stores it is given and passes on their change
 * signals as this model's own section signals. Each store setter drops the old store's
 * connections, wires the new one, then emits storesChanged and the matching section signal so
 * bound values are read again. A localChanged, including one relayed from googleChanged, also
 * rebuilds the local calendar rows. Reminder and notification work runs as coroutines that nobody
 * awaits, so they check a QPointer to this model after each await. The Google client and the
 * notification center fall back to the shared instances unless others are set.
 */
#include "settingsmodel.h"

#include "googlesignin.h"
#include "notificationcenter.h"
#include "notificationscheduler.h"
#include "preferences.h"
#include "reminderchoices.h"

namespace {

// The minutes of each default-reminder choice, "None" first.
QList<int> reminderMinutes()
{
    // The leading 0 matches the "None" label of reminderChoices, so both lists share indexes; for
    // example, choices of 10 and 30 minutes give {0, 10, 30}.
    QList<int> minutes{0};
    for (const ReminderChoice &choice : kReminderChoices)
        minutes.append(choice.minutes);
    return minutes;
}

} // namespace

SettingsModel::SettingsModel(QObject *parent) : QObject(parent)
{
    // Connected in the constructor, so it runs before any receiver connected later and the row
    // model is already rebuilt when they react.
    connect(this, &SettingsModel::localChanged, this, &SettingsModel::updateLocalCalendars);
    // The first choice of "Save new events to" is named for the Google sign-in.
    connect(this, &SettingsModel::googleChanged, this, &SettingsModel::localChanged);
    // Called with null so that currentUserChanged of the shared client is connected from the
    // start; a later call with a test's client replaces that connection.
    setGoogleClient(nullptr);
}

SettingsModel::~SettingsModel() = default;

// ---- stores

void SettingsModel::setUserStore(UserStore *store)
{
    // Returning early on the same store avoids a second profileChanged connection and needless
    // signals.
    if (m_userStore == store)
        return;
    if (m_userStore)
        disconnect(m_userStore, nullptr, this, nullptr);
    m_userStore = store;
    if (store)
        connect(store, &UserStore::profileChanged, this, &SettingsModel::accountChanged);
    // Both signals are emitted because the store property and the account fields change together.
    emit storesChanged();
    emit accountChanged();
}

void SettingsModel::setEventStore(EventStore *store)
{
    if (m_eventStore == store)
        return;
    if (m_eventStore)
        disconnect(m_eventStore, nullptr, this, nullptr);
    // The preferences lambda hangs on the Preferences object rather than the store, so the
    // store-wide disconnect above leaves it in place; the saved handle removes it.
    disconnect(m_preferencesConnection);
    m_eventStore = store;
    if (store) {
        connect(store, &EventStore::isSyncingChanged, this, &SettingsModel::googleChanged);
        connect(store, &EventStore::lastSyncErrorChanged, this, &SettingsModel::googleChanged);
        m_preferencesConnection = connect(&store->preferences(), &Preferences::valueChanged, this,
                                          [this](const QString &key) {
                                              // Only the three keys this model reads raise
                                              // preferencesChanged; changes to any other key are
                                              // ignored.
                                              if (key == showHolidaysKey || key == showSidePanelsKey
                                                  || key == defaultReminderKey)
                                                  emit preferencesChanged();
                                          });
    }
    emit storesChanged();
    emit googleChanged();
    emit preferencesChanged();
}

void SettingsModel::setLocalCalendarSync(LocalCalendarSync *bridge)
{
    if (m_localCalendarSync == bridge)
        return;
    if (m_localCalendarSync)
        disconnect(m_localCalendarSync, nullptr, this, nullptr);
    m_localCalendarSync = bridge;
    if (bridge) {
        // Each listed bridge signal becomes localChanged, which through the constructor's
        // connection also refreshes the calendar rows.
        for (auto signal : {&LocalCalendarSync::hasAccessChanged, &LocalCalendarSync::isDeniedChanged,
                            &LocalCalendarSync::calendarsChanged, &LocalCalendarSync::lastErrorChanged,
                            &LocalCalendarSync::isEnabledChanged, &LocalCalendarSync::chosenIDsChanged,
                            &LocalCalendarSync::newEventCalendarIDChanged, &LocalCalendarSync::unreadableFilesChanged})
            connect(bridge, signal, this, &SettingsModel::localChanged);
    }
    emit storesChanged();
    emit localChanged();
}

void SettingsModel::setCalendarAccess(CalendarAccessPrompt *prompt)
{
    if (m_access == prompt)
        return;
    if (m_access)
        disconnect(m_access, nullptr, this, nullptr);
    m_access = prompt;
    if (prompt)
        connect(prompt, &CalendarAccessPrompt::folderExistsChanged, this, &SettingsModel::localChanged);
    emit storesChanged();
    emit localChanged();
}

void SettingsModel::setGoogleClient(GoogleSignInClient *client)
{
    // The old connection may be to the shared client, so it is removed before the new client, or
    // the shared one when null, is connected.
    disconnect(m_googleConnection);
    m_google = client;
    m_googleConnection = connect(&googleClient(), &GoogleSignInClient::currentUserChanged, this,
                                 &SettingsModel::googleChanged);
    emit googleChanged();
}

GoogleSignInClient &SettingsModel::googleClient() const
{
    return m_google ? *m_google : GoogleSignInClient::shared();
}

NotificationCenter &SettingsModel::notificationCenter() const
{
    return m_center ? *m_center : NotificationCenter::shared();
}

Preferences *SettingsModel::preferences() const
{
    return m_eventStore ? &m_eventStore->preferences() : nullptr;
}

// ---- account and Google

QString SettingsModel::accountName() const
{
    const QString name = m_userStore ? m_userStore->profile().name : QString();
    // An absent or whitespace-only name gives UserStore::defaultName; for example, "  " shows the
    // default name.
    return name.trimmed().isEmpty() ? UserStore::defaultName : name;
}

QString SettingsModel::accountEmail() const
{
    return m_userStore ? m_userStore->profile().email : QString();
}

bool SettingsModel::googleConnected() const
{
    return googleClient().hasSignedInUser();
}

void SettingsModel::syncNow()
{
    if (!canSyncNow())
        return;
    // The store is passed in as a parameter, so the coroutine frame holds its own QPointer and
    // skips the sync if the store is gone. The returned task is dropped.
    [](QPointer<EventStore> store) -> QCoro::Task<> {
        if (store)
            co_await store->sync();
    }(m_eventStore);
}

// ---- calendars on this computer

SettingsModel::LocalState SettingsModel::localState() const
{
    // Enabled with access counts as on even if a refusal flag is set. Enabled without access and
    // not denied counts as off.
    if (!m_localCalendarSync)
        return LocalOff;
    if (m_localCalendarSync->isEnabled() && m_localCalendarSync->hasAccess())
        return LocalOn;
    if (m_localCalendarSync->isDenied())
        return LocalDenied;
    return LocalOff;
}

QString SettingsModel::localStatusText() const
{
    // Without a prompt, the status names the usual folder.
    const QString folder = m_access ? m_access->folder() : QStringLiteral("~/.local/share/calendars");
    //: %1 is a folder, such as ~/.local/share/calendars.
    return tr("Showing events from the calendars in %1").arg(folder);
}

void SettingsModel::updateLocalCalendars()
{
    QList<LocalCalendarRow> rows;
    // Rows exist only while the section is on; any other state passes an empty list, which clears
    // the model. The read-only column is the inverse of canEdit.
    if (localState() == LocalOn) {
        for (const CalendarInfo &calendar : m_localCalendarSync->calendars())
            rows.append({calendar.id, calendar.title, calendar.source, m_localCalendarSync->isCalendarShown(calendar.id),
                         !calendar.canEdit, m_localCalendarSync->unreadableText(calendar.id)});
    }
    m_localCalendars.setRows(std::move(rows));
}

QList<CalendarInfo> SettingsModel::newEventCalendars() const
{
    return m_localCalendarSync ? m_localCalendarSync->writableCalendars() : QList<CalendarInfo>();
}

QStringList SettingsModel::newEventChoices() const
{
    // Index 0 is always Dayloom's own events, labelled by the Google client. The writable
    // calendars follow at 1..n, the same offset that newEventIndex and chooseNewEventCalendar use.
    QStringList labels{googleClient().ownEventsName()};
    for (const CalendarInfo &calendar : newEventCalendars())
        labels.append(calendar.choiceLabel());
    return labels;
}

int SettingsModel::newEventIndex() const
{
    if (!m_localCalendarSync || !m_localCalendarSync->newEventCalendarID())
        return 0;
    const QList<CalendarInfo> writable = newEventCalendars();
    for (qsizetype i = 0; i < writable.size(); ++i)
        if (writable[i].id == *m_localCalendarSync->newEventCalendarID())
            return int(i) + 1;
    return 0; // a calendar that is gone or no longer writable
}

void SettingsModel::showLocalCalendars()
{
    if (m_localCalendarSync)
        m_localCalendarSync->turnOnLater();
}

void SettingsModel::allowLocalAccess()
{
    if (m_access)
        m_access->askAgain();
}

void SettingsModel::openCalendarFolder()
{
    if (m_access)
        m_access->openFolder();
}

void SettingsModel::stopShowingLocalCalendars()
{
    if (m_localCalendarSync)
        m_localCalendarSync->turnOff();
}

void SettingsModel::setCalendarShown(const QString &calendarId, bool shown)
{
    if (m_localCalendarSync)
        m_localCalendarSync->setCalendar(calendarId, shown);
}

void SettingsModel::chooseNewEventCalendar(int index)
{
    if (!m_localCalendarSync)
        return;
    const QList<CalendarInfo> writable = newEventCalendars();
    // Index 0 or an index out of range clears the choice. Otherwise index 3 picks writable[2]. The
    // list is read again here, so it must be in the order the labels were built from.
    if (index <= 0 || index > writable.size())
        m_localCalendarSync->setNewEventCalendar(std::nullopt);
    else
        m_localCalendarSync->setNewEventCalendar(writable[index - 1].id);
}

// ---- reminders

QStringList SettingsModel::reminderChoices() const
{
    //: The default reminder: no notification.
    QStringList labels{tr("None")};
    for (const ReminderChoice &choice : kReminderChoices)
        labels.append(reminderChoiceText(choice.minutes));
    return labels;
}

int SettingsModel::reminderIndex() const
{
    // Without preferences the reminder counts as 0 minutes, which is index 0. Negative values are
    // clamped to 0, and a stored value missing from the list gives -1.
    const qint64 minutes = preferences() ? preferences()->integer(defaultReminderKey) : 0;
    return int(reminderMinutes().indexOf(int(std::max<qint64>(minutes, 0))));
}

void SettingsModel::chooseReminder(int index)
{
    const QList<int> minutes = reminderMinutes();
    if (index < 0 || index >= minutes.size())
        return;
    // The coroutine is started and its task dropped; everything up to its first await has run by
    // the time this returns.
    [[maybe_unused]] auto running = setDefaultReminder(minutes[index]);
}

QCoro::Task<> SettingsModel::setDefaultReminder(int minutes)
{
    if (!m_eventStore)
        co_return;
    const QPointer<SettingsModel> self(this);
    // The choice is stored before any permission prompt, so reminderIndex reflects it at once and
    // preferencesChanged fires at once.
    m_eventStore->preferences().setInteger(defaultReminderKey, minutes);
    if (minutes > 0) {
        // Permission is asked only for an actual reminder. This model may be destroyed during the
        // wait, which the self check catches.
        const bool granted = co_await notificationCenter().requestAuthorization();
        if (!self)
            co_return;
        setNotificationsUnavailable(!granted);
    }
    // The event store may also have gone during the await, and m_eventStore then reads null.
    if (!m_eventStore)
        co_return;
    const EventList events = m_eventStore->events();
    // Rescheduling also runs for "None", so existing reminders follow the new default. A test's
    // rescheduler replaces the shared scheduler.
    if (m_reschedule)
        m_reschedule(events);
    else
        NotificationScheduler::shared().reschedule(events);
}

void SettingsModel::checkNotifications()
{
    [[maybe_unused]] auto running = probeNotifications();
}

QCoro::Task<> SettingsModel::probeNotifications()
{
    const QPointer<SettingsModel> self(this);
    NotificationCenter &center = notificationCenter();
    const NotificationAuthorization status = co_await center.authorizationStatus();
    if (!self)
        co_return;
    // Any status other than Denied clears the flag without asking.
    if (status != NotificationAuthorization::Denied) {
        setNotificationsUnavailable(false);
        co_return;
    }
    // Asking again after a refusal shows the user nothing; it finds a service started since.
    const bool granted = co_await center.requestAuthorization();
    if (self)
        setNotificationsUnavailable(!granted);
}

void SettingsModel::setNotificationsUnavailable(bool unavailable)
{
    // exchange returns the old value, so the signal fires only on a real change.
    if (std::exchange(m_notificationsUnavailable, unavailable) != unavailable)
        emit notificationsChanged();
}

// ---- display switches and account actions

bool SettingsModel::showHolidays() const
{
    // With no preferences, or with the key never set, holidays are shown.
    return !preferences() || preferences()->optionalBool(showHolidaysKey).value_or(true);
}

void SettingsModel::setShowHolidays(bool show)
{
    // A write happens only when the value differs, so setting the shown value leaves the key
    // untouched.
    if (preferences() && show != showHolidays())
        preferences()->setBool(showHolidaysKey, show);
}

bool SettingsModel::showSidePanels() const
{
    return !preferences() || preferences()->optionalBool(showSidePanelsKey).value_or(true);
}

void SettingsModel::setShowSidePanels(bool show)
{
    // Same rule as for holidays: the default is true, and only a different value is written.
    if (preferences() && show != showSidePanels())
        preferences()->setBool(showSidePanelsKey, show);
}

void SettingsModel::signOut()
{
    if (m_userStore)
        m_userStore->signOut();
}
