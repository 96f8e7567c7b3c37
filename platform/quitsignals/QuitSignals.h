#pragma once

#include <QObject>

class QSocketNotifier;

// The requests to end the program that the system sends it (SIGTERM at a
// logout or from a service manager, SIGINT from Ctrl+C in a terminal), turned
// into a signal of the event loop, so that the program quits in order: the
// handlers of aboutToQuit run and every object is destroyed. One object at a
// time takes the signals; its destruction gives them back to the system's
// default.
class QuitSignals : public QObject
{
    Q_OBJECT
public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // False when the signals could not be taken (the program then ends as the
    // system's default does).
    bool listening() const { return m_notifier != nullptr; }

signals:
    // In the event loop's thread, with the signal's number.
    void quitRequested(int signalNumber);

private:
    void readPending();

    QSocketNotifier* m_notifier = nullptr;
};
