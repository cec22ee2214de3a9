#pragma once

// DNS for tests: service names answered from a table, and the names that were asked.

#include "servicelookup.h"

#include <QHash>
#include <QStringList>

class FakeServiceLookup : public ServiceLookup
{
public:
    QHash<QString, ServiceAnswer> answers;
    QStringList asked;

    QCoro::Task<ServiceAnswer> lookUp(QString name) override
    {
        asked.append(name);
        co_return answers.value(name);
    }
};
