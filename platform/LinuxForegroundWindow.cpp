#include "LinuxForegroundWindow.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {
QString runXprop(const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xprop"));
    if (program.isEmpty() || qEnvironmentVariableIsEmpty("DISPLAY"))
        return {};
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(500)) {
        process.kill();
        process.waitForFinished(100);
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}
} // namespace

QString LinuxForegroundWindow::activeWindowId(const QString& xpropRootOutput)
{
    // "_NET_ACTIVE_WINDOW(WINDOW): window id # 0x1a00003"; only a hexadecimal id
    // is passed on to the next query.
    static const QRegularExpression pattern(QStringLiteral("#\\s*(0x[0-9a-fA-F]{1,8})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(xpropRootOutput.trimmed());
    if (!match.hasMatch() || match.captured(1) == QLatin1String("0x0"))
        return {};
    return match.captured(1);
}

bool LinuxForegroundWindow::stateIsFullScreen(const QString& xpropStateOutput)
{
    return xpropStateOutput.contains(QLatin1String("_NET_WM_STATE_FULLSCREEN"));
}

bool LinuxForegroundWindow::isFullScreen() const
{
    const QString id = activeWindowId(runXprop({QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")}));
    if (id.isEmpty())
        return false;
    return stateIsFullScreen(runXprop({QStringLiteral("-id"), id, QStringLiteral("_NET_WM_STATE")}));
}
