#pragma once

// Records a signal that another thread sends (the request worker's answers, a
// device's reports from its transfer thread) on the thread that made the spy.
// QSignalSpy records on the sender's thread, inside the emission: while the test
// thread reads its list the sender appends to it, and a QSignalSpy that goes
// while the sender keeps sending is called after it was freed. This spy takes
// each emission through a queued connection: the sender only posts an event, the
// spy's own thread appends it, and a spy that goes takes its pending events with
// it. An emission counts once the spy's thread has handled its event (wait(),
// QTRY_..., QTest::qWaitFor).

#include "TestWait.h"

#include <QList>
#include <QObject>
#include <QVariant>
#include <QtTest>

#include <type_traits>

class QueuedSignalSpy : public QObject
{
public:
    template <typename Signal>
    QueuedSignalSpy(const typename QtPrivate::FunctionPointer<Signal>::Object* sender, Signal signal)
    {
        record(sender, signal, static_cast<typename QtPrivate::FunctionPointer<Signal>::Arguments*>(nullptr));
    }

    int count() const { return m_emissions.size(); }
    int size() const { return m_emissions.size(); }
    bool isEmpty() const { return m_emissions.isEmpty(); }
    const QList<QVariant>& at(int index) const { return m_emissions.at(index); }
    const QList<QVariant>& first() const { return m_emissions.first(); }
    const QList<QVariant>& last() const { return m_emissions.last(); }
    void clear() { m_emissions.clear(); }
    // True once one more emission has arrived within `milliseconds`.
    bool wait(int milliseconds = TestWait::Ms)
    {
        const int before = m_emissions.size();
        return QTest::qWaitFor([this, before] { return m_emissions.size() > before; }, milliseconds);
    }

private:
    template <typename Sender, typename Signal, typename... Args>
    void record(const Sender* sender, Signal signal, QtPrivate::List<Args...>*)
    {
        QObject::connect(sender, signal, this, [this](std::decay_t<Args>... values) {
            m_emissions.append(QList<QVariant>{QVariant::fromValue(values)...});
        }, Qt::QueuedConnection);
    }

    QList<QList<QVariant>> m_emissions;
};
