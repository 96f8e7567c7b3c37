// The NearLink burn plan from package records to the device: the steps the
// records give, images sent in 1,024-byte chunks with the device's CRC of
// each image compared, the image repeated after a wrong CRC and given up
// after the last repeat, a boot mode that stalls or leaves the bus, the
// finish frame and its signal, the progress value and the text bar. Through
// the HID transport on the simulator with the fake clock.

#include "DataConvertor.h"
#include "FwpkgBuilder.h"
#include "FwpkgPackage.h"
#include "NearLinkBootRig.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <QTemporaryDir>

namespace nearlinkplantest {

constexpr quint16 PlanVendorId = 0x3554;
constexpr quint16 PlanBootPid = 0x3047;

QByteArray planPattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + seed * 7 + 3) & 0xFF);
    return bytes;
}

FwpkgImage planImage(const char* name, int type, int size, quint32 address)
{
    FwpkgImage image;
    image.name = name;
    image.type = type;
    image.data = planPattern(size, type + size);
    image.burnAddress = address;
    image.burnSize = quint32(size);
    return image;
}

QString frameText(const QByteArray& frame)
{
    QString text;
    DataConvertor::BytesToHexText(reinterpret_cast<const unsigned char*>(frame.constData()), frame.size(), text);
    return text;
}

} // namespace nearlinkplantest

using namespace nearlinkplantest;

class tst_NearLinkBurnPlan : public QObject
{
    Q_OBJECT

private:
    FakeClock m_clock;
    std::unique_ptr<SimHidBackend> m_backend;
    std::shared_ptr<NearLinkBootModel> m_device;
    QTemporaryDir m_dir;

    // The records of a package written with these images, keyed 0 to n - 1
    // in the reader's order.
    QMap<int, FirmwareImageRecord> records(const QList<FwpkgImage>& images)
    {
        FwpkgBuilder builder;
        builder.images = images;
        const QString path = QDir(m_dir.path()).filePath(QStringLiteral("plan.fwpkg"));
        if (!builder.write(path))
            return {};
        QList<FirmwareImageRecord> list;
        QString name;
        FwpkgPackage::LoadFwpkg(path, list, name);
        QMap<int, FirmwareImageRecord> map;
        for (int i = 0; i < list.size(); ++i)
            map.insert(i, list.at(i));
        return map;
    }

    std::unique_ptr<BurnCtrlHidDfu> burner(const QMap<int, FirmwareImageRecord>& plan)
    {
        auto made = std::make_unique<BurnCtrlHidDfu>(
            QVariantMap{{QStringLiteral("Vid"), PlanVendorId}, {QStringLiteral("ChipType"), 4}},
            QStringLiteral("wired"));
        made->SetAppendFinishStep(true);
        made->SetCountTransferredOnly(true);
        made->BuildBurnPlan(plan);
        return made;
    }

private slots:
    void init()
    {
        Clock::install(&m_clock);
        // A new second: the text bar's last line belongs to the test before.
        m_clock.advanceUs(2000000);
        m_backend = std::make_unique<SimHidBackend>();
        HidBackend::install(m_backend.get());
        m_device = std::make_shared<NearLinkBootModel>(PlanVendorId, PlanBootPid, &m_clock);
        m_backend->addDevice(m_device);
    }
    void cleanup()
    {
        m_device.reset();
        HidBackend::install(nullptr);
        m_backend.reset();
        Clock::install(nullptr);
    }

    // One step per record in the reader's order, then the finish step: a
    // loader sends nothing, each image its type's frame.
    void steps()
    {
        const QMap<int, FirmwareImageRecord> plan
            = records({planImage("app", 1, 64, 0x1000), planImage("loader", 0, 32, 0), planImage("nv", 6, 48, 0x9000)});
        QCOMPARE(plan.size(), 3);
        QCOMPARE(plan.value(0).imageType, 0);
        const auto made = burner(plan);
        QCOMPARE(made->CommandList(),
                 (QStringList{"\n", frameText(NearLinkBurnFrame::forImage(plan.value(1))),
                              frameText(NearLinkBurnFrame::forImage(plan.value(2))),
                              "C8 D7 E6 F5 0C 00 87 78 00 00 C9 8E"}));
        QCOMPARE(made->CommandList().at(1).left(23), QStringLiteral("C8 D7 E6 F5 18 00 D2 2D"));
        QCOMPARE(made->CommandList().at(2).left(23), QStringLiteral("C8 D7 E6 F5 18 00 78 87"));
        QCOMPARE(made->StepTypes(), (QMap<int, int>{{0, 3}, {1, 0}, {2, 0}, {3, 2}}));
        // A new plan replaces the old one.
        made->BuildBurnPlan({});
        QCOMPARE(made->CommandList(), QStringList{"C8 D7 E6 F5 0C 00 87 78 00 00 C9 8E"});
    }

