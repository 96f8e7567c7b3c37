#include "KitHost.h"

#include <QTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

#include <cstdio>

namespace {
QMutex hostMutex;
QString& executableOverride()
{
    static QString path;
    return path;
}
QStringList& shownBoxes()
{
    static QStringList boxes;
    return boxes;
}
} // namespace

QString KitHost::executablePath()
{
    {
        QMutexLocker lock(&hostMutex);
        if (!executableOverride().isEmpty())
            return executableOverride();
    }
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

void KitHost::setExecutablePath(const QString& path)
{
    QMutexLocker lock(&hostMutex);
    executableOverride() = path;
}

QString KitHost::dataFolder()
{
    const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                               .filePath(QStringLiteral("VuqSoundKit"));
    if (!QFileInfo::exists(folder)) {
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return folder;
}

void KitHost::messageBox(const QString& caption, const QString& text)
{
    qWarning().noquote() << caption + QStringLiteral(": ") + text;
    QMutexLocker lock(&hostMutex);
    shownBoxes().append(text);
}

QStringList KitHost::messageBoxes()
{
    QMutexLocker lock(&hostMutex);
    return shownBoxes();
}

QString KitHost::directoryOf(const QString& path)
{
    if (path.size() <= 3)
        return QString();
    const int cut = qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return cut < 0 ? QString() : path.left(cut);
}

void KitHost::trace(const QString& text)
{
    const QByteArray line = text.toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
}

void KitHost::traceStep(const QString& text)
{
    trace(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")));
    trace(text);
}
