#pragma once

// The profiles rig with more than one model: KX9 MAX V2 mice and a KX2 MAX V2, all
// of the Nordic-54 map with its configuration table; the foreground window is
// the program's own, the fake of the test platform or the X11 layer.

#include "AppGameManager.h"
#include "FakeForegroundWindow.h"
#include "PointerCenter.h"
#include "ProfilesRig.h"

class AppProfilesRig : public ProfilesRig
{
public:
    static constexpr quint16 Kx2MaxV2Wired = 0x4B09;

    // The program on the test platform, its fake foreground window followed by
    // the profiles manager's watcher.
    void startFollowed()
    {
        KbayProgram::Platform platform = testPlatform(m_translations.path());
        static_cast<FakeForegroundWindow*>(platform.foregroundWindow)->followed = true;
        program = std::make_unique<KbayProgram>(platform);
    }

    std::shared_ptr<SimNordic54Mouse> plugMouse(quint16 pid, const QString& serial, int current, int defaultId)
    {
        auto mouse = std::make_shared<SimNordic54Mouse>(0x24AE, pid, serial, 0xFF);
        mouse->setProductName(serial);
        mouse->addInterface(1, {0x0E, 0x02});
        const QStringList names{QStringLiteral("CFG1"), QStringLiteral("Office"), QStringLiteral("Game")};
        for (int id = 0; id < SimNordic54Mouse::configCount(mouse->layout()); ++id)
            mouse->setConfigName(id, id < names.size() ? names.at(id) : QString());
        QByteArray word(2, '\0');
        word[0] = char(current);
        word[1] = char(defaultId);
        mouse->setMemory(SimNordic54Mouse::ConfigWordAddress, word);
        backend.addDevice(mouse);
        return mouse;
    }

    // The memory writes the mouse was sent since its reports were last cleared:
    // a configuration switch writes its configuration word. (The program's own
    // reads, of the battery or a selection's current configuration, may come at
    // any time and are not counted.)
    static int memoryWrites(const SimNordic54Mouse& mouse)
    {
        int writes = 0;
        for (const QByteArray& report : mouse.writtenReports()) {
            if (report.size() > 2 && quint8(report.at(2)) == SimMemoryDevice::WriteMemory)
                ++writes;
        }
        return writes;
    }

    FakeForegroundWindow* foreground() const
    {
        return dynamic_cast<FakeForegroundWindow*>(PointerCenter::getInstance()->foregroundWindow());
    }
    // The model name the device list gives the device on this path.
    QString modelOf(const QString& path) const
    {
        const int row = rowOf(path);
        return row < 0 ? QString() : list()->deviceModel()->get(row).value(QStringLiteral("deviceName")).toString();
    }
    // Brings a program to the front and waits until the manager has handled the
    // watcher's report of it.
    bool bringToFront(const QString& executable, const QString& title = QString())
    {
        AppGameManager* watcher = profiles()->appGameManager();
        if (!watcher || !foreground())
            return false;
        QSignalSpy reports(watcher, &AppGameManager::sendPath);
        QSignalSpy titles(watcher, &AppGameManager::sendTitle);
        foreground()->bringToFront(executable, title);
        if (!QTest::qWaitFor([&] { return reports.size() + titles.size() > 0; }, WaitMs))
            return false;
        // The manager's queued handler was posted before the spy heard the report.
        QCoreApplication::sendPostedEvents(profiles(), QEvent::MetaCall);
        return true;
    }

protected:
    QTemporaryDir m_translations;
};
