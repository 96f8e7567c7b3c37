// The NearLink burner's report channel over the HID transport on the
// simulator: finding the one boot-mode interface (the maker's ids, the
// fallback ids only when those list nothing), the opens it gives up after,
// and one exchange: the 1,025-byte output report, the reply and the CRC it
// carries, and the exchanges that must fail (no reply, a device gone, too
// much data). Every wait runs on the fake clock.

#include "BurnCtrlHidDfu.h"
#include "DataConvertor.h"
#include "FakeClock.h"
#include "HidBackend.h"
#include "NearLinkBurnFrame.h"
#include "SimHidBackend.h"
#include "TestBytes.h"
#include "TestMain.h"

#include <QMutexLocker>

namespace nearlinkchanneltest {

// A boot-mode interface that answers every output report with 64 bytes, the
// first two the CRC-16 (little-endian) of the data it took, or stays silent.
class NearLinkBootResponder : public SimDevice
{
public:
    NearLinkBootResponder(quint16 vendorId, quint16 productId, const QString& serial)
        : SimDevice(vendorId, productId, serial)
    {
        SimCollection collection = vendorCollection(BurnCtrlHidDfu::BootUsage, {0}, {0});
        collection.usagePage = BurnCtrlHidDfu::BootUsagePage;
        collection.inputBytes = BurnCtrlHidDfu::InputReportBytes - 1;
        collection.outputBytes = BurnCtrlHidDfu::MaxExchangeBytes;
        addInterface(0, QList<SimCollection>{collection});
        m_path = collections().last().path;
        setReadsOnClock(true);
    }
    QByteArray path() const { return m_path; }
    void setSilent(bool silent)
    {
        QMutexLocker lock(&pumpMutex());
        m_silent = silent;
    }

protected:
    void handleOutputReport(const QByteArray& path, const QByteArray& report) override
    {
        if (m_silent)
            return;
        const QByteArray data = report.mid(1);
        const quint16 crc = DataConvertor::Crc16(reinterpret_cast<const unsigned char*>(data.constData()),
                                                 unsigned(data.size()));
        QByteArray answer(BurnCtrlHidDfu::InputReportBytes - 1, '\0');
        answer[0] = char(crc & 0xFF);
        answer[1] = char(crc >> 8);
        pushLocked(path, answer);
    }

private:
    QByteArray m_path;
    bool m_silent = false;
};

QVariantMap channelDeviceMap()
{
    return {{QStringLiteral("Vid"), 0x3554}, {QStringLiteral("Pid"), 0xF5D5}, {QStringLiteral("ChipType"), 4}};
}

constexpr quint16 ChannelWiredBootPid = 0x3047;

} // namespace nearlinkchanneltest

using namespace nearlinkchanneltest;

class tst_NearLinkBurnChannel : public QObject
{
    Q_OBJECT

private:
    FakeClock m_clock;
    std::unique_ptr<SimHidBackend> m_backend;

    std::shared_ptr<NearLinkBootResponder> plug(quint16 vendorId, quint16 productId, const char* serial)
    {
        auto device = std::make_shared<NearLinkBootResponder>(vendorId, productId, QString::fromLatin1(serial));
        m_backend->addDevice(device);
        return device;
    }

private slots:
    void init()
    {
        Clock::install(&m_clock);
        m_clock.resetWaits();
        m_backend = std::make_unique<SimHidBackend>();
        HidBackend::install(m_backend.get());
    }
    void cleanup()
    {
        HidBackend::install(nullptr);
        m_backend.reset();
        Clock::install(nullptr);
    }

    // Which interface the burner opens: the one of the maker's boot-mode
    // ids; the fallback ids only when the maker's list nothing; none when
    // the list in hand holds two (the wrong device would be burned).
    void search_data()
    {
        QTest::addColumn<QList<int>>("products");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("opened");
        const int boot = ChannelWiredBootPid;
        const int fallback = BurnCtrlHidDfu::FallbackProductId;
        QTest::newRow("maker's boot mode") << QList<int>{boot, 0x3080} << 0 << 0;
        QTest::newRow("fallback when none") << QList<int>{fallback, 0x3080} << 0 << 0;
        QTest::newRow("maker's before fallback") << QList<int>{fallback, boot} << 0 << 1;
        QTest::newRow("two boot modes") << QList<int>{boot, boot} << 2 << -1;
        QTest::newRow("two boot modes and fallback") << QList<int>{boot, boot, fallback} << 2 << -1;
        QTest::newRow("two fallbacks") << QList<int>{fallback, fallback} << 2 << -1;
        QTest::newRow("nothing") << QList<int>{0x3080} << 2 << -1;
    }
    void search()
    {
        QFETCH(QList<int>, products);
        QFETCH(int, result);
        QFETCH(int, opened);
        QList<std::shared_ptr<NearLinkBootResponder>> devices;
        for (int i = 0; i < products.size(); ++i) {
            const bool fallback = products.at(i) == BurnCtrlHidDfu::FallbackProductId;
            devices.append(plug(fallback ? BurnCtrlHidDfu::FallbackVendorId : 0x3554, quint16(products.at(i)),
                                qPrintable(QStringLiteral("NLBOOT%1").arg(i))));
        }
        BurnCtrlHidDfu burner(channelDeviceMap(), QStringLiteral("wired"));
        QCOMPARE(burner.OpenBootMode(), result);
        QCOMPARE(burner.IsDeviceOpen(), result == 0);
        if (opened >= 0) {
            QCOMPARE(burner.DevicePath(), QString::fromUtf8(devices.at(opened)->path()));
            QCOMPARE(devices.at(opened)->openConnections(), 1);
            burner.ReleaseTransport();
            QCOMPARE(devices.at(opened)->openConnections(), 0);
        } else {
            // 100 searches, 5 ms apart, on the fake clock.
            QCOMPARE(m_clock.waitedUs(), qint64(100 * 5000));
        }
    }

