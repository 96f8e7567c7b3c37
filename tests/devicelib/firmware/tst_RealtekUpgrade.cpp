// The Realtek upgrader against the simulated mouse's update collection,
// through the HID transport on the hidraw-mode simulator with the fake clock:
// the offer and content reports as written, both images with their progress
// and pauses, the package checks, the search limits and the faults of the
// chip with the retry after each.

#include "BaseDevice.h"
#include "DeviceFactory.h"
#include "MouseForRealtek.h"
#include "RealtekUpgradeRig.h"
#include "SimScenario.h"
#include "TestMain.h"

#include <QJsonDocument>
#include <QTemporaryFile>

#include <QtTest>

using namespace RealtekUpgradeTests;

using RealtekImages = QList<QPair<QString, RealtekImageFiles>>;
Q_DECLARE_METATYPE(RealtekImages)

namespace {

QByteArray cfuHex(const char* text)
{
    return QByteArray::fromHex(text);
}

// A content report as the chip takes it: id 0x2A, flags, length,
// sequence, relative address, the data padded to 52 bytes.
QByteArray contentReport(quint8 flags, quint16 sequence, quint32 address, const QByteArray& data)
{
    QByteArray report(61, '\0');
    report[0] = char(0x2A);
    report[1] = char(flags);
    report[2] = char(data.size());
    qToLittleEndian<quint16>(sequence, report.data() + 3);
    qToLittleEndian<quint32>(address, report.data() + 5);
    report.replace(9, data.size(), data);
    return report;
}

} // namespace

class tst_RealtekUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void reportsAsWritten_data();
    void reportsAsWritten();
    void twoImagesRunTo100();
    void offerStatuses_data();
    void offerStatuses();
    void refusedPackages_data();
    void refusedPackages();
    void runsThatFindNoDevice_data();
    void runsThatFindNoDevice();
    void chipFaults_data();
    void chipFaults();
    void stopFromOutsideEndsTheRun();
    void deviceObjectUpdatesTheMouse();
    void scenarioMouseIsUpdated();
};

void tst_RealtekUpgrade::reportsAsWritten_data()
{
    QTest::addColumn<QByteArray>("payloadBytes");
    QTest::addColumn<QList<QByteArray>>("content");
    QTest::addColumn<QList<int>>("percents");
    QTest::addColumn<QByteArray>("image");
    const QByteArray a = recordData(52, 1);
    const QByteArray b = recordData(52, 2);
    const QByteArray c = recordData(3, 3);
    // One record: first and last block at once.
    QTest::newRow("one record as 0xC0")
        << record(0x00802000, c) << QList<QByteArray>{contentReport(0xC0, 0, 0, c)}
        << QList<int>{100} << c;
    // Addresses relative to the first record's, a gap kept, the sequence
    // counting up, only the last flagged 0x40.
    QTest::newRow("three records")
        << record(0x00802000, a) + record(0x00802034, b) + record(0x00802100, c)
        << QList<QByteArray>{contentReport(0x80, 0, 0, a), contentReport(0x00, 1, 0x34, b),
                             contentReport(0x40, 2, 0x100, c)}
        << QList<int>{33, 66, 100}
        << a + b + QByteArray(0x100 - 0x68, char(0xFF)) + c;
    // The records after a length byte 0 are not sent.
    QTest::newRow("ended by a length byte 0")
        << record(0x1000, a) + QByteArray(5, '\0') + record(0x2000, b)
        << QList<QByteArray>{contentReport(0xC0, 0, 0, a)} << QList<int>{100} << a;
}

// Catches a report laid out against the table (the force bits, the flags, an
// absolute address, the sequence), a report sent before the last one's answer,
// and progress that is not the share of acknowledged records.
void tst_RealtekUpgrade::reportsAsWritten()
{
    QFETCH(QByteArray, payloadBytes);
    QFETCH(QList<QByteArray>, content);
    QFETCH(QList<int>, percents);
    QFETCH(QByteArray, image);
    RealtekUpgradeRig rig;
    QVERIFY(rig.update(rig.appImage(payloadBytes)));
    QCOMPARE(rig.errorText(), QString());
    QCOMPARE(rig.finished->count(), 1);
    QCOMPARE(rig.ends(), 1);
    // The offer: id 0x2D, the file's 16 bytes with 0xC0 set in byte 1.
    const QList<QByteArray> expected =
        QList<QByteArray>{cfuHex("2d00c002a5010203040506070809101112")} + content;
    QCOMPARE(rig.cfuReports(), expected);
    QCOMPARE(rig.percents(), percents);
    const SimRealtekCfuTarget target = rig.sim->cfuTarget();
    QCOMPARE(target.runningImage(SimRealtekCfuTarget::AppComponent), image);
    QCOMPARE(target.runningImage(SimRealtekCfuTarget::StackComponent), OldStack);
    QCOMPARE(rig.sim->openConnections(), 0);
}

