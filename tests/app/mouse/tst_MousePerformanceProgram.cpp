// The performance page in the program as a user runs it (the construction path
// of main, its own threads and main view) on a simulated KX1 MAX (the KX9PRO's
// firmware has no performance settings, so its menu leaves the page out): the page's
// manager is created and published when the mouse is entered, the page reads the
// mouse when it is opened, and a click on a polling-rate bar reaches the mouse.
#include "ProgramRig.h"
#include "ShownItem.h"
#include "TestMain.h"

#include <QQmlContext>

namespace {
// The cable product id of the KX1 MAX in the model table.
constexpr quint16 Kx1MaxWired = 0x4644;
} // namespace

class tst_MousePerformanceProgram : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_rig = std::make_unique<ProgramRig>();
        m_rig->start();
    }
    void cleanup() { m_rig.reset(); }

    void pageReadsAndSetsTheMouse();

private:
    std::unique_ptr<ProgramRig> m_rig;
};

// Faults caught: the manager missing from the program's page managers or not
// wired to the request worker, the page not asking for a read when it is opened,
// and a rate click that never reaches the mouse.
void tst_MousePerformanceProgram::pageReadsAndSetsTheMouse()
{
    ProgramRig& rig = *m_rig;
    auto mouse = rig.plugMouse(Kx1MaxWired, QStringLiteral("MOUSE"));
    const QString path = ProgramRig::pathOf(mouse);
    QVERIFY(rig.waitListedAndOpen(path));
    QVERIFY(rig.enter(path));

    QObject* performance = rig.manager()->pageManager(QStringLiteral("ms_performance_manager"));
    QVERIFY(performance);
    QCOMPARE(rig.window()->rootContext()->contextProperty(QStringLiteral("ms_performance_manager")).value<QObject*>(),
             performance);
    QCOMPARE(performance->property("returnRate").toInt(), -1);

    // What a click on the module bar's performance entry does.
    QTRY_VERIFY_WITH_TIMEOUT(shownItem(rig.window()->rootObject(), "msPerformancePage"), ProgramRig::WaitMs);
    int entry = -1;
    const QVariantList menu = rig.manager()->menuList();
    for (int i = 0; i < menu.size(); ++i) {
        if (menu.at(i).toMap().value(QStringLiteral("id_num")).toInt() == 22)
            entry = i;
    }
    QVERIFY(entry >= 0);
    rig.manager()->setPageIndex(22);
    QMetaObject::invokeMethod(shownItem(rig.window()->rootObject(), "devicePage"), "selectEntry", Q_ARG(QVariant, entry));
    QTRY_COMPARE_WITH_TIMEOUT(performance->property("returnRate").toInt(), 3, ProgramRig::WaitMs);
    QCOMPARE(performance->property("modeID").toInt(), 3);
    QCOMPARE(performance->property("keyScanRate").toInt(), 3);
    QQuickItem* game = shownItem(rig.window()->rootObject(), "gamePerformancePage");
    QVERIFY(game && game->isVisible());

    QQuickItem* bar = shownItem(rig.window()->rootObject(), "rateBar_6");
    QVERIFY(bar);
    QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible() && bar->width() > 0, ProgramRig::WaitMs);
    const QPointF centre = bar->mapToScene(QPointF(bar->width() / 2, bar->height() / 2));
    QTest::mouseClick(rig.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());

    // A Nordic-54 mouse keeps one rate, in byte 0 of the word; the rest stays.
    QTRY_COMPARE_WITH_TIMEOUT(mouse->memory(0x880, 4), QByteArray::fromHex("81030100"), ProgramRig::WaitMs);
    QCOMPARE(performance->property("returnRate").toInt(), 6);
    QCOMPARE(performance->property("modeID").toInt(), 5);
}

KBAY_TEST_MAIN(tst_MousePerformanceProgram)
#include "tst_MousePerformanceProgram.moc"
