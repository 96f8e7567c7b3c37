#include "AppGameManager.h"

#include "Clock.h"
#include "ExeVersionInfo.h"
#include "ForegroundWindow.h"
#include "ProcessProgram.h"

#include <QBuffer>
#include <QDebug>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QMutexLocker>
#include <QPixmap>

namespace {
constexpr int applicationIconSize = 32;
// The file picture of Qt's widget styles (in the widgets library's resources).
constexpr const char* qtFilePicture = ":/qt-project.org/styles/commonstyle/images/file-32.png";

// "\"/opt/game/run.exe\",0" -> "/opt/game/run.exe".
QString cleanIconPath(const QString& path)
{
    QString clean = path;
    if (clean.size() >= 2 && clean.startsWith(QLatin1Char('"')) && clean.endsWith(QLatin1Char('"')))
        clean = clean.mid(1, clean.size() - 2);
    const int comma = clean.indexOf(QLatin1Char(','));
    return comma < 0 ? clean : clean.left(comma);
}
} // namespace

AppGameManager::AppGameManager(ForegroundWindow* foreground, QObject* parent)
    : QThread(parent)
    , m_foreground(foreground)
    , m_sessionFolders(true)
{
}

AppGameManager::AppGameManager(ForegroundWindow* foreground, const QStringList& applicationFolders,
                               QObject* parent)
    : QThread(parent)
    , m_foreground(foreground)
    , m_applicationFolders(applicationFolders)
    , m_sessionFolders(false)
{
}

AppGameManager::~AppGameManager()
{
    {
        QMutexLocker lock(&m_sleepMutex);
        m_running = false;
        m_wake.wakeAll();
    }
    wait();
}

void AppGameManager::run()
{
    if (!m_foreground || !m_foreground->followable())
        return;
    while (m_running) {
        if (!pollOnce())
            continue;
        QMutexLocker lock(&m_sleepMutex);
        if (m_running)
            Clock::current().waitMs(m_wake, m_sleepMutex, pollIntervalMs);
    }
}

bool AppGameManager::isKnownGameTitle(const QString& trimmed)
{
    static const QStringList equalTitles = {
        QStringLiteral("VALORANT"), QStringLiteral("无畏契约登录器"), QStringLiteral("诛仙世界"),
        QStringLiteral("诛仙世界启动器 更新"), QStringLiteral("ZhuxianClient")};
    static const QStringList containedTitles = {
        QStringLiteral("逆水寒"), QStringLiteral("League of Legends"), QStringLiteral("英雄联盟"),
        QStringLiteral("崩坏：星穹铁道"), QStringLiteral("Honkai: Star Rail"), QStringLiteral("星穹铁道")};
    if (equalTitles.contains(trimmed))
        return true;
    for (const QString& part : containedTitles) {
        if (trimmed.contains(part))
            return true;
    }
    return false;
}

bool AppGameManager::pollOnce()
{
    if (!m_foreground)
        return true;
    const quint64 id = m_foreground->activeWindowId();
    // X11 hands the id of a closed window to the next one made: a window that
    // comes to the front after no window was in front is examined again, even
    // under the id of the last one.
    if (id == 0) {
        m_previousWindow = 0;
        return true;
    }
    if (id == m_previousWindow)
        return true;
    const ForegroundWindow::Window window = m_foreground->window(id);
    const QString trimmed = window.title.trimmed();
    const bool knownGame = isKnownGameTitle(trimmed);
    // A window that tells no process yet (one gone, whose id is about to be
    // reused, or one whose owner has not set it so far) is asked again at the
    // next cycle rather than taken as examined.
    if (window.pid != 0 || knownGame)
        m_previousWindow = id;

    if (knownGame) {
        if (trimmed.contains(QLatin1String("Edge")) || trimmed.contains(QLatin1String("Chrome")))
            return false;
        if (window.title != m_lastSent) {
            m_lastSent = window.title;
            emit sendTitle(window.title);
        }
        return true;
    }
    if (window.pid == 0)
        return true;
    if (window.executable.isEmpty()) {
        // The process hides its program (another user's): the fallback report,
        // keyed by the title. Both fields stay empty: with no readable program there
        // is no version resource, so there is no product name to send either.
        if (window.title != m_lastSent) {
            m_lastSent = window.title;
            emit sendProgram(QString());
            emit sendPath(QString(), QString());
        }
        return true;
    }
    const QString baseName = ProcessProgram::baseName(window.executable);
    if (baseName != m_lastSent) {
        m_lastSent = baseName;
        emit sendProgram(window.executable);
        emit sendPath(baseName,
                      ExeVersionInfo::productName(window.executable, ExeVersionInfo::Lookup::EnglishThenTranslations));
    }
    return true;
}

QVariantList AppGameManager::getApplications()
{
    if (!m_applicationsListed) {
        m_applicationsListed = true;
        m_applications = DesktopApplications::scan(m_sessionFolders ? DesktopApplications::standardFolders()
                                                                   : m_applicationFolders);
    }
    QVariantList list;
    for (const DesktopApplications::Entry& entry : m_applications) {
        QVariantMap map;
        map.insert(QStringLiteral("name"), entry.name);
        map.insert(QStringLiteral("icon"), iconToBase64(entry.icon));
        map.insert(QStringLiteral("path"), entry.path);
        list.append(map);
    }
    return list;
}

QIcon AppGameManager::getFileIcon(const QString& path)
{
    const QString clean = cleanIconPath(path);
    const QFileInfo file(clean);
    if (!file.isFile() || !file.isReadable()) {
        qDebug() << "Failed to get icon for" << clean << "Error:" << "no readable file";
        return {};
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    if (icon.isNull())
        icon = QIcon::fromTheme(QStringLiteral("application-x-executable"));
    // Without an icon theme (a bare session) Qt's own file picture stands in.
    if (icon.isNull())
        icon = QGuiApplication::windowIcon();
    if (icon.isNull() && QFileInfo::exists(QLatin1String(qtFilePicture)))
        icon = QIcon(QLatin1String(qtFilePicture));
    if (icon.isNull())
        qDebug() << "Failed to get icon for" << clean << "Error:" << "no icon in the desktop's theme";
    return icon;
}

QString AppGameManager::iconToBase64(const QIcon& icon)
{
    if (icon.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    icon.pixmap(applicationIconSize, applicationIconSize, QIcon::Normal, QIcon::Off).toImage().save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}
