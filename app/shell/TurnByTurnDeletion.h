#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

// Deletes the objects handed to it one a turn of the event loop, the first on
// the turn after it was handed over: a page taken apart costs the window's
// thread one of its parts a turn instead of all of them in one. An item out of
// the window (a page a Loader let go of) of more than PartsPerTurn objects,
// itself and all below it, loses its children first, in their order, as many a
// turn as make PartsPerTurn (a child larger than that goes whole, in a turn of
// its own), then goes itself: a keyboard's remap page of five hundred objects
// cost the window's thread 10 ms in one turn. An object that has already been
// asked to go later (deleteLater, a Loader letting go of its item) waits for its
// own turn as well. Published to QML as "turn_deletion".
class TurnByTurnDeletion : public QObject
{
    Q_OBJECT
public:
    static constexpr int PartsPerTurn = 100;

    explicit TurnByTurnDeletion(QObject* parent = nullptr);
    ~TurnByTurnDeletion() override;

    Q_INVOKABLE void deleteInTurn(QObject* object);
    // Objects still waiting for their turn.
    Q_INVOKABLE int pending() const;

signals:
    // The last waiting object has gone.
    void allDeleted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void deleteNext();
    // The objects of the object's tree, counted up to a little over limit.
    static int sizeOf(const QObject* object, int limit);
    // What of the object goes in this turn: the object, or children of it.
    static QObjectList nextPart(QObject* object);

    QList<QPointer<QObject>> m_waiting;
    bool m_turnAsked = false;
};
