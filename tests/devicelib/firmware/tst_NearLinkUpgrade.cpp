// The NearLink upgrader as the device's firmware operation drives it: the
// package read and checked before anything reaches the device, a device that
// waits in its boot mode burned at once to a flash equal to the package's
// images, a burn that stops ending in one error and nothing after it, the
// retry on the same upgrader, and the progress in percent. Through the HID
// transport on the simulator with the fake clock.

#include "BaseDevice.h"
#include "DeviceFactory.h"
#include "FirmwareUpgradeForNearLink.h"
#include "FwpkgBuilder.h"
#include "NearLinkBootRig.h"
#include "SimDongleMouse.h"
#include "SimTelinkMouse.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QSignalSpy>
#include <QTemporaryDir>

namespace nearlinkupgradetest {

constexpr quint16 UpgradeVendorId = 0x3554;
constexpr quint16 UpgradeNormalPid = 0xF52A;

QByteArray upgradePattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 13 + seed * 5 + 1) & 0xFF);
    return bytes;
}

FwpkgImage upgradeImage(const char* name, int type, int size, quint32 address)
{
    FwpkgImage image;
    image.name = name;
    image.type = type;
    image.data = upgradePattern(size, type + size);
    image.burnAddress = address;
    image.burnSize = quint32(size);
    return image;
}

// What the device object hears of one run.
struct UpgradeWatch
{
    explicit UpgradeWatch(FirmwareUpgrade* upgrader)
        : progress(upgrader, &FirmwareUpgrade::emitSendUpdateProgress),
          finished(upgrader, &FirmwareUpgrade::emitUpdateFinished),
          errors(upgrader, &FirmwareUpgrade::updateError)
    {
    }
    QSignalSpy progress;
    QSignalSpy finished;
    QSignalSpy errors;
};

} // namespace nearlinkupgradetest

Q_DECLARE_METATYPE(QList<FwpkgImage>)

using namespace nearlinkupgradetest;

class tst_NearLinkUpgrade : public QObject
{
    Q_OBJECT

private:
    FakeClock m_clock;
    std::unique_ptr<SimHidBackend> m_backend;
    std::shared_ptr<NearLinkBootModel> m_device;
    QTemporaryDir m_dir;
    std::unique_ptr<FirmwareUpgradeForNearLink> m_upgrader;

    QList<FwpkgImage> twoImages() const
    {
        return {upgradeImage("loader", 0, 600, 0), upgradeImage("app", 1, 2500, 0x4000),
                upgradeImage("nv", 6, 1100, 0x90000)};
    }

    // A package folder holding one package of these images.
    QString package(const QList<FwpkgImage>& images, const QString& name = QStringLiteral("fw.fwpkg"))
    {
        const QString folder = QDir(m_dir.path()).filePath(QStringLiteral("pkg%1").arg(++m_folders));
        QDir().mkpath(folder);
        FwpkgBuilder builder;
        builder.images = images;
        builder.write(QDir(folder).filePath(name));
        return folder;
    }

    // As the device's firmware dispatch does: paths, the package check, the
    // run flag, the start.
    bool prepare(const QString& folder)
    {
        m_upgrader->m_packagePaths = {{QStringLiteral("configPath"), m_dir.path()},
                                      {QStringLiteral("binPath"), folder}};
        return m_upgrader->loadPackage();
    }
    void start()
    {
        m_upgrader->m_isRunning = true;
        m_upgrader->start();
    }
    void plugBootMode()
    {
        if (m_device)
            m_backend->removeDevice(m_device);
        m_device = std::make_shared<NearLinkBootModel>(
            UpgradeVendorId, BurnCtrlHidDfu::bootModeProductId(QStringLiteral("wired"), 4), &m_clock);
        m_backend->addDevice(m_device);
    }
    static bool ended(const UpgradeWatch& watch)
    {
        return watch.finished.count() + watch.errors.count() > 0;
    }
    int m_folders = 0;

private slots:
    void init()
    {
        Clock::install(&m_clock);
        m_backend = std::make_unique<SimHidBackend>();
        HidBackend::install(m_backend.get());
        plugBootMode();
        const QVariantMap map{{QStringLiteral("Vid"), UpgradeVendorId},
                              {QStringLiteral("Pid"), UpgradeNormalPid},
                              {QStringLiteral("ChipType"), 4},
                              {QStringLiteral("Usage"), 1}};
        m_upgrader = std::make_unique<FirmwareUpgradeForNearLink>(map, QStringLiteral("wired"));
    }
    void cleanup()
    {
        m_upgrader.reset();
        m_device.reset();
        HidBackend::install(nullptr);
        m_backend.reset();
        Clock::install(nullptr);
    }