// Catches a stack image that is not followed by the app image, progress that
// does not split in halves or starts the second run at 50, a search without
// the pauses around the chip's restart, and a second run that skips the stack.
void tst_RealtekUpgrade::twoImagesRunTo100()
{
    RealtekUpgradeRig rig;
    const QString folder = rig.twoImages(2, 4);
    for (int round = 0; round < 2; ++round) {
        rig.sim->clearWrittenReports();
        rig.clock.resetWaits();
        QVERIFY(rig.update(folder));
        QCOMPARE(rig.errorText(), QString());
        QCOMPARE(rig.finished->count(), 1);
        QCOMPARE(rig.ends(), 1);
        QCOMPARE(rig.percents(), (QList<int>{25, 50, 62, 75, 87, 100}));
        // Between the stack's last answer and the app's first: the stack's
        // end (3000 ms), the pass (100), the search that misses the
        // restarting mouse (1000), the open (1000) and the image's start (3000).
        const qint64 pauseUs = rig.progress.at(2).second - rig.progress.at(1).second;
        QVERIFY2(pauseUs >= 7100 * 1000, qPrintable(QString::number(pauseUs)));
        QCOMPARE(pauseUs, qint64(8100) * 1000);
        QCOMPARE(rig.cfuReports().size(), 1 + 2 + 1 + 4);
        QCOMPARE(quint8(rig.cfuReports().at(3).at(3)), SimRealtekCfuTarget::AppComponent);
    }
    const SimRealtekCfuTarget target = rig.sim->cfuTarget();
    QCOMPARE(target.completed(),
             (QList<quint8>{SimRealtekCfuTarget::StackComponent, SimRealtekCfuTarget::AppComponent,
                            SimRealtekCfuTarget::StackComponent, SimRealtekCfuTarget::AppComponent}));
    QCOMPARE(target.runningImage(SimRealtekCfuTarget::StackComponent), payloadImage(2));
    QCOMPARE(target.runningImage(SimRealtekCfuTarget::AppComponent), payloadImage(4));
    QCOMPARE(rig.sim->openConnections(), 0);
}

void tst_RealtekUpgrade::offerStatuses_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::newRow("0x01 accepted") << 0x01 << QString();
    QTest::newRow("0x04 proceeds too") << 0x04 << QString();
    QTest::newRow("0x02 refused") << 0x02 << QStringLiteral("1203 OfferResponseReport status:2");
    QTest::newRow("0x03 refused") << 0x03 << QStringLiteral("1203 OfferResponseReport status:3");
}

// Catches an accepting status refused, or a refusing one taken: no content
// follows a refused offer, and it is reported once.
void tst_RealtekUpgrade::offerStatuses()
{
    QFETCH(int, status);
    QFETCH(QString, error);
    RealtekUpgradeRig rig;
    rig.sim->editCfuTarget([&](SimRealtekCfuTarget& target) { target.setAcceptStatus(quint8(status)); });
    QVERIFY(rig.update(rig.appImage(payload(2))));
    QCOMPARE(rig.errorText(), error);
    QCOMPARE(rig.ends(), 1);
    QCOMPARE(rig.cfuReports().size(), error.isEmpty() ? 3 : 1);
}

void tst_RealtekUpgrade::refusedPackages_data()
{
    QTest::addColumn<RealtekImages>("images");
    const QByteArray good = payload(2);
    const RealtekImageFiles app{offer(SimRealtekCfuTarget::AppComponent), good};
    const auto appWith = [](const QByteArray& offerBytes, const QByteArray& payloadBytes) {
        return RealtekImages{{QStringLiteral("app"), {offerBytes, payloadBytes}}};
    };
    const QByteArray appOffer = offer(SimRealtekCfuTarget::AppComponent);
    // Catches a short offer padded, a record that overflows the report's 52
    // data bytes or reads past its file, and an image with nothing to send.
    QTest::newRow("offer of 15 bytes") << appWith(appOffer.left(15), good);
    QTest::newRow("record of 53 bytes") << appWith(appOffer, record(0, recordData(53, 0)));
    QTest::newRow("record past the end") << appWith(appOffer, record(0, recordData(20, 0)).left(20));
    QTest::newRow("header cut short") << appWith(appOffer, good + QByteArray(3, '\x01'));
    QTest::newRow("first length byte 0") << appWith(appOffer, QByteArray(5, '\0') + good);
    QTest::newRow("empty payload") << appWith(appOffer, QByteArray(""));
    QTest::newRow("no offer file") << appWith(QByteArray(), good);
    QTest::newRow("no payload file") << appWith(appOffer, QByteArray());
    QTest::newRow("names in another case")
        << RealtekImages{{QStringLiteral("app"), app}};
    // Both images are checked before the first offer.
    QTest::newRow("bad stack, good app")
        << RealtekImages{{QStringLiteral("stack"), {appOffer, record(0, recordData(53, 0))}},
                  {QStringLiteral("app"), app}};
    // The app pass is the one that ends a run: a stack alone never would.
    QTest::newRow("stack only") << RealtekImages{{QStringLiteral("stack"), app}};
}

