#pragma once

#include <QObject>
#include <QQmlIncubationController>
#include <QTimer>

// The window's incubation of the QML objects made asynchronously (the device
// pages' loaders, the keyboard's key loaders): a slice of SliceMs of the
// window's thread every GapMs while something is being made, so that a slice
// together with the frame drawn beside it stays within one 16 ms frame. (Qt's
// own controller gives 10 ms slices one after another when no animation runs.)
class IncubationSlices : public QObject, public QQmlIncubationController
{
    Q_OBJECT
public:
    static constexpr int SliceMs = 4;
    static constexpr int GapMs = 4;

    explicit IncubationSlices(QObject* parent = nullptr);

protected:
    void incubatingObjectCountChanged(int count) override;

private:
    void slice();

    QTimer m_timer;
};
