#include "TurnByTurnDeletion.h"

#include <QEvent>
#include <QQuickItem>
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

int TurnByTurnDeletion::sizeOf(const QObject* object, int limit)
{
    int size = 1;
    for (const QObject* child : object->children()) {
        if (size > limit)
            break;
        size += sizeOf(child, limit - size);
    }
    return size;
}

QObjectList TurnByTurnDeletion::nextPart(QObject* object)
{
    // Only an item out of the window is taken apart: a Loader let go of it
    // and ended its bindings, which would otherwise see each part go.
    const auto* item = qobject_cast<const QQuickItem*>(object);
    if (!item || item->parentItem() || sizeOf(object, PartsPerTurn) <= PartsPerTurn)
        return {object};
    // Its children first, in their order, as many a turn as the share allows;
    // a child larger than the share goes whole, in a turn of its own.
    QObjectList part;
    int size = 0;
    for (QObject* child : object->children()) {
        const int childSize = sizeOf(child, PartsPerTurn);
        if (!part.isEmpty() && size + childSize > PartsPerTurn)
            break;
        part.append(child);
        size += childSize;
        if (size >= PartsPerTurn)
            break;
    }
    return part.isEmpty() ? QObjectList{object} : part;
}

void TurnByTurnDeletion::deleteNext()
{
    m_turnAsked = false;
    m_waiting.removeAll(nullptr);
    if (m_waiting.isEmpty()) {
        emit allDeleted();
        return;
    }
    QObject* object = m_waiting.first().data();
    const QObjectList part = nextPart(object);
    if (part.size() == 1 && part.first() == object) {
        m_waiting.removeFirst();
        object->removeEventFilter(this);
    }
    // A part may take another with it.
    QList<QPointer<QObject>> pieces;
    for (QObject* piece : part)
        pieces.append(piece);
    for (const QPointer<QObject>& piece : qAsConst(pieces))
        delete piece.data();
    m_waiting.removeAll(nullptr);
    if (m_waiting.isEmpty()) {
        emit allDeleted();
        return;
    }
    m_turnAsked = true;
    QTimer::singleShot(0, this, &TurnByTurnDeletion::deleteNext);
}