    // A device waiting in its boot mode is burned without the mode command:
    // every image at its address, the finish frame once, progress to 100 and
    // one completion after it; the boot mode is found under the product id of
    // each chip type and connection.
    void burnsFromBootMode_data()
    {
        QTest::addColumn<int>("chipType");
        QTest::addColumn<QString>("connectType");
        QTest::addColumn<int>("bootPid");
        QTest::newRow("chip 4, wired") << 4 << "wired" << 0x3047;
        QTest::newRow("chip 4, wireless") << 4 << "wireless" << 0x3014;
        QTest::newRow("chip 10, wired") << 10 << "wired" << 0x3080;
        QTest::newRow("chip 10, wireless") << 10 << "wireless" << 0x3020;
    }
    void burnsFromBootMode()
    {
        QFETCH(int, chipType);
        QFETCH(QString, connectType);
        QFETCH(int, bootPid);
        m_backend->removeDevice(m_device);
        m_device = std::make_shared<NearLinkBootModel>(UpgradeVendorId, quint16(bootPid), &m_clock);
        m_backend->addDevice(m_device);
        const QVariantMap map{{QStringLiteral("Vid"), UpgradeVendorId},
                              {QStringLiteral("Pid"), UpgradeNormalPid},
                              {QStringLiteral("WirelessPid"), UpgradeNormalPid + 1},
                              {QStringLiteral("ChipType"), chipType}};
        m_upgrader = std::make_unique<FirmwareUpgradeForNearLink>(map, connectType);
        QVERIFY(prepare(package(twoImages())));
        UpgradeWatch watch(m_upgrader.get());
        start();
        QVERIFY(QTest::qWaitFor([&] { return ended(watch); }, TestWait::Ms));
        QVERIFY(m_upgrader->wait(TestWait::Ms));
        QCOMPARE(watch.errors.count(), 0);
        QCOMPARE(watch.finished.count(), 1);
        const QList<FwpkgImage> images = twoImages();
        QCOMPARE(m_device->burned(), (QMap<quint32, QByteArray>{{0x4000, images.at(1).data},
                                                                  {0x90000, images.at(2).data}}));
        QCOMPARE(m_device->finishes(), 1);
        QCOMPARE(m_device->badFrames(), 0);
        QVERIFY(watch.progress.count() > 1);
        QCOMPARE(watch.progress.last().first().toInt(), 100);
        for (const QList<QVariant>& value : qAsConst(watch.progress))
            QVERIFY(value.first().toInt() >= 0 && value.first().toInt() <= 100);
    }

    // Packages refused before anything reaches the device: nothing to burn,
    // an image past the end of the file, a folder without one package.
    void refusedPackage_data()
    {
        QTest::addColumn<QList<FwpkgImage>>("images");
        QTest::addColumn<QString>("name");
        FwpkgImage pastEnd = upgradeImage("app", 1, 100, 0x4000);
        pastEnd.lengthOverride = 5000;
        QTest::newRow("loaders only") << QList<FwpkgImage>{upgradeImage("loader", 0, 64, 0)} << "fw.fwpkg";
        QTest::newRow("only unburned types")
            << QList<FwpkgImage>{upgradeImage("a", 13, 64, 0x1000), upgradeImage("b", 17, 64, 0x2000)}
            << "fw.fwpkg";
        QTest::newRow("image past the end") << QList<FwpkgImage>{pastEnd} << "fw.fwpkg";
        QTest::newRow("not a package") << twoImages() << "fw.bin";
    }
    void refusedPackage()
    {
        QFETCH(QList<FwpkgImage>, images);
        QFETCH(QString, name);
        QVERIFY(!prepare(package(images, name)));
        QVERIFY(m_upgrader->selectedImages().isEmpty());
        UpgradeWatch watch(m_upgrader.get());
        start();
        QVERIFY(m_upgrader->wait(TestWait::Ms));
        QCOMPARE(watch.errors.count(), 1);
        QCOMPARE(watch.errors.first().first().toInt(), 0);
        QCOMPARE(watch.finished.count(), 0);
        QVERIFY(m_device->commands().isEmpty());
        QVERIFY(m_device->burned().isEmpty());
    }

