#pragma once

#include "calendarevent.h"

#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QSharedData>

#include <compare>
#include <initializer_list>
#include <iterator>
#include <utility>

// One event on the heap with its count of holders; never changed while held.
struct SharedEvent : QSharedData
{
    explicit SharedEvent(CalendarEvent held) : event(std::move(held)) {}
    const CalendarEvent event;
};

// An ordered list of events whose elements are pointers to shared, read-only events. Copying the
// list shares it until either copy changes, and then copies pointers; inserting or removing in
// the middle of a long list moves pointers, not whole events. Reading it looks like reading a
// QList<CalendarEvent>; toList() makes such a list where a caller needs to change the events.
class EventList
{
public:
    // A pointer-sized element: lists move it as bytes.
    using Held = QExplicitlySharedDataPointer<SharedEvent>;

    class const_iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = CalendarEvent;
        using difference_type = qsizetype;
        using pointer = const CalendarEvent *;
        using reference = const CalendarEvent &;

        const_iterator() = default;
        explicit const_iterator(const Held *held) : m_held(held) {}

        reference operator*() const { return (*m_held)->event; }
        pointer operator->() const { return &(*m_held)->event; }
        reference operator[](difference_type n) const { return m_held[n]->event; }
        const_iterator &operator++() { ++m_held; return *this; }
        const_iterator operator++(int) { return const_iterator(m_held++); }
        const_iterator &operator--() { --m_held; return *this; }
        const_iterator operator--(int) { return const_iterator(m_held--); }
        const_iterator &operator+=(difference_type n) { m_held += n; return *this; }
        const_iterator &operator-=(difference_type n) { m_held -= n; return *this; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const_iterator a, const_iterator b) { return a.m_held - b.m_held; }
        friend bool operator==(const_iterator a, const_iterator b) { return a.m_held == b.m_held; }
        friend std::strong_ordering operator<=>(const_iterator a, const_iterator b) { return a.m_held <=> b.m_held; }

    private:
        const Held *m_held = nullptr;
    };
    using iterator = const_iterator;
    using value_type = CalendarEvent;
    using size_type = qsizetype;
    using difference_type = qsizetype;
    using const_reference = const CalendarEvent &;
    using reference = const CalendarEvent &;

    EventList() = default;
    // Implicit, so that a plain list can go wherever the store's list goes.
    EventList(const QList<CalendarEvent> &events);
    EventList(QList<CalendarEvent> &&events);
    EventList(std::initializer_list<CalendarEvent> events) : EventList(QList<CalendarEvent>(events)) {}

    qsizetype size() const { return m_held.size(); }
    qsizetype count() const { return m_held.size(); }
    bool isEmpty() const { return m_held.isEmpty(); }
    bool empty() const { return m_held.isEmpty(); }
    const CalendarEvent &at(qsizetype i) const { return m_held.at(i)->event; }
    const CalendarEvent &operator[](qsizetype i) const { return at(i); }
    const CalendarEvent &first() const { return at(0); }
    const CalendarEvent &constFirst() const { return at(0); }
    const CalendarEvent &last() const { return at(size() - 1); }
    const CalendarEvent &constLast() const { return at(size() - 1); }
    const_iterator begin() const { return const_iterator(m_held.constData()); }
    const_iterator end() const { return const_iterator(m_held.constData() + m_held.size()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    // A copy whose events the caller may change.
    QList<CalendarEvent> toList() const;

    void reserve(qsizetype size) { m_held.reserve(size); }
    void clear() { m_held.clear(); }
    void append(CalendarEvent event);
    // An event already on the heap, as hold() makes it.
    void append(Held held) { m_held.append(std::move(held)); }
    static Held hold(CalendarEvent event) { return Held(new SharedEvent(std::move(event))); }
    void replace(qsizetype i, CalendarEvent event);
    void removeAt(qsizetype i) { m_held.removeAt(i); }
    // Removes the events `predicate` picks in one sweep, moving pointers only.
    template <typename Predicate>
    qsizetype removeIf(Predicate predicate)
    {
        return m_held.removeIf([&predicate](const Held &held) { return predicate(std::as_const(held->event)); });
    }

    // Whether this list's element `i` and `other`'s element `j` are equal events; a shared event is
    // equal to itself without being read.
    bool equalAt(qsizetype i, const EventList &other, qsizetype j) const
    {
        const Held &mine = m_held.at(i);
        const Held &theirs = other.m_held.at(j);
        return mine == theirs || mine->event == theirs->event;
    }

    // Equal events in the same order (shared events compare without reading them).
    bool operator==(const EventList &other) const;
    bool operator==(const QList<CalendarEvent> &other) const;

private:
    QList<Held> m_held;
};
