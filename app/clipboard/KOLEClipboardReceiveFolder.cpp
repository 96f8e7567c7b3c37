/*
 * Derives a port's receive folder from the user's cache location and prepares it on disk. An empty
 * path from base passes through forPort to prepare, which logs it and returns an empty string.
 */
#include "KOLEClipboardReceiveFolder.h"

#include "PeerNetReceivedFiles.h"

#include <QDebug>
#include <QDir>
#include <QStandardPaths>

QString KOLEClipboardReceiveFolder::base()
{
    QString location = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (location.isEmpty())
        location = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (location.isEmpty())
        return {};
    return QDir(location).filePath(QStringLiteral("KClipboardTemp"));
}

QString KOLEClipboardReceiveFolder::forPort(std::uint16_t filePort)
{
    const QString folder = base();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QString::number(filePort));
}

QString KOLEClipboardReceiveFolder::prepare(std::uint16_t filePort)
{
    const QString folder = forPort(filePort);
    QString error;
    // The base goes first because the port's folder lies inside it; the empty test keeps an empty
    // path from reaching prepareFolder.
    if (folder.isEmpty() || !PeerNetReceivedFiles::prepareFolder(base(), true, &error)
        || !PeerNetReceivedFiles::prepareFolder(folder, true, &error)) {
        qWarning().noquote() << "[Clipboard] no receive folder for port" << filePort << error;
        return {};
    }
    return folder;
}
