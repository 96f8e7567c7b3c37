#pragma once

#include "DesktopApplications.h"

#include <QIcon>
#include <QMutex>
#include <QThread>
#include <QVariantList>
#include <QVector>
#include <QWaitCondition>

#include <atomic>

class ForegroundWindow;

// Watches which program is in front, so that the profiles bound to a program can
// follow it. A thread of its own asks the foreground window every 100 ms (on the
// clock seam) and examines a window once each time it comes to the front (a
// window that tells no process yet is asked again at the next cycle): a known
// game, recognised by its title, is reported by title (sendTitle); a browser
// window whose title only mentions one is not reported; any other program by
// the base name of its executable and the product name of its version block
// (sendPath), after the program's resolved path (sendProgram: the script for a
// program an interpreter runs). A report equal to the last one is not made
// again. Also lists the installed applications, once, when they are first
// asked for (getApplications): the start does not read the desktop's folders.
class AppGameManager : public QThread
{
    Q_OBJECT
public:
    static constexpr int pollIntervalMs = 100;

    // `foreground` is not owned and must outlive the watcher; the applications
    // come from the desktop's folders (those of the session when the list is
    // first asked for).
    explicit AppGameManager(ForegroundWindow* foreground, QObject* parent = nullptr);
    AppGameManager(ForegroundWindow* foreground, const QStringList& applicationFolders, QObject* parent = nullptr);
    // Ends the thread after its current cycle.
    ~AppGameManager() override;

    // {"name", "icon" (Base64 PNG, 32 x 32, "" without one), "path"} per application.
    // The first call reads the folders; called on the thread that made the watcher.
    Q_INVOKABLE QVariantList getApplications();
    // The desktop's icon for a program file; null when the file cannot be read.
    static QIcon getFileIcon(const QString& path);
    // The icon as Base64 text of a 32 x 32 PNG; "" for a null icon.
    static QString iconToBase64(const QIcon& icon);

    // One cycle of the watcher; false when the next cycle follows at once (a
    // browser window named after a game). The thread runs it; a test may call it
    // on a watcher it did not start.
    bool pollOnce();

signals:
    void sendPath(QString name, QString title);
    void sendTitle(QString title);
    // The resolved path of the program reported next by sendPath (empty when
    // its process hides it); emitted just before that report.
    void sendProgram(QString path);

protected:
    void run() override;

private:
    // The game rule the trimmed title fits.
    static bool isKnownGameTitle(const QString& trimmed);

    ForegroundWindow* m_foreground;
    quint64 m_previousWindow = 0;
    QString m_lastSent;
    std::atomic<bool> m_running{true};
    QMutex m_sleepMutex;
    QWaitCondition m_wake;
    // The folders read, unless they are the session's (m_sessionFolders), which
    // are looked up when the list is read.
    const QStringList m_applicationFolders;
    const bool m_sessionFolders;
    bool m_applicationsListed = false;
    QVector<DesktopApplications::Entry> m_applications;
};
