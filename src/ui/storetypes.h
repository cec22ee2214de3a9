#pragma once

#include "eventstore.h"
#include "savestatus.h"
#include "undohistory.h"

#include <QtQml/qqml.h>

// The application's stores as QML sees them: created once by the application, never by QML,
// and handed to the screens as properties.
struct EventStoreForeign
{
    Q_GADGET
    QML_FOREIGN(EventStore)
    QML_NAMED_ELEMENT(EventStore)
    QML_UNCREATABLE("The event store is created by the application.")
};

struct SaveStatusForeign
{
    Q_GADGET
    QML_FOREIGN(SaveStatus)
    QML_NAMED_ELEMENT(SaveStatus)
    QML_UNCREATABLE("The save status is created by the application.")
};

struct UndoHistoryForeign
{
    Q_GADGET
    QML_FOREIGN(UndoHistory)
    QML_NAMED_ELEMENT(UndoHistory)
    QML_UNCREATABLE("The undo history belongs to the event store.")
};