    // A node that refuses the open: four tries may be repeated, the fifth
    // gives up for good.
    void refusedOpen()
    {
        const auto device = plug(0x3554, ChannelWiredBootPid, "NLBOOTR");
        device->refuseOpen(device->path());
        BurnCtrlHidDfu burner(channelDeviceMap(), QStringLiteral("wired"));
        for (int attempt = 0; attempt < 4; ++attempt)
            QCOMPARE(burner.OpenBootMode(), 2);
        QVERIFY(!burner.IsFailed());
        QTest::ignoreMessage(QtDebugMsg, "openDevice error !");
        QCOMPARE(burner.OpenBootMode(), -1);
        QVERIFY(burner.IsFailed());
        QVERIFY(!burner.IsDeviceOpen());
    }

    // One exchange: the device gets the data and 0xFF to 1,024 bytes; the
    // reply's CRC decides only when asked to.
    void exchange()
    {
        const auto device = plug(0x3554, ChannelWiredBootPid, "NLBOOTX");
        BurnCtrlHidDfu burner(channelDeviceMap(), QStringLiteral("wired"));
        QCOMPARE(burner.OpenBootMode(), 0);
        FirmwareImageRecord record;
        record.imageType = 6;
        record.imageLength = QStringLiteral("0x400");
        record.burnSize = QStringLiteral("0x400");
        const QByteArray frame = NearLinkBurnFrame::forImage(record);
        QCOMPARE(frame.size(), 24);
        const auto* frameBytes = reinterpret_cast<const unsigned char*>(frame.constData());
        QCOMPARE(burner.ExchangeReport(frameBytes, frame.size(), false, 0), 0);
        QCOMPARE(device->writtenReports().size(), 1);
        QCOMPARE(device->writtenReports().first(), bytes({0x00}) + frame + QByteArray(1000, char(0xFF)));

        const QByteArray chunk(1024, char(0x5A));
        const auto* chunkBytes = reinterpret_cast<const unsigned char*>(chunk.constData());
        const quint16 crc = DataConvertor::Crc16(chunkBytes, 1024);
        QCOMPARE(burner.ExchangeReport(chunkBytes, 1024, true, crc), 0);
        QCOMPARE(burner.ExchangeReport(chunkBytes, 1024, true, quint16(crc ^ 1)), BurnCtrlHidDfu::CrcMismatch);
        QCOMPARE(burner.ExchangeReport(chunkBytes, 1024, false, quint16(crc ^ 1)), 0);

        const QByteArray over(1025, 'x');
        device->clearWrittenReports();
        QCOMPARE(burner.ExchangeReport(reinterpret_cast<const unsigned char*>(over.constData()), 1025, false, 0),
                 -1);
        QVERIFY(device->writtenReports().isEmpty());
    }

    // A boot mode that stays silent is given 6 s; one that left the bus
    // fails the write.
    void failedExchange()
    {
        const auto device = plug(0x3554, ChannelWiredBootPid, "NLBOOTS");
        BurnCtrlHidDfu burner(channelDeviceMap(), QStringLiteral("wired"));
        QCOMPARE(burner.OpenBootMode(), 0);
        const QByteArray frame = NearLinkBurnFrame::finish();
        const auto* frameBytes = reinterpret_cast<const unsigned char*>(frame.constData());
        device->setSilent(true);
        const qint64 before = m_clock.elapsedNs();
        QCOMPARE(burner.ExchangeReport(frameBytes, frame.size(), false, 0), -1);
        QVERIFY(m_clock.elapsedNs() - before >= qint64(6000) * 1000000);
        device->setSilent(false);
        device->unplug();
        device->clearWrittenReports();
        QCOMPARE(burner.ExchangeReport(frameBytes, frame.size(), false, 0), -1);
        QVERIFY(device->writtenReports().isEmpty());
        burner.ReleaseTransport();
        QCOMPARE(burner.ExchangeReport(frameBytes, frame.size(), false, 0), -1);
    }
};

KBAY_TEST_GUILESS_MAIN(tst_NearLinkBurnChannel)
#include "tst_NearLinkBurnChannel.moc"
