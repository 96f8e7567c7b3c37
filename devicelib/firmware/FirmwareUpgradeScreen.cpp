#include "FirmwareUpgradeScreen.h"

#include "Clock.h"
#include "ScreenUploadFrame.h"
#include "UHid.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

FirmwareUpgradeScreen::FirmwareUpgradeScreen(const QVariantMap& deviceMap,
                                             const QString& connectType, QObject* parent)
    : FirmwareUpgrade(deviceMap, connectType, parent)
{
}

FirmwareUpgradeScreen::~FirmwareUpgradeScreen()
{
    m_isRunning = false;
    wait();
}

void FirmwareUpgradeScreen::fail(int code)
{
    if (failure == 0)
        failure = code;
}

void FirmwareUpgradeScreen::run()
{
    if (!m_isRunning)
        return;
    failure = 0;
    m_devicePath.clear();
    if (!transport)
        transport = std::make_unique<UHid>(nullptr, nullptr, nullptr);

    // Identifiers 0 would match any vendor's interface, which would then take the
    // firmware.
    const bool identified = m_vid != 0 && m_pid != 0;
    InterfaceSearch search =
        usageSearch(transport.get(), UpdateUsagePage, UpdateUsage, SearchAttempts, SearchPauseMs, 1);
    search.failedOpenLog = "获取沁恒升级设备失败!";
    const SearchResult found = identified ? findInterface(search) : SearchResult::NotFound;
    if (found == SearchResult::Stopped)
        return;
    if (found == SearchResult::NotFound) {
        m_isRunning = false;
        qDebug() << "getDeviceList error ! WCH";
        const int code = ScreenUploadFrame::NotFound;
        emit updateError(code, QString::fromLatin1(ScreenUploadFrame::errorText(code)));
        return;
    }
    if (found == SearchResult::OpenFailed) {
        fail(ScreenUploadFrame::OpenFailed);
    } else {
        Clock::current().sleepMs(OpenSettleMs);
        if (image.isEmpty())
            fail(ScreenUploadFrame::NothingSent);
        else
            sendFirmware();
    }
    const int code = failure;
    if (code == 0)
        emit emitUpdateFinished();
    else
        emit updateError(code, QString::fromLatin1(ScreenUploadFrame::errorText(code)));
    m_isRunning = false;
}

bool FirmwareUpgradeScreen::loadPackage()
{
    image = readImage(m_packagePaths.value(QStringLiteral("binPath")));
    return !image.isEmpty();
}

QByteArray FirmwareUpgradeScreen::readImage(const QString& folder) const
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return {};
    const QStringList names = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    if (names.size() != 1 || QFileInfo(names.first()).suffix().toUpper() != QLatin1String("BIN"))
        return {};
    QFile file(dir.filePath(names.first()));
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << QString::fromUtf8("文件路径不对或者文件不存在");
        return {};
    }
    return file.readAll();
}

void FirmwareUpgradeScreen::exchangeFrame(const QByteArray& buffer)
{
    const ScreenUploadFrame::Outcome outcome =
        ScreenUploadFrame::exchange(*transport, transferLock, buffer);
    // Each failure is reported once, at the end of the run: the controller
    // keeps a partial image either way.
    if (!outcome.written)
        fail(ScreenUploadFrame::WriteFailed);
    if (!outcome.answered)
        fail(ScreenUploadFrame::ReadFailed);
}

void FirmwareUpgradeScreen::sendFirmware()
{
    const quint32 size = quint32(image.size());
    quint32 offset = 0;
    while (offset < size) {
        const int n = int(std::min<quint32>(ScreenUploadFrame::MaxData, size - offset));
        exchangeFrame(ScreenUploadFrame::firmware(image.mid(int(offset), n)));
        offset += quint32(n);
        emit emitSendUpdateProgress(int(offset * 100.0 / size));
    }
}
