#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class PointerHook;

// The pointer hook of the screen-edge watcher: while installed, every movement of
// the desktop's pointer calls the callback with the event's point. Destroying it
// removes the hook.
class HookMouseMove : public QObject
{
    Q_OBJECT
public:
    explicit HookMouseMove(PointerHook* layer);
    ~HookMouseMove() override;

    void setCallback(std::function<void(short, short)> callback);
    // Removes a hook installed earlier, then installs; false, with a warning, when
    // it cannot be installed.
    bool install();
    void remove();
    PointerHook* layer() const;

private:
    QPointer<PointerHook> m_layer;
    std::function<void(short, short)> m_callback;
    QMetaObject::Connection m_moves;
};
