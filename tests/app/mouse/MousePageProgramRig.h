#pragma once

// A mouse page in the program as a user runs it (ProgramRig: the construction
// path of main, its threads and main view): a simulated mouse of a real model
// plugged in and entered from the device list, one page opened first from the
// module bar, left for another page and opened again, and the user's clicks and
// drags sent to the main view at the items' places.

#include "DeviceRequestQueue.h"
#include "ProgramRig.h"
#include "PromptManager.h"
#include "QmlWarningRecorder.h"
#include "ReadDataHandler.h"
#include "ShownItem.h"

#include <QSemaphore>
#include <QSignalSpy>

class MousePageProgramRig : public ProgramRig
{
public:
    // The module ids of the mouse pages.
    static constexpr int DpiPage = 20;
    static constexpr int PerformancePage = 22;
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
        m_pageId = pageId;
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

    // The columns of a control's road (walkControl): the control, the byte the
    // mouse keeps its value in and the address whose writes it refuses, the
    // value it holds when plugged in, the user's move, the value it takes by
    // itself afterwards, a move it refuses with the prompt's text (empty: any
    // text), and whether the user moves while the page's first read is on its way.
    static void addControlColumns()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<quint32>("address");
        QTest::addColumn<quint32>("failAt");
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("moved");
        QTest::addColumn<int>("changed");
        QTest::addColumn<int>("refused");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<bool>("early");
    }
    struct ControlWalk
    {
        std::function<int()> shown;        // what the control shows
        std::function<bool(int)> act;      // the user's move to a value
        std::function<quint8(int)> stored; // how the mouse stores a value
        std::function<int(int)> shownOf;   // what the control shows for a value
        QString qmlFolder;                 // the page's QML files, for their warnings
    };
    // The road of the current row on the page opened first (countSent made for
    // the page's answer): the control shows what the mouse holds (unless the
    // user moves early); the move reaches the mouse and stays shown, also once
    // the answer on its way has reached the page; a value the mouse took by
    // itself shows after the user left and came back; a refused move leaves
    // the control on the mouse's value; no warning of the page's QML.
    void walkControl(QmlWarningRecorder& warnings, const ControlWalk& walk)
    {
        QFETCH(quint32, address);
        QFETCH(quint32, failAt);
        QFETCH(int, held);
        QFETCH(int, moved);
        QFETCH(int, changed);
        QFETCH(int, refused);
        QFETCH(QString, prompt);
        QFETCH(bool, early);
        auto ownWarnings = [&] {
            QStringList own;
            for (const QString& warning : warnings.take()) {
                if (warning.contains(walk.qmlFolder))
                    own << warning;
            }
            return own;
        };
        if (early) {
            // The page asks once the event loop comes round; then the worker has
            // read the mouse and its answer has not reached the page yet.
            QTRY_VERIFY_WITH_TIMEOUT(asked >= 1, WaitMs);
            QVERIFY(sent.tryAcquire(1, WaitMs));
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(walk.shown(), walk.shownOf(held), WaitMs);
            QCOMPARE(ownWarnings(), QStringList());
        }

        QVERIFY(walk.act(moved));
        QTRY_COMPARE_WITH_TIMEOUT(quint8(mouse->memory(address, 1).at(0)), walk.stored(moved), WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(delivered >= 1, WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(walk.shown(), walk.shownOf(moved), WaitMs);

        // The mouse takes another value (its own buttons, another program); the
        // user leaves the page and comes back to it.
        mouse->setMemory(address, QByteArray(1, char(walk.stored(changed))));
        QVERIFY(leaveAndReturn(m_pageId));
        QTRY_COMPARE_WITH_TIMEOUT(walk.shown(), walk.shownOf(changed), WaitMs);

        QSignalSpy prompted(prompts(), &PromptManager::displayPromptPopup);
        mouse->failWritesAt(failAt);
        QVERIFY(walk.act(refused));
        QTRY_COMPARE_WITH_TIMEOUT(prompted.count(), 1, WaitMs);
        QCOMPARE(prompted.first().at(0).toString(), QStringLiteral("error"));
        if (!prompt.isEmpty())
            QCOMPARE(prompted.first().at(1).toString(), prompt);
        QCOMPARE(quint8(mouse->memory(address, 1).at(0)), walk.stored(changed));
        QCOMPARE(walk.shown(), walk.shownOf(changed));
        QCOMPARE(ownWarnings(), QStringList());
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
    int m_pageId = -1;
};
