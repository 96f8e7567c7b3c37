// The performance page in the program as a user runs it (the construction path
// of main, its own threads and main view) on a simulated KX1 MAX (the KX9PRO's
// firmware has no performance settings, so its menu leaves the page out): the page's
// manager is created and published when the mouse is entered, the page reads the
// mouse when it is opened, and a click on a polling-rate bar reaches the mouse.
#include "ProgramRig.h"
#include "ShownItem.h"
#include "TestMain.h"
#include "WindowThreadWrites.h"

#include <QQmlContext>
#include <QQuickItem>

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
    void backgroundDecodedOffTheWindowThread();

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
    // A page not made yet is made over the following frames: it shows once made.
    QQuickItem* game = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((game = shownItem(rig.window()->rootObject(), "gamePerformancePage")) && game->isVisible(),
                             ProgramRig::WaitMs);

    QQuickItem* bar = shownItem(rig.window()->rootObject(), "rateBar_6");
    QVERIFY(bar);
    QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible() && bar->width() > 0, ProgramRig::WaitMs);
    const QPointF centre = bar->mapToScene(QPointF(bar->width() / 2, bar->height() / 2));
    // Written on the request worker: the window does not wait for the mouse.
    WindowThreadWrites writesOnTheWindow(*mouse);
    QTest::mouseClick(rig.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());

    // A Nordic-54 mouse keeps one rate, in byte 0 of the word; the rest stays.
    QTRY_COMPARE_WITH_TIMEOUT(mouse->memory(0x880, 4), QByteArray::fromHex("81030100"), ProgramRig::WaitMs);
    // The page follows the mouse's answer.
    QTRY_COMPARE_WITH_TIMEOUT(performance->property("returnRate").toInt(), 6, ProgramRig::WaitMs);
    QCOMPARE(performance->property("modeID").toInt(), 5);
    QCOMPARE(writesOnTheWindow.count(), 0);
}

// The page's pictures below `root` that show `picture`, and how many of them
// are decoded (Image.Ready) and on screen.
namespace {
struct Shown
{
    int images = 0;
    int ready = 0;
    int readyVisible = 0;
};
Shown picturesOf(QQuickItem* root, const QString& picture)
{
    Shown shown;
    QList<QQuickItem*> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        pending.append(item->childItems());
        if (!item->inherits("QQuickImage") || !item->property("source").toUrl().toString().endsWith(picture))
            continue;
        ++shown.images;
        if (item->property("status").toInt() == 1 /* Image.Ready */) {
            ++shown.ready;
            if (item->isVisible())
                ++shown.readyVisible;
        }
    }
    return shown;
}
} // namespace

// Fault caught: the page's background picture (1392 x 716 PNG) decoded on the
// window's thread at every mode change, holding the window for tens of
// milliseconds; the old picture gone before the new one can be shown.
void tst_MousePerformanceProgram::backgroundDecodedOffTheWindowThread()
{
    ProgramRig& rig = *m_rig;
    auto mouse = rig.plugMouse(Kx1MaxWired, QStringLiteral("MOUSE"));
    const QString path = ProgramRig::pathOf(mouse);
    QVERIFY(rig.waitListedAndOpen(path));
    QVERIFY(rig.enter(path));
    QObject* performance = rig.manager()->pageManager(QStringLiteral("ms_performance_manager"));
    QVERIFY(performance);
    int entry = -1;
    const QVariantList menu = rig.manager()->menuList();
    for (int i = 0; i < menu.size(); ++i) {
        if (menu.at(i).toMap().value(QStringLiteral("id_num")).toInt() == 22)
            entry = i;
    }
    QVERIFY(entry >= 0);
    rig.manager()->setPageIndex(22);
    QMetaObject::invokeMethod(shownItem(rig.window()->rootObject(), "devicePage"), "selectEntry", Q_ARG(QVariant, entry));
    QTRY_COMPARE_WITH_TIMEOUT(performance->property("modeID").toInt(), 3, ProgramRig::WaitMs);
    QQuickItem* game = shownItem(rig.window()->rootObject(), "gamePerformancePage");
    QVERIFY(game);
    const QString mode3 = QStringLiteral("gamingHyperCodeMode_background.png");
    // A picture no other case of this program shows: one decoded before would
    // come from the pixmap cache at once.
    const QString mode4 = QStringLiteral("furyGamingMode_background.png");
    QTRY_COMPARE_WITH_TIMEOUT(picturesOf(game, mode3).readyVisible, 1, ProgramRig::WaitMs);
    QCOMPARE(picturesOf(game, mode4).images, 0);

    // The mode the page shows changes (as a mode click's answer changes it).
    QVERIFY(QMetaObject::invokeMethod(performance, "setModeID", Q_ARG(int, 4)));
    // Not decoded within the call: the page asked for it, the old picture stays.
    const Shown asked = picturesOf(game, mode4);
    QVERIFY(asked.images >= 1);
    QCOMPARE(asked.ready, 0);
    QCOMPARE(picturesOf(game, mode3).readyVisible, 1);
    // Decoded off the window's thread, it takes the old one's place.
    QTRY_COMPARE_WITH_TIMEOUT(picturesOf(game, mode4).readyVisible, 1, ProgramRig::WaitMs);
    QCOMPARE(picturesOf(game, mode3).readyVisible, 0);
}

KBAY_TEST_MAIN(tst_MousePerformanceProgram)
#include "tst_MousePerformanceProgram.moc"
