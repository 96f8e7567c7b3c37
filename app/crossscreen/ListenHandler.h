#pragma once

#include <QObject>
#include <QPointer>

class InputHook;

// A listener over the program's keyboard and mouse-button hook (the main window's
// InputHook): it relays the events of the hook's KbtestHook as keyToggleEvent,
// from its construction on, and startListen and stopListen start and stop the
// hook for it. Both are idempotent: a listener counts once with the hook, which
// listens while any listener has started it. Destroying a listener that still
// listens stops it.
class ListenHandler : public QObject
{
    Q_OBJECT
public:
    // The hook of the main window; `hook` replaces it for this listener.
    explicit ListenHandler(QObject* parent = nullptr, InputHook* hook = nullptr);
    ~ListenHandler() override;

    void startListen();
    void stopListen();
    bool isListening() const;

signals:
    void keyToggleEvent(int type, int code, int scanCode, int state, int flags);

private:
    QPointer<InputHook> m_hook;
    bool m_listening = false;
};
