#pragma once

#include "ReadDataHandler.h"

#include <QVector>

#include <initializer_list>

// Connects an answer of the request worker to a page manager's slot so that the
// manager takes it only while the latest request is still one of its page's.
// The worker sends an answer only while its kind is the latest request, but the
// answer reaches the GUI thread later: when the user has opened another page in
// between, whose read is waiting in the queue, a page that went on with its read
// chain would overtake that read, the worker would drop it, and the page shown
// would stay empty. The page left reads again when it is shown again.
template <typename Manager, typename Answer, typename Taken>
QMetaObject::Connection connectLatestAnswer(ReadDataHandler* worker, void (ReadDataHandler::*answer)(Answer),
                                            std::initializer_list<int> pageKinds, Manager* manager,
                                            void (Manager::*slot)(Taken))
{
    const QVector<int> kinds(pageKinds);
    return QObject::connect(worker, answer, manager, [worker, kinds, manager, slot](Answer value) {
        for (int kind : kinds) {
            if (worker->isLatest(kind)) {
                (manager->*slot)(value);
                return;
            }
        }
    });
}

// The same for an answer whose own kind is the only one its page asks for.
template <typename Manager, typename Answer, typename Taken>
QMetaObject::Connection connectLatestAnswer(ReadDataHandler* worker, void (ReadDataHandler::*answer)(Answer),
                                            int taskType, Manager* manager, void (Manager::*slot)(Taken))
{
    return connectLatestAnswer(worker, answer, {taskType}, manager, slot);
}