    // Each image in chunks of at most 1,024 bytes; only the last chunk's
    // answer is compared; the image lands at its address; the finish frame
    // follows and is announced once.
    void burn_data()
    {
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<QList<int>>("chunks");
        QTest::newRow("2500 bytes") << QList<int>{2500} << QList<int>{1024, 1024, 452};
        QTest::newRow("1024 bytes") << QList<int>{1024} << QList<int>{1024};
        QTest::newRow("two images") << QList<int>{3000, 100} << QList<int>{1024, 1024, 952, 100};
        QTest::newRow("no images") << QList<int>() << QList<int>();
    }
    void burn()
    {
        QFETCH(QList<int>, sizes);
        QFETCH(QList<int>, chunks);
        QList<FwpkgImage> images;
        for (int i = 0; i < sizes.size(); ++i)
            images.append(planImage(qPrintable(QStringLiteral("image%1").arg(i)), 1, sizes.at(i), 0x10000u * (i + 1)));
        const auto made = burner(records(images));
        QSignalSpy finished(made.get(), &BurnCtrlHidDfu::SignalBurnFileFinish);
        QCOMPARE(made->StartBurn(), 0);
        QVERIFY(made->PlanFinished());
        QCOMPARE(made->PlanResult(), 0);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(m_device->finishes(), 1);
        QCOMPARE(m_device->badFrames(), 0);
        QCOMPARE(m_device->chunkSizes(), chunks);
        QList<bool> compared;
        for (int i = 0; i < chunks.size(); ++i)
            compared.append(false);
        int end = -1;
        for (int size : sizes) {
            end += (size + 1023) / 1024;
            compared[end] = true;
        }
        QCOMPARE(m_device->crcAnswered(), compared);
        QCOMPARE(m_device->burned().size(), sizes.size());
        for (int i = 0; i < images.size(); ++i)
            QCOMPARE(m_device->burned().value(0x10000u * (i + 1)), images.at(i).data);
        QCOMPARE(m_device->commands().last(), NearLinkBurnFrame::FinishCommand);
    }

    // A wrong CRC sends the image again, frame and data; after the last
    // repeat the plan stops with the mismatch and the image's name, and the
    // finish frame is never sent.
    void crcMismatch_data()
    {
        QTest::addColumn<int>("wrong");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<int>("sends");
        QTest::newRow("one wrong") << 1 << true << 2;
        QTest::newRow("three wrong") << 3 << true << 4;
        QTest::newRow("four wrong") << 4 << false << 4;
    }
    void crcMismatch()
    {
        QFETCH(int, wrong);
        QFETCH(bool, finished);
        QFETCH(int, sends);
        const auto made = burner(records({planImage("app", 1, 1500, 0x4000), planImage("tail", 1, 10, 0x8000)}));
        m_device->answerWrongCrc(wrong);
        QSignalSpy finish(made.get(), &BurnCtrlHidDfu::SignalBurnFileFinish);
        QCOMPARE(made->StartBurn(), 0);
        QCOMPARE(made->PlanFinished(), finished);
        QCOMPARE(finish.count(), finished ? 1 : 0);
        QCOMPARE(int(m_device->commands().count(NearLinkBurnFrame::BurnCommand)), sends + (finished ? 1 : 0));
        QCOMPARE(m_device->finishes(), finished ? 1 : 0);
        if (!finished) {
            QCOMPARE(made->PlanResult(), BurnCtrlHidDfu::CrcMismatch);
            QCOMPARE(made->PlanStoppedImage(), QStringLiteral("app"));
            QVERIFY(m_device->burned().isEmpty());
        }
    }