    // A new package never burns the images of the one before.
    void newPackageStartsEmpty()
    {
        QVERIFY(prepare(package(twoImages())));
        QCOMPARE(m_upgrader->selectedImages().size(), 3);
        QVERIFY(prepare(package({upgradeImage("other", 1, 300, 0x8000)})));
        const QMap<int, FirmwareImageRecord> images = m_upgrader->selectedImages();
        QCOMPARE(images.size(), 1);
        QCOMPARE(images.value(0).imageName, QStringLiteral("other"));
    }

    // A boot mode that stalls, leaves the bus or answers every CRC wrongly:
    // one error with the stopping step's result and image, nothing after it;
    // the device back in its boot mode, the same upgrader completes.
    void faultThenRetry_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("wrongCrcs");
        QTest::addColumn<QString>("image");
        // Reports: 0 app frame, 1-3 app chunks, 4 nv frame, 5-6 nv chunks, 7 finish.
        const int stall = int(NearLinkBootModel::Fault::Stall);
        const int vanish = int(NearLinkBootModel::Fault::Vanish);
        QTest::newRow("stall inside the first image") << 2 << stall << 0 << "app";
        QTest::newRow("vanish in the middle") << 5 << vanish << 0 << "nv";
        QTest::newRow("vanish at the finish frame") << 7 << vanish << 0 << BurnCtrlHidDfu::finishUnansweredText();
        // The finish frame's answer is the device's verdict: an error answer,
        // or the last chunk's answer read again for a frame that was lost.
        QTest::newRow("finish frame refused") << 7 << int(NearLinkBootModel::Fault::Fail) << 0
                                              << BurnCtrlHidDfu::finishRefusedText();
        QTest::newRow("finish frame lost") << 7 << int(NearLinkBootModel::Fault::Lost) << 0
                                           << BurnCtrlHidDfu::finishUnansweredText();
        QTest::newRow("wrong CRC four times") << -1 << 0 << 4 << "app";
        QTest::newRow("reset inside the second image") << 5 << int(NearLinkBootModel::Fault::Reset) << 0
                                                       << "nv";
    }

    // Progress over a burn whose images are repeated after a wrong CRC, and
    // of a package of one image: it only grows, stays below 100 until the
    // finish frame is answered, and 100 comes once, last, with the completion.
    void progressGrowsToTheVerdict_data()
    {
        QTest::addColumn<bool>("oneImage");
        QTest::addColumn<int>("wrongCrcs");
        QTest::newRow("no repeat") << false << 0;
        QTest::newRow("one wrong CRC") << false << 1;
        QTest::newRow("three wrong CRCs") << false << 3;
        QTest::newRow("one image") << true << 0;
        QTest::newRow("one image, one wrong CRC") << true << 1;
    }
    void progressGrowsToTheVerdict()
    {
        QFETCH(bool, oneImage);
        QFETCH(int, wrongCrcs);
        QVERIFY(prepare(package(oneImage ? QList<FwpkgImage>{upgradeImage("app", 1, 2500, 0x4000)}
                                         : twoImages())));
        m_device->answerWrongCrc(wrongCrcs);
        UpgradeWatch watch(m_upgrader.get());
        QList<int> progress;
        bool finishedBefore100 = false;
        connect(m_upgrader.get(), &FirmwareUpgrade::emitSendUpdateProgress, this,
                [&](int num) {
                    progress.append(num);
                    if (num == 100 && m_device->finishes() == 0)
                        finishedBefore100 = true;
                },
                Qt::DirectConnection);
        start();
        QVERIFY(QTest::qWaitFor([&] { return ended(watch); }, TestWait::Ms));
        QVERIFY(m_upgrader->wait(TestWait::Ms));
        QCOMPARE(watch.errors.count(), 0);
        QCOMPARE(watch.finished.count(), 1);
        QVERIFY(!finishedBefore100);
        QVERIFY(progress.size() > 1);
        QCOMPARE(progress.count(100), 1);
        QCOMPARE(progress.last(), 100);
        for (int i = 1; i < progress.size(); ++i)
            QVERIFY2(progress.at(i) >= progress.at(i - 1), qPrintable(QString::number(progress.at(i))));
    }

    // An error answer costs the image one repeat, not the update.
    void errorAnswerRepeatsTheImage_data()
    {
        QTest::addColumn<int>("report");
        QTest::newRow("at the first frame") << 0;
        QTest::newRow("at the first image's last chunk") << 3;
        QTest::newRow("at the second image's frame") << 4;
    }
    void errorAnswerRepeatsTheImage()
    {
        QFETCH(int, report);
        QVERIFY(prepare(package(twoImages())));
        m_device->faultAtReport(report, NearLinkBootModel::Fault::Fail);
        UpgradeWatch watch(m_upgrader.get());
        start();
        QVERIFY(QTest::qWaitFor([&] { return ended(watch); }, TestWait::Ms));
        QVERIFY(m_upgrader->wait(TestWait::Ms));
        QCOMPARE(watch.errors.count(), 0);
        QCOMPARE(watch.finished.count(), 1);
        const QList<FwpkgImage> images = twoImages();
        QCOMPARE(m_device->flash().mid(0x4000, 2500), images.at(1).data);
        QCOMPARE(m_device->flash().mid(0x90000, 1100), images.at(2).data);
        QCOMPARE(m_device->restarts(), 1);
    }
    void faultThenRetry()
    {
        QFETCH(int, report);
        QFETCH(int, fault);
        QFETCH(int, wrongCrcs);
        QFETCH(QString, image);
        const QString folder = package(twoImages());
        QVERIFY(prepare(folder));
        if (report >= 0)
            m_device->faultAtReport(report, NearLinkBootModel::Fault(fault));
        m_device->answerWrongCrc(wrongCrcs);
        {
            UpgradeWatch watch(m_upgrader.get());
            start();
            QVERIFY(QTest::qWaitFor([&] { return ended(watch); }, TestWait::Ms));
            QVERIFY(m_upgrader->wait(TestWait::Ms));
            QCOMPARE(watch.errors.count(), 1);
            QCOMPARE(watch.finished.count(), 0);
            QVERIFY(watch.errors.first().first().toInt() != 0);
            QCOMPARE(watch.errors.first().at(1).toString(), image);
            int last = 0;
            for (const QList<QVariant>& value : qAsConst(watch.progress)) {
                QVERIFY(value.first().toInt() >= last && value.first().toInt() < 100);
                last = value.first().toInt();
            }
            QCOMPARE(m_device->restarts(), 0);
        }
        plugBootMode();
        QVERIFY(prepare(folder));
        UpgradeWatch watch(m_upgrader.get());
        start();
        QVERIFY(QTest::qWaitFor([&] { return ended(watch); }, TestWait::Ms));
        QVERIFY(m_upgrader->wait(TestWait::Ms));
        QCOMPARE(watch.errors.count(), 0);
        QCOMPARE(watch.finished.count(), 1);
        QCOMPARE(m_device->burned().size(), 2);
        QCOMPARE(m_device->finishes(), 1);
    }

    // Neither the normal mode nor the boot mode: the fifth failed search
    // reports the device missing, and nothing is burned.
    void noDevice()
    {
        QVERIFY(prepare(package(twoImages())));
        m_backend->removeDevice(m_device);
        UpgradeWatch watch(m_upgrader.get());
        start();
        QVERIFY(m_upgrader->wait(TestWait::Ms));
        QCOMPARE(watch.errors.count(), 1);
        QCOMPARE(watch.errors.first().first().toInt(), FirmwareUpgradeForNearLink::DeviceNotFound);
        QCOMPARE(watch.errors.first().at(1).toString(), QStringLiteral("getDeviceList error!"));
        QCOMPARE(watch.finished.count(), 0);
    }

    // A part in its normal mode, as the simulated mouse or receiver of its
    // model, takes the mode command of its chip type and connection (the
    // boot-loader command with mode 0; the restart commands for chip type 10),
    // leaves the bus and shows in its boot mode, where it is burned through the
    // device object's firmware operation; after the finish frame it is back in
    // its normal mode and the boot mode has gone.
    void modeCommandFromNormalMode_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("connectType");
        QTest::addColumn<int>("normalPid");
        QTest::addColumn<int>("bootPid");
        QTest::newRow("KX7ULTRA NL, cable") << "KX7ULTRA NL" << "wired" << 0x4517 << 0x3047;
        QTest::newRow("KX7ULTRA NL, receiver") << "KX7ULTRA NL" << "wireless" << 0x186B << 0x3014;
        QTest::newRow("LW760 NL, cable") << "LW760 NL" << "wired" << 0x4510 << 0x3080;
        QTest::newRow("LW760 NL, receiver") << "LW760 NL" << "wireless" << 0x186A << 0x3020;
    }
    void modeCommandFromNormalMode()
    {
        QFETCH(QString, model);
        QFETCH(QString, connectType);
        QFETCH(int, normalPid);
        QFETCH(int, bootPid);
        m_backend->removeDevice(m_device);
        m_device.reset();
        const bool wireless = connectType == QLatin1String("wireless");
        std::shared_ptr<SimMemoryDevice> normal;
        std::shared_ptr<SimDongleMouse> dongleMouse;
        if (model == QLatin1String("KX7ULTRA NL")) {
            dongleMouse = std::make_shared<SimDongleMouse>(0x24AE, quint16(normalPid), QStringLiteral("NL7"),
                                                           wireless ? 0xA5 : 0xFF);
            normal = dongleMouse;
        } else {
            auto telink = std::make_shared<SimTelinkMouse>(
                0x24AE, quint16(normalPid), QStringLiteral("NL760"),
                wireless ? SimTelinkMouse::NearLink21EWirelessPrefix : 0xFF);
            telink->setCommandCodes(SimTelinkMouse::nearLink21ECodes());
            normal = telink;
        }
        normal->addInterface(1, {0x0E, 0x02});
        auto bootMode = SimNearLinkBootMode::behind(normal, quint16(bootPid), &m_clock);
        normal->setNearLinkBootMode(bootMode);
        QByteArray restartedOn;
        bootMode->setRestartAction([&restartedOn](const QByteArray& flash) { restartedOn = flash; });
        m_backend->addDevice(normal);
        for (const std::shared_ptr<SimDevice>& companion : normal->companionDevices())
            m_backend->addDevice(companion);

        std::unique_ptr<BaseDevice> object(DeviceFactory::getDevice(model, connectType));
        QVERIFY(object);
        QSignalSpy finished(object.get(), &BaseDevice::emitUpdateDfuFinished);
        QSignalSpy errors(object.get(), &BaseDevice::updateError);
        QCOMPARE(object->firmwareUpgrade(package(twoImages()), -1, {}).value("code").toInt(), 1);
        QVERIFY(finished.count() > 0 || finished.wait(TestWait::Ms));
        QCOMPARE(errors.count(), 0);
        QCOMPARE(finished.count(), 1);
        if (dongleMouse)
            QCOMPARE(dongleMouse->bootLoaderEntries(), QList<quint8>{0});
        const QList<FwpkgImage> images = twoImages();
        QCOMPARE(bootMode->burned(), (QMap<quint32, QByteArray>{{0x4000, images.at(1).data},
                                                                  {0x90000, images.at(2).data}}));
        QCOMPARE(bootMode->badFrames(), 0);
        QVERIFY(QTest::qWaitFor([&] { return normal->isPresent(); }, TestWait::Ms));
        QVERIFY(!bootMode->isPresent());
        QCOMPARE(restartedOn, bootMode->flash());
    }

    // A mode command the part refuses (its write fails) ends the run as a
    // failure with nothing sent to a boot mode.
    void refusedModeCommand()
    {
        auto normal = std::make_shared<NearLinkNormalModel>(UpgradeVendorId, UpgradeNormalPid, 1);
        normal->refuseWrites();
        m_backend->addDevice(normal);
        QVERIFY(prepare(package(twoImages())));
        UpgradeWatch watch(m_upgrader.get());
        start();
        QVERIFY(QTest::qWaitFor([&] { return ended(watch); }, TestWait::Ms));
        QVERIFY(m_upgrader->wait(TestWait::Ms));
        QCOMPARE(watch.errors.count(), 1);
        QCOMPARE(watch.finished.count(), 0);
        QVERIFY(normal->commands().isEmpty());
        QVERIFY(m_device->commands().isEmpty());
    }

    // Two boot-mode interfaces of the part's ids (a second part waiting, or a
    // descriptor that lists the collection twice): the burner cannot tell which
    // one to burn and burns neither.
    void secondBootModeInterface()
    {
        m_backend->removeDevice(m_device);
        m_device->addSecondInterface();
        m_backend->addDevice(m_device);
        QVERIFY(prepare(package(twoImages())));
        UpgradeWatch watch(m_upgrader.get());
        start();
        QVERIFY(QTest::qWaitFor([&] { return ended(watch); }, TestWait::Ms));
        QVERIFY(m_upgrader->wait(TestWait::Ms));
        QCOMPARE(watch.finished.count(), 0);
        QCOMPARE(watch.errors.count(), 1);
        QCOMPARE(watch.errors.first().first().toInt(), FirmwareUpgradeForNearLink::DeviceNotFound);
        QVERIFY(m_device->commands().isEmpty());
        QVERIFY(m_device->burned().isEmpty());
    }

    // The device object's firmware operation makes, checks and starts the
    // upgrader for chip type 4: a boot mode that leaves the bus mid-burn
    // reaches the object as one error; the same object's next call, with the
    // part back in its boot mode, burns it to the end.
    void deviceObjectUpdatesAndRetries()
    {
        std::unique_ptr<BaseDevice> object(DeviceFactory::getDevice(QStringLiteral("KX7ULTRA NL"),
                                                                    QStringLiteral("wired")));
        QVERIFY(object);
        const QVariantMap map{{QStringLiteral("Vid"), UpgradeVendorId},
                              {QStringLiteral("Pid"), UpgradeNormalPid},
                              {QStringLiteral("ChipType"), 4},
                              {QStringLiteral("Usage"), 1}};
        QSignalSpy finished(object.get(), &BaseDevice::emitUpdateDfuFinished);
        QSignalSpy errors(object.get(), &BaseDevice::updateError);
        QSignalSpy progress(object.get(), &BaseDevice::emitSendUpdateProgress);
        const QString folder = package(twoImages());
        m_device->faultAtReport(5, NearLinkBootModel::Fault::Vanish);
        QCOMPARE(object->firmwareUpgrade(folder, 4, map).value("code").toInt(), 1);
        QVERIFY(errors.count() > 0 || errors.wait(TestWait::Ms));
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().at(1).toString(), QStringLiteral("nv"));
        QCOMPARE(finished.count(), 0);

        plugBootMode();
        progress.clear();
        QCOMPARE(object->firmwareUpgrade(folder, 4, map).value("code").toInt(), 1);
        QVERIFY(finished.count() > 0 || finished.wait(TestWait::Ms));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(progress.last().first().toInt(), 100);
        const QList<FwpkgImage> images = twoImages();
        QCOMPARE(m_device->flash().mid(0x4000, 2500), images.at(1).data);
        QCOMPARE(m_device->flash().mid(0x90000, 1100), images.at(2).data);
        QCOMPARE(m_device->restarts(), 1);
    }

    // Percent of the burner's 0..32767 scale; 0 before a range arrives.
    void percent()
    {
        QCOMPARE(m_upgrader->percentOf(16384), 0);
        QVERIFY(prepare(package(twoImages())));
        UpgradeWatch watch(m_upgrader.get());
        start();
        QVERIFY(QTest::qWaitFor([&] { return ended(watch); }, TestWait::Ms));
        QVERIFY(m_upgrader->wait(TestWait::Ms));
        QCOMPARE(m_upgrader->percentOf(16384), 50);
        QCOMPARE(m_upgrader->percentOf(32767), 100);
        QCOMPARE(m_upgrader->percentOf(0), 0);
    }
};

KBAY_TEST_GUILESS_MAIN(tst_NearLinkUpgrade)
#include "tst_NearLinkUpgrade.moc"
