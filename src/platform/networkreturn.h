#pragma once

#include <QObject>

#include <functional>

// Calls `action` on `context`'s thread each time the system reports that the network is back
// (NetworkManager's reachability); does nothing where no reachability report exists.
void whenNetworkReturns(QObject *context, std::function<void()> action);
