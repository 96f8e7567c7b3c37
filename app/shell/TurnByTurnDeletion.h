#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

// Deletes the objects handed to it one a turn of the event loop, the first on
// the turn after it was handed over: a page taken apart costs the window's
// thread one of its parts a turn instead of all of them in one. An object that
// has already been asked to go later (deleteLater, a Loader letting go of its
// item) waits for its own turn as well. Published to QML as "turn_deletion".
class TurnByTurnDeletion : public QObject
{
    Q_OBJECT
public:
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

    QList<QPointer<QObject>> m_waiting;
    bool m_turnAsked = false;
};
