// The performance page's controls in the program as a user runs it (the
// construction path of main, its threads and main view), on the page variant a
// simulated mouse gets: the game page of a KX1 MAX on its cable and the
// internet-café page of an RQM612ACE (chip type 11) in the internet-café
// edition. Each control is the first thing the user opens and shows what the
// mouse holds; it follows the mouse after the user moved it and the mouse took
// another value by itself; a write the mouse refuses leaves it on the mouse's
// value and tells the user.
#include "Edition.h"
#include "MSPerformanceManager.h"
#include "MousePageProgramRig.h"
#include "QmlWarningRecorder.h"
#include "TestMain.h"

namespace {
// Product ids of the model table.
constexpr quint16 PerformanceKx1MaxWired = 0x4644;
constexpr quint16 PerformanceRqm612Ace = 0x464D;
// The settings of configuration block 0 of a Nordic-54 mouse: the report-rate
// word (byte 0 the rate code, byte 1 the key-scan rate), the RF switch and the
// performance mode per return-rate index.
constexpr quint32 PerformanceRateWord = 0x0880;
constexpr quint32 PerformanceKeyScanByte = 0x0881;
constexpr quint32 PerformanceRfSwitchByte = 0x08D8;
constexpr quint32 PerformanceModeTable = 0x08DC;
// The rate index the mice start at (1000 Hz).
constexpr int PerformanceStartRate = 3;
// How the mouse stores return-rate indexes 0 to 6.
constexpr quint8 PerformanceRateCodes[] = {0x08, 0x04, 0x02, 0x01, 0x84, 0x82, 0x81};
} // namespace

class tst_MousePerformancePageFaults : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Edition::setCurrent(QString()); }
    void controlFollowsTheMouse_data();
    void controlFollowsTheMouse();

private:
    // An item of the shown variant by name.
    static QQuickItem* onVariant(MousePageProgramRig& rig, const QString& variant, const QString& name)
    {
        QQuickItem* page = rig.onPage(variant);
        return page && page->isVisible() ? MousePageProgramRig::shownIn(page, name) : nullptr;
    }
    // The index of the item `prefix` + i among `values` whose property is true, or -1.
    static int chosenOf(MousePageProgramRig& rig, const QString& variant, const QString& prefix,
                        const char* property, const QList<int>& values)
    {
        for (int value : values) {
            QQuickItem* item = onVariant(rig, variant, prefix + QString::number(value));
            if (item && item->property(property).toBool())
                return value;
        }
        return -1;
    }
    // What the control shows: the chosen rate bar, the selected mode, the RF
    // strategy's chosen part, the chosen key-scan rate (3 to 6).
    static int shownValue(MousePageProgramRig& rig, const QString& variant, const QString& control)
    {
        if (control == QLatin1String("rate"))
            return chosenOf(rig, variant, QStringLiteral("rateBar_"), "chosen", {0, 1, 2, 3, 4, 5, 6});
        if (control == QLatin1String("mode"))
            return chosenOf(rig, variant, QStringLiteral("modeButton_"), "selected", {0, 1, 2, 3, 4, 5});
        if (control == QLatin1String("keyScan")) {
            const int button = chosenOf(rig, variant, QStringLiteral("keyScanButton_"), "chosen", {0, 1, 2, 3});
            return button < 0 ? -1 : button + 3;
        }
        QQuickItem* rf = onVariant(rig, variant, QStringLiteral("rfSwitch"));
        return rf ? rf->property("value").toInt() : -1;
    }
    // The user's click on the rate bar, the mode button, the RF part or the
    // key-scan button of `value`.
    static bool act(MousePageProgramRig& rig, const QString& variant, const QString& control, int value)
    {
        QString name;
        if (control == QLatin1String("rate"))
            name = QStringLiteral("rateBar_%1").arg(value);
        else if (control == QLatin1String("mode"))
            name = QStringLiteral("modeButton_%1").arg(value);
        else if (control == QLatin1String("keyScan"))
            name = QStringLiteral("keyScanButton_%1").arg(value - 3);
        else
            name = QStringLiteral("switchPart_%1").arg(value);
        QQuickItem* item = nullptr;
        if (control == QLatin1String("rf")) {
            QQuickItem* rf = onVariant(rig, variant, QStringLiteral("rfSwitch"));
            item = rf ? MousePageProgramRig::shownIn(rf, name) : nullptr;
        } else {
            item = onVariant(rig, variant, name);
        }
        // The view lays its rows and columns out when it draws; a click that
        // comes before the first frame after the page was shown would miss.
        // The grab lays the page out and draws it without running the event
        // loop, so an answer on its way stays on its way.
        rig.window()->grabWindow();
        return rig.clickItem(item);
    }
};

