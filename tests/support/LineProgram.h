#pragma once

// A program of the tests driven by lines: commands go to its standard input,
// its standard output is collected line by line as it comes (standard error
// goes to the test's own). Waits are for a line, capped by TestWait::Ms, and
// end early when the program has ended.

#include "TestWait.h"

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <functional>

class LineProgram
{
public:
    LineProgram()
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&process, &QProcess::readyReadStandardOutput, [this] {
            while (process.canReadLine())
                lines.append(QString::fromUtf8(process.readLine()).trimmed());
        });
    }
    LineProgram(const LineProgram&) = delete;
    LineProgram& operator=(const LineProgram&) = delete;

    // The first line from index `from` on that `matches` takes; a null string
    // when none came within the wait or the program ended first.
    QString waitForLine(const std::function<bool(const QString&)>& matches, int from = 0)
    {
        QString found;
        const auto seen = [&] {
            for (int i = from; i < lines.size(); ++i) {
                if (matches(lines.at(i))) {
                    found = lines.at(i);
                    return true;
                }
            }
            return false;
        };
        // Not seen within the cap: the empty line tells the caller.
        const bool ended = QTest::qWaitFor([&] { return seen() || process.state() == QProcess::NotRunning; },
                                           TestWait::Ms);
        Q_UNUSED(ended)
        return found;
    }
    int count(const QString& prefix) const
    {
        return int(std::count_if(lines.cbegin(), lines.cend(), [&](const QString& l) { return l.startsWith(prefix); }));
    }
    void send(const QString& command) { process.write(command.toUtf8() + '\n'); }
    // Asks the program to end with `quitCommand`, then kills it if it does not.
    void stop(const QString& quitCommand)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        send(quitCommand);
        process.closeWriteChannel();
        if (!process.waitForFinished(TestWait::Ms)) {
            process.kill();
            process.waitForFinished(TestWait::Ms);
        }
    }

    QProcess process;
    QStringList lines;
};
