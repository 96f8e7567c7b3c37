#include "BurnCtrlHidDfu.h"

#include "Clock.h"
#include "UHid.h"

#include <QDebug>

#include <cstring>

namespace {

constexpr int NearLinkChipType10 = 10;
constexpr quint16 WirelessChip10BootPid = 0x3020;
constexpr quint16 WirelessBootPid = 0x3014;
constexpr quint16 WiredChip10BootPid = 0x3080;
constexpr quint16 WiredBootPid = 0x3047;

} // namespace

BurnCtrlHidDfu::BurnCtrlHidDfu(const QVariantMap& deviceMap, const QString& connectType, QObject* parent)
    : QObject(parent),
      m_deviceMap(deviceMap),
      m_burnVendorId(quint16(deviceMap.value(QStringLiteral("Vid")).toUInt())),
      m_dfuProductId(bootModeProductId(connectType, deviceMap.value(QStringLiteral("ChipType")).toInt()))
{
}

BurnCtrlHidDfu::~BurnCtrlHidDfu()
{
    m_failed = true;
}

quint16 BurnCtrlHidDfu::bootModeProductId(const QString& connectType, int chipType)
{
    const bool chip10 = chipType == NearLinkChipType10;
    if (connectType == QLatin1String("wireless"))
        return chip10 ? WirelessChip10BootPid : WirelessBootPid;
    return chip10 ? WiredChip10BootPid : WiredBootPid;
}

QString BurnCtrlHidDfu::chooseBootModePath(const QVariantList& makerList,
                                           const std::function<QVariantList()>& fallbackList)
{
    const QVariantList list = makerList.isEmpty() && fallbackList ? fallbackList() : makerList;
    if (list.size() != 1)
        return {};
    return list.first().toMap().value(QStringLiteral("path")).toString();
}

QByteArray BurnCtrlHidDfu::outputReport(const unsigned char* data, int length)
{
    QByteArray report(OutputReportBytes, Qt::Uninitialized);
    if (!fillOutputReport(data, length, reinterpret_cast<unsigned char*>(report.data())))
        return {};
    return report;
}

bool BurnCtrlHidDfu::fillOutputReport(const unsigned char* data, int length, unsigned char* report)
{
    if (length > MaxExchangeBytes || length < 0 || (length > 0 && !data))
        return false;
    report[0] = 0;
    if (length > 0)
        std::memcpy(report + 1, data, std::size_t(length));
    std::memset(report + 1 + length, 0xFF, std::size_t(MaxExchangeBytes - length));
    return true;
}

int BurnCtrlHidDfu::OpenBootMode()
{
    if (!m_transport)
        m_transport = std::make_unique<UHid>(nullptr, nullptr, nullptr);
    QString path;
    for (int attempt = 0; attempt < SearchAttempts && path.isEmpty(); ++attempt) {
        path = chooseBootModePath(
            m_transport->getDeviceListByUsagePage(m_burnVendorId, m_dfuProductId, BootUsage, BootUsagePage),
            [this] {
                return m_transport->getDeviceListByUsagePage(FallbackVendorId, FallbackProductId, BootUsage,
                                                             BootUsagePage);
            });
        if (path.isEmpty())
            Clock::current().sleepMs(SearchPauseMs);
    }
    if (path.isEmpty())
        return 2;
    if (m_transport->openDevicePath(path)) {
        m_devicePath = path;
        m_deviceOpen = true;
        return 0;
    }
    if (m_openFailCount < RetriedOpens) {
        ++m_openFailCount;
        Clock::current().sleepMs(OpenPauseMs);
        return 2;
    }
    m_failed = true;
    qDebug() << "openDevice error !";
    return -1;
}

int BurnCtrlHidDfu::ExchangeReport(const unsigned char* data, int length, bool checkCrc, quint16 expectedCrc)
{
    // The report is built on the stack, with no room taken per exchange.
    unsigned char report[OutputReportBytes];
    if (!m_transport || !fillOutputReport(data, length, report))
        return -1;
    if (m_transport->writeRaw(report, OutputReportBytes) != 0)
        return -1;
    unsigned char reply[InputReportBytes] = {};
    if (!m_transport->readTimeout(reply, InputReportBytes, ReplyTimeoutMs))
        return -1;
    // The two last answers change places, so the answer is kept in room it
    // already has.
    m_previousReply.swap(m_lastReply);
    m_lastReply.resize(InputReportBytes);
    std::memcpy(m_lastReply.data(), reply, InputReportBytes);
    if (!checkCrc)
        return 0;
    const quint16 deviceCrc = quint16(reply[0] | (reply[1] << 8));
    qDebug().noquote() << "mCrc::" << deviceCrc << "CRC::" << expectedCrc;
    return deviceCrc == expectedCrc ? 0 : CrcMismatch;
}

void BurnCtrlHidDfu::ReleaseTransport()
{
    if (!m_transport)
        return;
    m_transport->closeDeviceAndExit();
    m_transport.reset();
}