void tst_MousePerformancePageFaults::controlFollowsTheMouse_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<quint16>("pid");
    QTest::addColumn<QString>("variant");
    MousePageProgramRig::addControlColumns();
    const QString game = QStringLiteral("gamePerformancePage");
    const QString cafe = QStringLiteral("cybercafe54PerformancePage");
    const QString cafeEdition = QString::fromLatin1(Edition::Cybercafe);
    const quint32 rate = PerformanceRateWord;
    const quint32 keyScan = PerformanceKeyScanByte;
    const quint32 rf = PerformanceRfSwitchByte;
    // The mode kept for the rate the mice start at.
    const quint32 mode = PerformanceModeTable + PerformanceStartRate;
    const QString rateFailed = QStringLiteral("Failed to set wired rate of return");
    const QString modeFailed = QStringLiteral("模式和回报率设置失败");
    const QString rfFailed = QStringLiteral("Failed to set RFStrengthSwitch");
    const QString keyScanFailed = QStringLiteral("Failed to set key scan rate");

    QTest::newRow("game page, polling rate") << QString() << PerformanceKx1MaxWired << game << "rate" << rate << rate
                                             << 3 << 6 << 4 << 5 << rateFailed << false;
    QTest::newRow("game page, polling rate, early") << QString() << PerformanceKx1MaxWired << game << "rate" << rate
                                                    << rate << 3 << 4 << 6 << 2 << rateFailed << true;
    // At 1000 Hz the game page offers every mode but Office.
    QTest::newRow("game page, mode") << QString() << PerformanceKx1MaxWired << game << "mode" << mode << mode << 3 << 5
                                     << 4 << 1 << modeFailed << false;
    QTest::newRow("game page, RF strategy") << QString() << PerformanceKx1MaxWired << game << "rf" << rf << rf << 1
                                            << 0 << 1 << 0 << rfFailed << false;
    QTest::newRow("game page, key scan rate") << QString() << PerformanceKx1MaxWired << game << "keyScan" << keyScan
                                              << keyScan << 3 << 6 << 4 << 5 << keyScanFailed << false;
    QTest::newRow("game page, RF strategy, early") << QString() << PerformanceKx1MaxWired << game << "rf" << rf << rf
                                                   << 0 << 1 << 0 << 1 << rfFailed << true;
    QTest::newRow("game page, key scan rate, early") << QString() << PerformanceKx1MaxWired << game << "keyScan"
                                                     << keyScan << keyScan << 3 << 5 << 6 << 4 << keyScanFailed << true;
    // The internet-café page of chip type 11 shows the rates from 1000 Hz and
    // three modes, always offered.
    QTest::newRow("cafe page, polling rate") << cafeEdition << PerformanceRqm612Ace << cafe << "rate" << rate << rate
                                             << 3 << 5 << 6 << 4 << rateFailed << false;
    QTest::newRow("cafe page, mode") << cafeEdition << PerformanceRqm612Ace << cafe << "mode" << mode << mode << 5 << 3
                                     << 4 << 5 << modeFailed << false;
    QTest::newRow("cafe page, RF strategy") << cafeEdition << PerformanceRqm612Ace << cafe << "rf" << rf << rf << 0
                                            << 1 << 0 << 1 << rfFailed << false;
    QTest::newRow("cafe page, key scan rate") << cafeEdition << PerformanceRqm612Ace << cafe << "keyScan" << keyScan
                                              << keyScan << 4 << 3 << 6 << 5 << keyScanFailed << false;
}

// Faults caught: a control that shows its start value instead of the mouse's on
// a page opened first, or a page that warns while it is made; a control whose
// binding the user's click broke, so it stays where the user left it when the
// mouse holds another value on the next visit; a control left on a value the
// mouse refused, or a refusal the user is not told of; a read answered before
// the user's click that puts the control back on the value the click replaced.
void tst_MousePerformancePageFaults::controlFollowsTheMouse()
{
    QFETCH(QString, edition);
    QFETCH(quint16, pid);
    QFETCH(QString, variant);
    QFETCH(QString, control);
    QFETCH(quint32, address);
    QFETCH(int, held);

    Edition::setCurrent(edition);
    QmlWarningRecorder warnings;
    MousePageProgramRig rig;
    rig.beforeShowing = [&rig] {
        rig.countSent(&ReadDataHandler::emitMsPerformanceChanged);
        rig.countAsked(rig.page<MSPerformanceManager>("ms_performance_manager"),
                       &MSPerformanceManager::emitGetMsPerformanceInfoList);
    };
    const bool rate = control == QLatin1String("rate");
    QQuickItem* page = rig.openFirst(pid, MousePageProgramRig::PerformancePage, QStringLiteral("msPerformancePage"),
                                     [&](SimMouse& mouse) {
                                         const quint8 byte = rate ? PerformanceRateCodes[held] : quint8(held);
                                         mouse.setMemory(address, QByteArray(1, char(byte)));
                                     });
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(rig.onPage(variant) && rig.onPage(variant)->isVisible(), TestWait::Ms);

    MousePageProgramRig::ControlWalk walk;
    walk.shown = [&] { return shownValue(rig, variant, control); };
    walk.act = [&](int value) { return act(rig, variant, control, value); };
    walk.stored = [rate](int value) { return rate ? PerformanceRateCodes[value] : quint8(value); };
    walk.shownOf = [](int value) { return value; };
    walk.qmlFolder = QStringLiteral("MousePerformance");
    rig.walkControl(warnings, walk);
}

KBAY_TEST_MAIN(tst_MousePerformancePageFaults)
#include "tst_MousePerformancePageFaults.moc"
