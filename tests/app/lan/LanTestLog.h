#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The LAN library's log lines while a test runs, from every thread, so a test
// can ask whether the library said what it must. Installed for its scope;
// lines still go to the previous handler unless the capture is quiet (the
// fuzz tests log thousands).
class LanTestLog
{
public:
    explicit LanTestLog(bool quiet = false)
    {
        QMutexLocker locker(&mutex());
        quiet_ = quiet;
        lines().clear();
        previous() = qInstallMessageHandler(&LanTestLog::handle);
    }
    ~LanTestLog()
    {
        qInstallMessageHandler(previous());
    }
    LanTestLog(const LanTestLog&) = delete;
    LanTestLog& operator=(const LanTestLog&) = delete;

    // Lines holding text.
    int count(const QString& text) const
    {
        QMutexLocker locker(&mutex());
        int found = 0;
        for (const QString& line : lines())
            found += line.contains(text) ? 1 : 0;
        return found;
    }
    bool contains(const QString& text) const { return count(text) > 0; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        QtMessageHandler forward = nullptr;
        {
            QMutexLocker locker(&mutex());
            lines().append(message);
            forward = quiet_ ? nullptr : previous();
        }
        if (forward)
            forward(type, context, message);
    }
    static QMutex& mutex()
    {
        static QMutex made;
        return made;
    }
    static QStringList& lines()
    {
        static QStringList made;
        return made;
    }
    static QtMessageHandler& previous()
    {
        static QtMessageHandler made = nullptr;
        return made;
    }
    static inline bool quiet_ = false;
};
