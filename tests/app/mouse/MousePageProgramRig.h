#pragma once

// A mouse page in the program as a user runs it (ProgramRig: the construction
// path of main, its threads and main view): a simulated mouse of a real model
// plugged in and entered from the device list, one page opened first from the
// module bar, left for another page and opened again, and the user's clicks and
// drags sent to the main view at the items' places.

#include "DeviceRequestQueue.h"
#include "ProgramRig.h"
#include "PromptManager.h"
#include "ReadDataHandler.h"
#include "ShownItem.h"

#include <QSemaphore>
#include <QSignalSpy>

class MousePageProgramRig : public ProgramRig
{
public:
    // The module ids of the mouse pages.
    static constexpr int DpiPage = 20;
    static constexpr int ParameterPage = 23;
    static constexpr int SettingPage = 24;

    // Plugs the mouse in (memory prepared by `prepare`), enters it and opens the
    // page of `pageId` first; the page item named `pageName`, shown, or null.
    QQuickItem* openFirst(quint16 pid, int pageId, const QString& pageName,
                          const std::function<void(SimMouse&)>& prepare = {})
    {
        start();
        mouse = std::make_shared<SimMouse>(0x24AE, pid, QStringLiteral("MOUSEPAGE"), 0xFF);
        mouse->setProductName(QStringLiteral("MOUSEPAGE"));
        mouse->addInterface(1, {0x0E, 0x02});
        if (prepare)
            prepare(*mouse);
        backend.addDevice(mouse);
        const QString path = pathOf(mouse);
        if (!waitListedAndOpen(path) || !enter(path))
            return nullptr;
        if (beforeShowing)
            beforeShowing();
        if (!showPage(pageId))
            return nullptr;
        m_pageName = pageName;
        return waitPage(true) ? pageItem() : nullptr;
    }
    // The user opens the DPI page and then the page of `pageId` again.
    bool leaveAndReturn(int pageId)
    {
        return showPage(DpiPage) && waitPage(false) && showPage(pageId) && waitPage(true);
    }
    QQuickItem* pageItem() const { return shown(m_pageName); }
    QQuickItem* onPage(const QString& name) const { return shownIn(pageItem(), name); }
    PromptManager* prompts() const { return window()->promptManager(); }

    // A left click at the centre of an item.
    bool clickItem(QQuickItem* item) const
    {
        if (!item || !item->isVisible() || item->width() <= 0)
            return false;
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier,
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        return true;
    }
    // Presses at `from`, moves in four steps to `to` and lets go there (the
    // item's own coordinates).
    void dragIn(QQuickItem* item, QPointF from, QPointF to) const
    {
        QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, item->mapToScene(from).toPoint());
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(window(), item->mapToScene(from + (to - from) * step / 4.0).toPoint());
        QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, item->mapToScene(to).toPoint());
    }
    // A drag of a Qt Quick Controls slider's handle to the place of `value`.
    bool dragSliderTo(QQuickItem* slider, double value) const
    {
        auto* handle = slider ? slider->property("handle").value<QQuickItem*>() : nullptr;
        if (!handle || !slider->isVisible())
            return false;
        const double from = slider->property("from").toDouble();
        const double to = slider->property("to").toDouble();
        const double left = slider->property("leftPadding").toDouble();
        const double extent = slider->property("availableWidth").toDouble() - handle->width();
        const QPointF start = slider->mapFromItem(handle, QPointF(handle->width() / 2, handle->height() / 2));
        const QPointF end(left + handle->width() / 2 + (value - from) / (to - from) * extent, start.y());
        dragIn(slider, start, end);
        return true;
    }

    // Counts the request worker's answers of one kind: in `sent` as the worker
    // sends them, on its own thread, before they reach the page; in `delivered`
    // once the page has taken them (its connection was made first, so it is
    // served first).
    void countSent(void (ReadDataHandler::*answer)(QVariantMap))
    {
        ReadDataHandler* worker = list()->readDataHandler()->reader();
        QObject::connect(worker, answer, window(), [this] { sent.release(); }, Qt::DirectConnection);
        QObject::connect(worker, answer, window(), [this] { ++delivered; }, Qt::QueuedConnection);
    }

    // Counts in `asked` the page manager's read requests.
    template <typename Manager>
    void countAsked(Manager* manager, void (Manager::*request)())
    {
        QObject::connect(manager, request, window(), [this] { ++asked; });
    }

    std::shared_ptr<SimMouse> mouse;
    std::function<void()> beforeShowing;
    int asked = 0;
    QSemaphore sent;
    int delivered = 0;

private:
    // Waits until the page is shown, or hidden.
    bool waitPage(bool visible) const
    {
        return QTest::qWaitFor([&] {
            QQuickItem* page = pageItem();
            return (page && page->isVisible() && page->width() > 0) == visible;
        }, WaitMs);
    }
    QString m_pageName;
};