// Catches a package that reaches the device although it cannot be sent whole.
void tst_RealtekUpgrade::refusedPackages()
{
    QFETCH(RealtekImages, images);
    RealtekUpgradeRig rig;
    const QString folder = rig.package(images);
    if (QTest::currentDataTag() == QByteArray("names in another case")) {
        const QString app = QDir(folder).filePath(QStringLiteral("app"));
        QVERIFY(QFile::rename(QDir(app).filePath(QStringLiteral("ImgPacketFile.offer.bin")),
                              QDir(app).filePath(QStringLiteral("imgpacketfile.offer.bin"))));
    }
    QVERIFY(!rig.load(folder));
    QVERIFY(rig.sim->writtenReports().isEmpty());
}

void tst_RealtekUpgrade::runsThatFindNoDevice_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("pausesMs");
    // 22 searches, 21 pauses of 1000 ms between them.
    QTest::newRow("no update collection") << "gone" << "1002 getDeviceList error!" << 21 * 1000;
    QTest::newRow("two mice") << "two" << "1002 getDeviceList error!" << 21 * 1000;
    // 7 opens, each followed by 1000 ms, the first six by 500 ms more.
    QTest::newRow("open refused") << "refused" << "1003 openDevice error!" << 7 * 1000 + 6 * 500;
}

// Catches a search or open that gives up early, never, or silently, and a
// reader left running after the run ended.
void tst_RealtekUpgrade::runsThatFindNoDevice()
{
    QFETCH(QString, setup);
    QFETCH(QString, error);
    QFETCH(int, pausesMs);
    RealtekUpgradeRig rig;
    std::shared_ptr<SimMouse> second;
    if (setup == QLatin1String("gone")) {
        rig.backend.removeDevice(rig.sim);
    } else if (setup == QLatin1String("two")) {
        second = rig.makeMouse(QStringLiteral("SIMKX9HSDM2"));
        rig.backend.addDevice(second);
    } else {
        rig.sim->refuseOpen(rig.sim->cfuPath());
    }
    const QString folder = rig.appImage(payload(1));
    QVERIFY(rig.update(folder));
    QCOMPARE(rig.errorText(), error);
    QCOMPARE(rig.ends(), 1);
    QCOMPARE(rig.clock.waitedUs(), qint64(pausesMs) * 1000);
    QVERIFY(rig.cfuReports().isEmpty());
    QCOMPARE(rig.sim->openConnections(), 0);
}

