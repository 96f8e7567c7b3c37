#pragma once

#include "PointerSettings.h"

#include <QString>

#include <memory>

class ProcessRunner;

// The pointer settings of a Linux desktop. GNOME-based desktops keep the pointer
// speed in gsettings (org.gnome.desktop.peripherals.mouse speed, -1.0 to 1.0);
// there it is read and written through the gsettings program, started directly
// with its arguments. No common desktop offers the wheel's lines to programs, so
// the lines come from Qt's style hints and neither they nor page scrolling can be
// set. Elsewhere the speed reads as the neutral middle and cannot be set.
class LinuxPointerSettings : public PointerSettings
{
public:
    static constexpr int NeutralPointerSpeed = 10;
    static constexpr int GsettingsTimeoutMs = 2000;

    // The session's desktop (XDG_CURRENT_DESKTOP), gsettings from the PATH, programs through QProcess.
    LinuxPointerSettings();
    // For tests: the given runner, desktop names ("ubuntu:GNOME") and gsettings path (empty: none).
    LinuxPointerSettings(ProcessRunner& runner, const QString& desktop, const QString& gsettingsProgram);
    ~LinuxPointerSettings() override;

    int pointerSpeed() const override;
    int wheelScrollLines() const override;
    bool canSet(Setting setting) const override;

    // The gsettings value for a speed of 1 to 20 (10 is 0.0) and the way back.
    static QString gsettingsSpeed(int speed);
    static int speedFromGsettings(double value);

protected:
    bool writePointerSpeed(int speed) override;
    bool writeWheelScrollLines(int lines) override;
    bool writeWheelScrollPage() override;

private:
    bool usesGnomeMouseSettings() const;

    std::unique_ptr<ProcessRunner> m_ownRunner;
    ProcessRunner* m_runner;
    QString m_desktop;
    QString m_gsettings;
    mutable int m_speedWritable = -1; // -1 not asked yet, else 0 or 1
};