    // A boot mode that stops answering or leaves the bus at any report stops
    // the plan as failed; nothing is announced finished.
    void deviceFaults_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<int>("fault");
        // Reports: 0 frame, 1-2 chunks of "app", 3 finish frame. A frame
        // left unanswered is not judged by itself: the image's CRC is.
        for (int report = 1; report < 4; ++report)
            QTest::newRow(qPrintable(QStringLiteral("stall at %1").arg(report)))
                << report << int(NearLinkBootModel::Fault::Stall);
        for (int report = 0; report < 4; ++report)
            QTest::newRow(qPrintable(QStringLiteral("vanish at %1").arg(report)))
                << report << int(NearLinkBootModel::Fault::Vanish);
    }
    void deviceFaults()
    {
        QFETCH(int, report);
        QFETCH(int, fault);
        const auto made = burner(records({planImage("app", 1, 2000, 0x4000)}));
        m_device->faultAtReport(report, NearLinkBootModel::Fault(fault));
        QSignalSpy finish(made.get(), &BurnCtrlHidDfu::SignalBurnFileFinish);
        QCOMPARE(made->StartBurn(), 0);
        QVERIFY(!made->PlanFinished());
        QCOMPARE(made->PlanResult(), -1);
        QCOMPARE(finish.count(), 0);
    }

    // The value: a loader restarts the scale at 0; with a 1,000-byte loader
    // and a 3,000-byte image the image's last chunk gives 3000/4000 of 32767.
    void progressValue()
    {
        const auto made = burner(records({planImage("loader", 0, 1000, 0), planImage("app", 1, 3000, 0x4000)}));
        QSignalSpy ranges(made.get(), &BurnCtrlHidDfu::SignalSetProgressRange);
        QSignalSpy values(made.get(), &BurnCtrlHidDfu::SignalSetProgressValue);
        QCOMPARE(made->StartBurn(), 0);
        QCOMPARE(ranges.count(), 1);
        QCOMPARE(ranges.first(), (QVariantList{0, 32767}));
        QList<int> seen;
        for (const QVariantList& value : values)
            seen.append(value.first().toInt());
        QCOMPARE(seen, (QList<int>{0, 8388, 16776, 24575}));
        QVERIFY(!seen.contains(32767));
    }

    // The text bar, golden: after the first chunk of a 3,000-byte image the
    // maximum is 3,000 + 1,024.
    void progressBar()
    {
        const auto made = burner(records({planImage("app", 1, 3000, 0x4000)}));
        QSignalSpy bar(made.get(), &BurnCtrlHidDfu::SignalBurnProgress);
        QCOMPARE(made->StartBurn(), 0);
        QStringList seen;
        for (const QVariantList& line : bar)
            seen.append(line.first().toString());
        QCOMPARE(seen, (QStringList{"\rDownload\t[                         ] 0 0 bytes",
                                    "\rDownload\t[======                   ] 25 1024 bytes",
                                    "\rDownload\t[============             ] 50 2048 bytes",
                                    "\rDownload\t[==================       ] 75 3000 bytes"}));
    }

    // One line per second and bar length: a 30 KiB image's 30 chunks give
    // six bars of a length the line before had; in the same second they are
    // not repeated, a second later they are.
    void progressBarRepeats_data()
    {
        QTest::addColumn<int>("msPerReport");
        QTest::addColumn<int>("lines");
        QTest::newRow("same second") << 0 << 25;
        QTest::newRow("a second per chunk") << 1000 << 31;
    }
    void progressBarRepeats()
    {
        QFETCH(int, msPerReport);
        QFETCH(int, lines);
        const auto made = burner(records({planImage("app", 1, 30720, 0x4000)}));
        m_device->setMsPerReport(msPerReport);
        QSignalSpy bar(made.get(), &BurnCtrlHidDfu::SignalBurnProgress);
        QCOMPARE(made->StartBurn(), 0);
        QCOMPARE(bar.count(), lines);
        QCOMPARE(bar.last().first().toString(),
                 QStringLiteral("\rDownload\t[======================== ] 96 30720 bytes"));
    }

    // Without the boot mode nothing is sent and nothing runs.
    void noBootMode()
    {
        m_backend->removeDevice(m_device);
        const auto made = burner(records({planImage("app", 1, 100, 0x4000)}));
        QSignalSpy finish(made.get(), &BurnCtrlHidDfu::SignalBurnFileFinish);
        QCOMPARE(made->StartBurn(), 2);
        QVERIFY(!made->IsDeviceOpen());
        QCOMPARE(finish.count(), 0);
        QVERIFY(m_device->writtenReports().isEmpty());
    }
};

KBAY_TEST_GUILESS_MAIN(tst_NearLinkBurnPlan)
#include "tst_NearLinkBurnPlan.moc"