void tst_RealtekUpgrade::chipFaults_data()
{
    // The fault as the number of its SimBootLoader::Fault.
    QTest::addColumn<int>("faultNumber");
    // The frame: 0 the offer, 1 the first content report, -1 the last.
    QTest::addColumn<int>("frame");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("written");
    enum Fault { Fail = int(SimBootLoader::Fault::Fail), Stall = int(SimBootLoader::Fault::Stall),
                 Reset = int(SimBootLoader::Fault::Reset), Vanish = int(SimBootLoader::Fault::Vanish) };
    QTest::newRow("fail at the offer") << int(Fail) << 0 << "1203 OfferResponseReport status:2" << 1;
    QTest::newRow("stall at the offer") << int(Stall) << 0 << "1201 set offerData MG_ERROR_TIMEOUT" << 1;
    QTest::newRow("reset at the offer") << int(Reset) << 0 << "1201 set offerData MG_ERROR_TIMEOUT" << 1;
    // A device that leaves is no answer, never the last one taken again.
    QTest::newRow("vanish at the offer") << int(Vanish) << 0 << "1202 get offerData error!" << 1;
    QTest::newRow("fail at the first content")
        << int(Fail) << 1 << "1202 ContentResponseReport status:2" << 2;
    QTest::newRow("stall at the first content")
        << int(Stall) << 1 << "1204 set contentdata MG_ERROR_TIMEOUT" << 2;
    QTest::newRow("reset at the first content")
        << int(Reset) << 1 << "1204 set contentdata MG_ERROR_TIMEOUT" << 2;
    QTest::newRow("vanish at the first content") << int(Vanish) << 1 << "1205 get contentdata error!" << 2;
    QTest::newRow("fail at the last content")
        << int(Fail) << -1 << "1202 ContentResponseReport status:2" << 4;
    QTest::newRow("stall at the last content")
        << int(Stall) << -1 << "1204 set contentdata MG_ERROR_TIMEOUT" << 4;
    QTest::newRow("reset at the last content")
        << int(Reset) << -1 << "1204 set contentdata MG_ERROR_TIMEOUT" << 4;
    QTest::newRow("vanish at the last content") << int(Vanish) << -1 << "1205 get contentdata error!" << 4;
    // A lost report leaves the answer to the one before it to be read.
    const int lost = int(SimBootLoader::Fault::Lost);
    QTest::newRow("lost first content, offer answer read")
        << lost << 1 << "1205 ContentResponseReport id:2d sequence:0, expected 0" << 2;
    QTest::newRow("lost second content") << lost << 2 << "1205 ContentResponseReport id:2a sequence:0, expected 1" << 3;
    QTest::newRow("lost last content") << lost << -1 << "1205 ContentResponseReport id:2a sequence:1, expected 2" << 4;
}

// Catches a fault reported twice, as success or not at all, a report sent
// after the failed one, a chip that runs a half-sent image, and an upgrader
// whose next run keeps the failed run's reader, image or progress.
void tst_RealtekUpgrade::chipFaults()
{
    QFETCH(int, faultNumber);
    const auto fault = SimBootLoader::Fault(faultNumber);
    QFETCH(int, frame);
    QFETCH(QString, error);
    QFETCH(int, written);
    RealtekUpgradeRig rig;
    rig.sim->editCfuTarget([&](SimRealtekCfuTarget& target) {
        if (frame < 0)
            target.bootLoader().scriptLastFrameFault(fault);
        else
            target.bootLoader().scriptFault(frame, fault);
    });
    const QString folder = rig.appImage(payload(3));
    QVERIFY(rig.update(folder));
    QCOMPARE(rig.errorText(), error);
    QCOMPARE(rig.ends(), 1);
    QCOMPARE(rig.cfuReports().size(), written);
    QCOMPARE(rig.percents().size(), written < 2 ? 0 : written - 2);
    QCOMPARE(rig.sim->cfuTarget().runningImage(SimRealtekCfuTarget::AppComponent), OldApp);
    QCOMPARE(rig.sim->cfuTarget().bootLoader().restarts(), 0);
    QCOMPARE(rig.sim->openConnections(), 0);

    // The mouse is plugged in again; the same upgrader updates it.
    rig.sim->plugIn();
    rig.sim->clearWrittenReports();
    QVERIFY(rig.update(folder));
    QCOMPARE(rig.errorText(), QString());
    QCOMPARE(rig.finished->count(), 1);
    QCOMPARE(rig.ends(), 1);
    QCOMPARE(rig.percents(), (QList<int>{33, 66, 100}));
    QCOMPARE(rig.cfuReports().size(), 4);
    QCOMPARE(rig.sim->cfuTarget().runningImage(SimRealtekCfuTarget::AppComponent), payloadImage(3));
}

// The device object clears the run flag while a transfer runs (its completion
// or error handling): the transfer ends before its next report, without a
// signal of its own, and the reader does not outlive the run. Catches a run
// that goes on sending, one that reports the stop as a failure, and a reader
// left listening.
void tst_RealtekUpgrade::stopFromOutsideEndsTheRun()
{
    RealtekUpgradeRig rig;
    QObject::connect(rig.upgrader.get(), &FirmwareUpgrade::emitSendUpdateProgress, rig.upgrader.get(),
                     [&rig] { rig.upgrader->m_isRunning = false; }, Qt::DirectConnection);
    QVERIFY(rig.update(rig.appImage(payload(5))));
    QCOMPARE(rig.ends(), 0);
    QCOMPARE(rig.percents(), QList<int>{20});
    QCOMPARE(rig.cfuReports().size(), 2);
    QCOMPARE(rig.sim->openConnections(), 0);
    QCOMPARE(rig.sim->cfuTarget().runningImage(SimRealtekCfuTarget::AppComponent), OldApp);
}

