// One contract for the mouse classes of the Telink chips: the performance and
// parameter page managers show the report-rate index that the simulated mouse's
// memory holds, and a status report's "ReturnRate" and "DpiCurrentLevel" reach
// the pages as an index and a level counted from 1. A row per class, each over
// its simulated mouse through the real transport.

#include "FakeClock.h"
#include "HidBackend.h"
#include "MSPerformanceManager.h"
#include "MouseForNearLink21E.h"
#include "MouseForTelink.h"
#include "MouseForTelink3228C.h"
#include "MouseForTelink8373.h"
#include "MouseForTelinkAi.h"
#include "MsParameterManager.h"
#include "SimHidBackend.h"
#include "SimMouse.h"
#include "SimTelinkMouse.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

struct ContractRow
{
    QString model;
    QString className;
    quint32 rateAddress = 0;
    // The status report that tells rate code 0x02 (500 reports, index 2) and
    // DPI level 3; empty for a class without status reports.
    QByteArray report;
};

QByteArray report(quint8 kind, int levelByte, int rateByte, int levelValue)
{
    QByteArray bytes(65, '\0');
    bytes[0] = char(kind);
    bytes[levelByte] = char(levelValue);
    bytes[6] = char(50);
    bytes[rateByte] = char(0x02);
    return bytes;
}

} // namespace

Q_DECLARE_METATYPE(ContractRow)

class tst_TelinkRateContract : public QObject
{
    Q_OBJECT

private slots:
    void pagesShowTheMouseRate_data();
    void pagesShowTheMouseRate();
};

void tst_TelinkRateContract::pagesShowTheMouseRate_data()
{
    QTest::addColumn<ContractRow>("row");
    // The generic mouse, whose report-rate word the chip classes move.
    QTest::newRow("Mouse") << ContractRow{"KX9PRO", "Mouse", 0x880, {}};
    QTest::newRow("MouseForTelink") << ContractRow{"LW760", "MouseForTelink", 0x630, {}};
    QTest::newRow("MouseForTelinkAi") << ContractRow{"LW760AI", "MouseForTelinkAi", 0x630, {}};
    QTest::newRow("MouseForNearLink21E")
        << ContractRow{"LW760 NL", "MouseForNearLink21E", 0x630, report(0xBB, 3, 7, 2)};
    // The 8373 report: byte 2 the level - 1, 7 the rate, 8 the configuration.
    QTest::newRow("MouseForTelink8373")
        << ContractRow{"W180", "MouseForTelink8373", 52, report(0xBC, 2, 7, 2)};
    // The KX2 TL keeps the generic mouse's report rate in its settings memory;
    // only its battery goes through the interrupt exchange. It sends no status reports.
    QTest::newRow("MouseForTelink3228C") << ContractRow{"KX2 TL", "MouseForTelink3228C", 0x880, {}};
}

void tst_TelinkRateContract::pagesShowTheMouseRate()
{
    QFETCH(ContractRow, row);
    FakeClock clock;
    Clock::install(&clock);
    SimHidBackend backend;
    HidBackend::install(&backend);
    std::shared_ptr<SimMemoryDevice> sim;
    std::shared_ptr<SimTelinkMouse> telink;
    if (row.className == QLatin1String("Mouse") || row.className == QLatin1String("MouseForTelink3228C")) {
        sim = std::make_shared<SimMouse>(0x24AE, 0x418A, QStringLiteral("SIMRATE"), 0xFF);
    } else {
        telink = std::make_shared<SimTelinkMouse>(0x24AE, 0x4500, QStringLiteral("SIMRATE"), 0xFF);
        sim = telink;
    }
    if (row.model == QLatin1String("LW760 NL"))
        telink->setCommandCodes(SimTelinkMouse::nearLink21ECodes());
    if (row.className == QLatin1String("MouseForTelink8373")) {
        telink->setCommandCodes(SimTelinkMouse::telink8373Codes());
        for (const auto& block : SimTelinkMouse::telink8373Memory())
            sim->setMemory(block.first, block.second);
    }
    // 250 reports per second in the mouse's memory, in every byte a class may
    // read it from (the generic mouse keeps the wired code in byte 2): index 1.
    sim->setMemory(row.rateAddress, QByteArray::fromHex("04040404"));
    sim->addInterface(1, {0x0E, 2});
    backend.addDevice(sim);
    {
        std::unique_ptr<BaseDevice> device;
        if (row.className == QLatin1String("Mouse"))
            device = std::make_unique<Mouse>(row.model, "wired");
        else if (row.className == QLatin1String("MouseForTelink"))
            device = std::make_unique<MouseForTelink>(row.model, "wired");
        else if (row.className == QLatin1String("MouseForTelinkAi"))
            device = std::make_unique<MouseForTelinkAi>(row.model, "wired");
        else if (row.className == QLatin1String("MouseForNearLink21E"))
            device = std::make_unique<MouseForNearLink21E>(row.model, "wired");
        else if (row.className == QLatin1String("MouseForTelink3228C"))
            device = std::make_unique<MouseForTelink3228C>(row.model, "wired");
        else
            device = std::make_unique<MouseForTelink8373>(row.model, "wired");
        QCOMPARE(QString(device->metaObject()->className()), row.className);
        QSignalSpy opened(device.get(), &BaseDevice::emitOpenDeviceSucceed);
        device->openDevice(QString::fromUtf8(sim->commandPath()), QString::fromUtf8(sim->reportPath()),
                           QString(), "wired");
        QVERIFY(opened.wait(TestWait::Ms));

        MSPerformanceManager performance(device.get(), nullptr);
        MsParameterManager parameter(device.get(), nullptr);
        QVERIFY(performance.getReturnRate());
        QVERIFY(parameter.getReturnRate());
        QCOMPARE(performance.returnRate(), 1);
        QCOMPARE(parameter.returnRate(), 1);

        if (!row.report.isEmpty()) {
            QVariantMap custom;
            QObject::connect(device.get(), &BaseDevice::emitCustomChange,
                             [&custom](const QVariantMap& map) { custom = map; });
            // A first report fills the caches; the second is the change.
            sim->pushReport(row.report);
            QTRY_VERIFY_WITH_TIMEOUT(!custom.isEmpty(), TestWait::Ms);
            QCOMPARE(custom.value("ReturnRate"), QVariant(2));
            QCOMPARE(custom.value("DpiCurrentLevel"), QVariant(3));
            QTRY_COMPARE_WITH_TIMEOUT(performance.returnRate(), 2, TestWait::Ms);
            QTRY_COMPARE_WITH_TIMEOUT(parameter.returnRate(), 2, TestWait::Ms);
        }
    }
    HidBackend::install(nullptr);
    Clock::install(nullptr);
}

KBAY_TEST_MAIN(tst_TelinkRateContract)
#include "tst_TelinkRateContract.moc"
