#include "FirmwareAnswer.h"

#include <QDebug>

namespace {
constexpr int UpgradeRefused = 0;
constexpr int UpgradeStarted = 1;
const char* const StartedText = "Successfully entered firmware upgrade mode.";
const char* const UnsupportedText = "Firmware update of this chip is not supported.";
const char* const RunningText = "A firmware update is already running.";

QVariantMap upgradeResult(int code, const QString& msg)
{
    return {{QStringLiteral("code"), code}, {QStringLiteral("msg"), msg}};
}
} // namespace

QVariantMap FirmwareAnswer::started()
{
    return upgradeResult(UpgradeStarted, QString::fromLatin1(StartedText));
}

QVariantMap FirmwareAnswer::refused(const QString& logText, const char* msg)
{
    qDebug().noquote() << logText;
    return upgradeResult(UpgradeRefused, QString::fromLatin1(msg));
}

QVariantMap FirmwareAnswer::refused(const char* text)
{
    return refused(QString::fromLatin1(text), text);
}

QVariantMap FirmwareAnswer::invalidFolder()
{
    return refused(QStringLiteral("Invalid file in the directory!"), "Invalid file in the directory.");
}

QVariantMap FirmwareAnswer::unsupportedChip()
{
    return refused(UnsupportedText);
}

QVariantMap FirmwareAnswer::running()
{
    return refused(RunningText);
}

QVariantMap FirmwareAnswer::bootLoaderFailed()
{
    return refused(QStringLiteral("entryBootLoad fail!"), "EntryBootLoad file.");
}
