/*
 * Connects the caller's action to the system's reachability reports, loading a reachability
 * backend on first use; when no such backend can be loaded, nothing is connected and the action
 * never runs.
 */
#include "networkreturn.h"

#include <QNetworkInformation>

void whenNetworkReturns(QObject *context, std::function<void()> action)
{
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return;
    QObject::connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, context,
                     [action = std::move(action)](QNetworkInformation::Reachability reachability) {
                         if (reachability == QNetworkInformation::Reachability::Online)
                             action();
                     });
}
