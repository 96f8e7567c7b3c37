#pragma once

#include "ReadDataHandler.h"

#include <QPointer>
#include <QVector>

#include <initializer_list>

// Connects an answer of the request worker to a page manager's slot so that the
// manager takes it only while the latest request is still one of its page's.
// The worker sends an answer only while its kind is the latest request, but the
// answer reaches the GUI thread later: when the user has opened another page in
// between, whose read is waiting in the queue, a page that went on with its read
// chain would overtake that read, the worker would drop it, and the page shown
// would stay empty. The page left reads again when it is shown again.
// The manager is the connection's context: the answer runs on the manager's
// thread (queued from the worker's), and a manager that goes takes the answers
// still on their way to it along. The worker sends only what it read from its
// current device (ReadDataHandler::AnswerGate), so the managers made for a newly
// entered device never take the last device's answers.
template <typename Manager, typename Answer, typename Taken>
QMetaObject::Connection connectLatestAnswer(ReadDataHandler* worker, void (ReadDataHandler::*answer)(Answer),
                                            std::initializer_list<int> pageKinds, Manager* manager,
                                            void (Manager::*slot)(Taken))
{
    const QVector<int> kinds(pageKinds);
    const QPointer<ReadDataHandler> sender(worker);
    return QObject::connect(worker, answer, manager, [sender, kinds, manager, slot](Answer value) {
        if (!sender)
            return;
        for (int kind : kinds) {
            if (sender->isLatest(kind)) {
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
