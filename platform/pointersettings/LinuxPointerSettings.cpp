#include "LinuxPointerSettings.h"

#include "LinuxProcessRunner.h"

#include <QDebug>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QStyleHints>

#include <cmath>

namespace {

const QString MouseSchema = QStringLiteral("org.gnome.desktop.peripherals.mouse");
const QString SpeedKey = QStringLiteral("speed");

} // namespace

LinuxPointerSettings::LinuxPointerSettings()
    : m_ownRunner(std::make_unique<LinuxProcessRunner>())
    , m_runner(m_ownRunner.get())
    , m_desktop(qEnvironmentVariable("XDG_CURRENT_DESKTOP"))
    , m_gsettings(QStandardPaths::findExecutable(QStringLiteral("gsettings")))
{
}

LinuxPointerSettings::LinuxPointerSettings(ProcessRunner& runner, const QString& desktop,
                                           const QString& gsettingsProgram)
    : m_runner(&runner)
    , m_desktop(desktop)
    , m_gsettings(gsettingsProgram)
{
}

LinuxPointerSettings::~LinuxPointerSettings() = default;

bool LinuxPointerSettings::usesGnomeMouseSettings() const
{
    if (m_gsettings.isEmpty())
        return false;
    const QStringList names = m_desktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& name : names) {
        if (name.compare(QLatin1String("GNOME"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

int LinuxPointerSettings::pointerSpeed() const
{
    if (!usesGnomeMouseSettings())
        return NeutralPointerSpeed;
    const ProcessRunner::Result result =
        m_runner->run(m_gsettings, {QStringLiteral("get"), MouseSchema, SpeedKey}, GsettingsTimeoutMs);
    bool ok = false;
    const double value = result.succeeded() ? QString::fromUtf8(result.output).trimmed().toDouble(&ok) : 0.0;
    if (!ok) {
        qDebug() << "pointer speed unreadable:" << result.errorText << result.output;
        return NeutralPointerSpeed;
    }
    return speedFromGsettings(value);
}

int LinuxPointerSettings::wheelScrollLines() const
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return 3;
    return QGuiApplication::styleHints()->wheelScrollLines();
}

bool LinuxPointerSettings::canSet(Setting setting) const
{
    if (setting != Setting::PointerSpeed || !usesGnomeMouseSettings())
        return false;
    if (m_speedWritable < 0) {
        // "writable" fails for an unknown schema and prints false for a locked key.
        const ProcessRunner::Result result =
            m_runner->run(m_gsettings, {QStringLiteral("writable"), MouseSchema, SpeedKey}, GsettingsTimeoutMs);
        m_speedWritable = result.succeeded() && result.output.trimmed() == "true" ? 1 : 0;
    }
    return m_speedWritable == 1;
}

QString LinuxPointerSettings::gsettingsSpeed(int speed)
{
    return QString::number((clampedPointerSpeed(speed) - NeutralPointerSpeed) / 10.0, 'f', 1);
}

int LinuxPointerSettings::speedFromGsettings(double value)
{
    if (!std::isfinite(value))
        return NeutralPointerSpeed;
    const double bounded = std::max(-1.0, std::min(1.0, value));
    return clampedPointerSpeed(static_cast<int>(std::lround(bounded * 10.0)) + NeutralPointerSpeed);
}

bool LinuxPointerSettings::writePointerSpeed(int speed)
{
    const ProcessRunner::Result result = m_runner->run(
        m_gsettings, {QStringLiteral("set"), MouseSchema, SpeedKey, gsettingsSpeed(speed)}, GsettingsTimeoutMs);
    if (!result.succeeded())
        qDebug() << "pointer speed not set:" << result.errorText << result.output;
    return result.succeeded();
}

bool LinuxPointerSettings::writeWheelScrollLines(int)
{
    return false;
}

bool LinuxPointerSettings::writeWheelScrollPage()
{
    return false;
}
