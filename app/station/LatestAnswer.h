#pragma once

#include "ReadDataHandler.h"

#include <QVariantMap>

// Connects an answer of the request worker to the page manager's slot so that
// the manager takes it only while its kind is still the latest request. The
// worker sends an answer only while it is, but the answer reaches the GUI
// thread later: when the user has opened another page in between, whose read
// is waiting in the queue, a page that went on with its read chain would
// overtake that read, the worker would drop it, and the page shown would stay
// empty. The page left reads again when it is shown again.
template <typename Manager>
QMetaObject::Connection connectLatestAnswer(ReadDataHandler* worker, void (ReadDataHandler::*answer)(QVariantMap),
                                            int taskType, Manager* manager, void (Manager::*slot)(QVariantMap))
{
    return QObject::connect(worker, answer, manager, [worker, taskType, manager, slot](const QVariantMap& map) {
        if (worker->isLatest(taskType))
            (manager->*slot)(map);
    });
}
