#include "TurnByTurnDeletion.h"

#include <QEvent>
#include <QTimer>

TurnByTurnDeletion::TurnByTurnDeletion(QObject* parent)
    : QObject(parent)
{
}

TurnByTurnDeletion::~TurnByTurnDeletion()
{
    // What still waits goes with the program's other objects: a deletion asked
    // for before is let through.
    for (const QPointer<QObject>& object : qAsConst(m_waiting)) {
        if (object)
            object->removeEventFilter(this);
    }
}

void TurnByTurnDeletion::deleteInTurn(QObject* object)
{
    if (!object || m_waiting.contains(object))
        return;
    object->installEventFilter(this);
    m_waiting.append(object);
    if (!m_turnAsked) {
        m_turnAsked = true;
        QTimer::singleShot(0, this, &TurnByTurnDeletion::deleteNext);
    }
}

int TurnByTurnDeletion::pending() const
{
    int count = 0;
    for (const QPointer<QObject>& object : m_waiting)
        count += object ? 1 : 0;
    return count;
}

bool TurnByTurnDeletion::eventFilter(QObject* watched, QEvent* event)
{
    // A deletion asked for meanwhile waits for the object's turn.
    if (event->type() == QEvent::DeferredDelete && m_waiting.contains(watched))
        return true;
    return QObject::eventFilter(watched, event);
}

void TurnByTurnDeletion::deleteNext()
{
    m_turnAsked = false;
    m_waiting.removeAll(nullptr);
    if (m_waiting.isEmpty()) {
        emit allDeleted();
        return;
    }
    QObject* object = m_waiting.takeFirst().data();
    object->removeEventFilter(this);
    delete object;
    m_waiting.removeAll(nullptr);
    if (m_waiting.isEmpty()) {
        emit allDeleted();
        return;
    }
    m_turnAsked = true;
    QTimer::singleShot(0, this, &TurnByTurnDeletion::deleteNext);
}