// The program's road: the model's device object, its own chip type, the
// dispatch's folder rule and the upgrader the factory makes. Catches a chip
// type left without its upgrader, the images handed over under other names,
// and a refused package that reaches the mouse.
void tst_RealtekUpgrade::deviceObjectUpdatesTheMouse()
{
    RealtekUpgradeRig rig;
    std::unique_ptr<BaseDevice> device(
        DeviceFactory::getDevice(QStringLiteral("KX9PRO HSDM"), QStringLiteral("wired")));
    QVERIFY(dynamic_cast<MouseForRealtek*>(device.get()));
    QSignalSpy progress(device.get(), &BaseDevice::emitSendUpdateProgress);
    QSignalSpy finished(device.get(), &BaseDevice::emitUpdateDfuFinished);
    QSignalSpy errors(device.get(), &BaseDevice::updateError);

    const QString refused = rig.package(
        {{QStringLiteral("app"), {offer(SimRealtekCfuTarget::AppComponent), QByteArray("")}}});
    QCOMPARE(device->firmwareUpgrade(refused, -1, {}),
             (QVariantMap{{"code", 0}, {"msg", QStringLiteral("Invalid file.")}}));
    QVERIFY(rig.sim->writtenReports().isEmpty());

    QCOMPARE(device->firmwareUpgrade(rig.twoImages(1, 2), -1, {}),
             (QVariantMap{{"code", 1},
                          {"msg", QStringLiteral("Successfully entered firmware upgrade mode.")}}));
    QVERIFY(finished.wait(TestWait::Ms));
    QCOMPARE(errors.count(), 0);
    QList<int> percents;
    for (const QList<QVariant>& entry : progress)
        percents.append(entry.at(0).toInt());
    QCOMPARE(percents, (QList<int>{50, 75, 100}));
    const SimRealtekCfuTarget target = rig.sim->cfuTarget();
    QCOMPARE(target.runningImage(SimRealtekCfuTarget::StackComponent), payloadImage(1));
    QCOMPARE(target.runningImage(SimRealtekCfuTarget::AppComponent), payloadImage(2));
    QCOMPARE(rig.sim->openConnections(), 0);
}

// The mouse of a scenario entry with "cfuInterface": still opened on its own
// collections, updated through the collection of its other interface, and
// back on the bus after each image. Catches the key ignored, the update
// collection taken for the mouse's report collection, and a loaded mouse that
// never enumerates anew.
void tst_RealtekUpgrade::scenarioMouseIsUpdated()
{
    RealtekUpgradeRig rig;
    rig.backend.removeDevice(rig.sim);
    const QJsonObject entry = QJsonDocument::fromJson(R"({"devices": [{"family": "mouse",
        "name": "KX9PRO HSDM", "vid": "0x24AE", "pid": "0x4401", "serial": "SIMKX9SCENARIO",
        "interface": 1, "usages": [14, 16, 17, 18, 2], "cfuInterface": 2}]})").object();
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(QJsonDocument(entry).toJson());
    file.close();
    QString error;
    QVERIFY2(SimScenario::load(file.fileName(), rig.backend, &error), qPrintable(error));
    QCOMPARE(int(rig.backend.devices().size()), 1);
    auto mouse = std::dynamic_pointer_cast<SimMouse>(rig.backend.devices().front());
    QVERIFY(mouse);
    QList<quint16> usages;
    for (const SimCollection& collection : mouse->collections()) {
        if (collection.path == mouse->commandPath() || collection.path == mouse->reportPath())
            usages.append(collection.usage);
        if (collection.path == mouse->cfuPath()) {
            QCOMPARE(collection.interfaceNumber, CfuInterface);
            QCOMPARE(collection.usagePage, SimRealtekCfuTarget::UsagePage);
        }
    }
    QCOMPARE(usages, (QList<quint16>{0x0E, 0x02}));
    QVERIFY(rig.update(rig.twoImages(1, 1)));
    QCOMPARE(rig.errorText(), QString());
    QCOMPARE(rig.finished->count(), 1);
    QCOMPARE(mouse->cfuTarget().runningImage(SimRealtekCfuTarget::AppComponent), payloadImage(1));
    // The chip restarted after the app image: the mouse is off the bus until
    // the next enumeration but one.
    QCOMPARE(rig.backend.pendingDevices(), 1);
}

KBAY_TEST_MAIN(tst_RealtekUpgrade)
#include "tst_RealtekUpgrade.moc"
