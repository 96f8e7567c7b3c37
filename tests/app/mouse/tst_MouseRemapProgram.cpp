// The remap page in the program as a user runs it (the construction path of main,
// its own threads and main view) on a simulated KX9PRO: the page's manager and
// its macro manager are published when the mouse is entered, the page shows the
// mouse's buttons once it is opened, and clicks on a button and on a key
// function, or on the combination's characters and Apply, reach the mouse.
#include "MSRemapManager.h"
#include "ProgramRig.h"
#include "ShownItem.h"
#include "TestMain.h"

#include <QCursor>
#include <QQmlContext>
#include <QQuickWindow>

class tst_MouseRemapProgram : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_rig = std::make_unique<ProgramRig>();
        m_rig->start();
    }
    void cleanup() { m_rig.reset(); }

    void clicksReachTheMouse();

private:
    void click(QQuickItem* item)
    {
        QVERIFY(item);
        QTRY_VERIFY_WITH_TIMEOUT(item->isVisible() && item->width() > 0, ProgramRig::WaitMs);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_rig->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }
    QQuickItem* shown(const QString& name) const { return shownItem(m_rig->window()->rootObject(), name); }
    static QQuickItem* controlOf(MSRemapManager* remap, const QString& keyword)
    {
        for (QQuickItem* item : remap->charControls()) {
            if (item->property("keyword").toString() == keyword)
                return item;
        }
        return nullptr;
    }

    std::unique_ptr<ProgramRig> m_rig;
};

// Faults caught: the manager or its macro manager missing from the running
// program, the page not reading the mouse's keys when it is opened, the controls
// not created in the page, and a click that never reaches the mouse.
void tst_MouseRemapProgram::clicksReachTheMouse()
{
    ProgramRig& rig = *m_rig;
    auto mouse = rig.plugMouse(ProgramRig::Kx9ProWired, QStringLiteral("MOUSE"));
    const QString path = ProgramRig::pathOf(mouse);
    QVERIFY(rig.waitListedAndOpen(path));
    QVERIFY(rig.enter(path));

    auto* remap = qobject_cast<MSRemapManager*>(rig.manager()->pageManager(QStringLiteral("ms_remap_manager")));
    QVERIFY(remap);
    QVERIFY(rig.window()->rootContext()->contextProperty(QStringLiteral("ms_macro_manager")).value<QObject*>());
    QVERIFY(rig.manager()->pageManager(QStringLiteral("ms_service_manager")));

    // What a click on the module bar's remap entry does.
    int entry = -1;
    const QVariantList menu = rig.manager()->menuList();
    for (int i = 0; i < menu.size(); ++i) {
        if (menu.at(i).toMap().value(QStringLiteral("id_num")).toInt() == 21)
            entry = i;
    }
    QVERIFY(entry >= 0);
    rig.manager()->setPageIndex(21);
    QMetaObject::invokeMethod(shown("devicePage"), "selectEntry", Q_ARG(QVariant, entry));
    QTRY_VERIFY_WITH_TIMEOUT(remap->keyInfoLoaded(), ProgramRig::WaitMs);
    // A page not made yet is made over the following frames.
    QQuickItem* middle = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((middle = shown("keyButton2")) && shown("keyButton0"), ProgramRig::WaitMs);
    QCOMPARE(middle->property("state").toString(), QStringLiteral("default"));
    QCOMPARE(shown("keyButton0")->property("keyFuncName").toString(), QStringLiteral("Left"));

    // The middle button, then "A" of the keyboard tab.
    click(middle);
    QTRY_COMPARE_WITH_TIMEOUT(remap->currentIndex(), 2, ProgramRig::WaitMs);
    click(shown("tab2"));
    QTRY_VERIFY_WITH_TIMEOUT(controlOf(remap, "A"), ProgramRig::WaitMs);
    click(controlOf(remap, "A"));
    QTRY_COMPARE_WITH_TIMEOUT(mouse->memory(0x604, 4), QByteArray::fromHex("00000400"), ProgramRig::WaitMs);
    QCOMPARE(middle->property("state").toString(), QStringLiteral("keyboard"));
    QCOMPARE(middle->property("keyFuncName").toString(), QStringLiteral("A"));

    // Ctrl and C in the combination, then Apply.
    click(shown("submodule_Combination"));
    QTRY_VERIFY_WITH_TIMEOUT(controlOf(remap, "Ctrl_L"), ProgramRig::WaitMs);
    click(controlOf(remap, "Ctrl_L"));
    QTRY_COMPARE_WITH_TIMEOUT(remap->combCurrentIndex(), 1, ProgramRig::WaitMs);
    click(controlOf(remap, "C"));
    QTRY_VERIFY_WITH_TIMEOUT(remap->applyBtnEnabled(), ProgramRig::WaitMs);
    click(shown("applyButton"));
    QTRY_COMPARE_WITH_TIMEOUT(mouse->memory(0x604, 4), QByteArray::fromHex("02000106"), ProgramRig::WaitMs);
    QCOMPARE(middle->property("keyFuncName").toString(), QStringLiteral("Ctrl+C"));

    // "DPI-" of the basic tab held and dragged onto the right button: the drag
    // image, and the point it drops at, stand 120 pixels above the pointer.
    click(shown("submodule_Common"));
    click(shown("tab0"));
    QTRY_VERIFY_WITH_TIMEOUT(controlOf(remap, "DPI-"), ProgramRig::WaitMs);
    QQuickItem* dpiMinus = controlOf(remap, "DPI-");
    QTRY_VERIFY_WITH_TIMEOUT(dpiMinus->isVisible() && dpiMinus->width() > 0, ProgramRig::WaitMs);
    QQuickItem* right = shown("keyButton1");
    QVERIFY(right);
    QQuickWindow* window = rig.window();
    const QPoint start = dpiMinus->mapToScene(QPointF(dpiMinus->width() / 2, dpiMinus->height() / 2)).toPoint();
    const QPoint target = right->mapToScene(QPointF(right->width() / 2, right->height() / 2)).toPoint()
                          + QPoint(50, 120);
    QCursor::setPos(window->mapToGlobal(start));
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
    QTRY_VERIFY_WITH_TIMEOUT(remap->dragActive(), ProgramRig::WaitMs);
    QCOMPARE(remap->text(), QStringLiteral("DPI-"));
    QVERIFY(shown("dragImage")->isVisible());
    for (int step = 1; step <= 10; ++step) {
        const QPoint at = start + (target - start) * step / 10;
        QCursor::setPos(window->mapToGlobal(at));
        QTest::mouseMove(window, at);
    }
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, target);
    QTRY_VERIFY_WITH_TIMEOUT(!remap->dragActive(), ProgramRig::WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(mouse->memory(0x608, 4), QByteArray::fromHex("08000600"), ProgramRig::WaitMs);
    QCOMPARE(right->property("state").toString(), QStringLiteral("mouse"));
    QCOMPARE(right->property("keyFuncName").toString(), QStringLiteral("DPI-"));
}

KBAY_TEST_MAIN(tst_MouseRemapProgram)
#include "tst_MouseRemapProgram.moc"
