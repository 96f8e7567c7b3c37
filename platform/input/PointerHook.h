#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

// The pointer of the whole desktop for the screen-edge watcher: while installed,
// every movement of the pointer, also one pushing against the edge of the screen
// where the position no longer changes, is a pointerMoved; the cursor position and
// the monitors (the desktop's rectangles in their order, with the primary flag)
// are read on demand. Used on one thread, the one that installs it.
class PointerHook : public QObject
{
    Q_OBJECT
public:
    struct Monitor
    {
        // left, top inclusive; right, bottom exclusive.
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        QString name;
        bool primary = false;
    };

    explicit PointerHook(QObject* parent = nullptr);
    ~PointerHook() override;

    // Removes an earlier installation first; false when the pointer cannot be
    // followed here.
    virtual bool install() = 0;
    virtual void remove() = 0;
    virtual bool isInstalled() const = 0;
    virtual QPoint cursorPosition() const = 0;
    virtual QList<Monitor> monitors() const = 0;

signals:
    void pointerMoved(short x, short y);
    // The monitors were added, removed or the primary one changed.
    void monitorsChanged();
};
