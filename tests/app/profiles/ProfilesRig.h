#pragma once

// The running program (ProgramRig) with simulated KX9 MAX V2 mice, whose
// configuration table is the mouse's own memory: the configuration word (current,
// default) and the name field of each of its eight configurations; and simulated
// Y700diy-98 keyboards (a Telink board of four configurations), whose table is
// the configuration record and the name fields the add and delete commands change. The profiles
// page's manager is the one the program made and published.

#include "ClockTimer.h"
#include "ConfigureManager.h"
#include "DeviceListManager.h"
#include "DeviceRequestQueue.h"
#include "ProgramRig.h"
#include "PromptManager.h"
#include "ReadDataHandler.h"
#include "SimKeyboard.h"
#include "SimNordic54Mouse.h"

#include <QSignalSpy>
#include <QTimer>

class ProfilesRig : public ProgramRig
{
public:
    // The cable product id of the KX9 MAX V2 in the model table.
    static constexpr quint16 Kx9MaxV2Wired = 0x4B08;

    // A KX9 MAX V2 with configurations 0 to names.size() - 1 named, configuration
    // `current` current and default; not plugged in yet.
    static std::shared_ptr<SimNordic54Mouse> kx9MaxV2(const QString& serial, const QStringList& names, int current = 0)
    {
        auto mouse = std::make_shared<SimNordic54Mouse>(0x24AE, Kx9MaxV2Wired, serial, 0xFF);
        mouse->setProductName(serial);
        mouse->addInterface(1, {0x0E, 0x02});
        for (int id = 0; id < SimNordic54Mouse::configCount(mouse->layout()); ++id)
            mouse->setConfigName(id, id < names.size() ? names.at(id) : QString());
        mouse->setMemory(SimNordic54Mouse::ConfigWordAddress, QByteArray(2, char(current)));
        return mouse;
    }
    // The same, plugged in: listed and opened by the program.
    std::shared_ptr<SimNordic54Mouse> plugKx9MaxV2(const QString& serial, const QStringList& names, int current = 0)
    {
        auto mouse = kx9MaxV2(serial, names, current);
        backend.addDevice(mouse);
        return mouse;
    }
    // The configuration add and delete headers of the Y700diy-98's chip type.
    static constexpr quint8 Chip2AddConfig = 0xA6;
    static constexpr quint8 Chip2DeleteConfig = 0xAE;
    // A Y700diy-98 with configurations 0 to names.size() - 1 named, configuration
    // `current` current and default; listed and opened by the program.
    std::shared_ptr<SimKeyboard> plugY700diy98(const QString& serial, const QStringList& names, int current = 0)
    {
        SimKeyboard::Options options;
        options.addConfigCommand = Chip2AddConfig;
        options.deleteConfigCommand = Chip2DeleteConfig;
        auto keyboard = std::make_shared<SimKeyboard>(0x24AE, Y700diy98Wired, serial, 0xFF, options);
        keyboard->setProductName(serial);
        keyboard->addInterface(2, {0x0E, 0x02});
        for (int id = 0; id < SimKeyboard::Configurations; ++id)
            keyboard->setConfigName(id, id < names.size() ? names.at(id) : QString());
        keyboard->setMemory(SimKeyboard::ConfigRecordAddress + 1, QByteArray(2, char(current)));
        backend.addDevice(keyboard);
        return keyboard;
    }
    static QString pathOf(const std::shared_ptr<SimKeyboard>& keyboard)
    {
        return QString::fromUtf8(keyboard->commandPath());
    }
    static QStringList table(const std::shared_ptr<SimKeyboard>& keyboard)
    {
        QStringList names;
        for (int id = 0; id < SimKeyboard::Configurations; ++id)
            names.append(keyboard->configName(id));
        return names;
    }
    using ProgramRig::pathOf;
    static QString pathOf(const std::shared_ptr<SimNordic54Mouse>& mouse)
    {
        return QString::fromUtf8(mouse->commandPath());
    }

    ConfigureManager* profiles() const { return list()->configureManager(); }

    // What selecting the device on the device list does, then the configuration
    // list and the current configuration read by the request worker.
    bool select(const QString& path)
    {
        if (!waitListedAndOpen(path))
            return false;
        return selectRow(list()->deviceModel()->get(rowOf(path)));
    }
    // Settled once the current configuration's row names it; answers to the reads
    // of an earlier selection may still come first.
    bool selectRow(const QVariantMap& row)
    {
        profiles()->initDevice(row);
        const bool settled = QTest::qWaitFor(
            [this] {
                const QList<QPair<int, QString>> shown = rows();
                const int selected = profiles()->selectedIndex();
                return selected >= 0 && selected < shown.size() && shown.at(selected).first == profiles()->currentConfigId()
                    && !profiles()->curConfigName().isEmpty() && shown.at(selected).second == profiles()->curConfigName();
            },
            WaitMs);
        if (!settled)
            qWarning() << "not settled:" << rows() << profiles()->selectedIndex() << profiles()->currentConfigId()
                       << profiles()->curConfigName();
        return settled;
    }

    // The rows of the configuration model: id and name, the add tile as (-1, "").
    QList<QPair<int, QString>> rows() const
    {
        QList<QPair<int, QString>> result;
        ConfigureModel* model = profiles()->configModel();
        for (int row = 0; model && row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row);
            result.append({model->data(index, ConfigureModel::IdRole).toInt(),
                           model->data(index, ConfigureModel::NameRole).toString()});
        }
        return result;
    }

    // A click on the profile name in the title bar; true once the page shows.
    bool openProfilesPage()
    {
        if (!click(item("profileButton")))
            return false;
        return QTest::qWaitFor([this] { return profilesPage() != nullptr; }, WaitMs);
    }
    QQuickItem* profilesPage() const
    {
        QQuickItem* loader = item("profilesLoader");
        return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
    }
    // The pause after a switch before the settings pages are told to read
    // again passes on the program's clock.
    void passTipWait()
    {
        clock.advanceMs(ConfigureManager::TipWaitMs);
        ClockTimer::processDue();
    }
    // A switch the device announced is followed, and the list after an add is
    // read back, once SettleWaitMs have passed on the program's clock after
    // the report or the add: the clock is moved on until `followed` holds.
    template <typename Followed>
    bool passSettleWaitUntil(Followed followed)
    {
        return passClockUntil(ConfigureManager::SettleWaitMs, followed);
    }
    // GUI work queued now runs while the program waits on its clock: true once
    // it has run.
    bool windowGoesOn()
    {
        bool ran = false;
        QTimer::singleShot(0, profiles(), [&ran] { ran = true; });
        return QTest::qWaitFor([&ran] { return ran; }, WaitMs);
    }
    // The request worker's exchanges asked before now have been answered on the
    // GUI thread: one queued after them answers after them.
    bool workerAnswered()
    {
        bool answered = false;
        list()->readDataHandler()->reader()->runExchange(
            profiles()->currentDevice(), profiles(), [](BaseDevice*) { return QVariant(true); },
            [&answered](const QVariant&) { answered = true; });
        return QTest::qWaitFor([&answered] { return answered; }, WaitMs);
    }
    // The program's clock moved on in steps of `stepMs` until `done` holds.
    template <typename Done>
    bool passClockUntil(int stepMs, Done done)
    {
        return QTest::qWaitFor(
            [&] {
                clock.advanceMs(stepMs);
                ClockTimer::processDue();
                return done();
            },
            WaitMs);
    }
    // The tiles the page's grid shows, the add tile included.
    int profileTiles() const
    {
        QQuickItem* page = profilesPage();
        QQuickItem* grid = page ? findItem(page, QStringLiteral("profileGrid")) : nullptr;
        return grid ? grid->property("count").toInt() : -1;
    }
    QQuickItem* profileTile(int row) const
    {
        QQuickItem* page = profilesPage();
        return page ? findItem(page, QStringLiteral("profileTile%1").arg(row)) : nullptr;
    }
    // The page's close button.
    bool closeProfilesPage()
    {
        QQuickItem* page = profilesPage();
        if (!click(page ? findItem(page, QStringLiteral("profilesCloseButton")) : nullptr))
            return false;
        return QTest::qWaitFor([this] { return profilesPage() == nullptr; }, WaitMs);
    }

    // The mouse's configuration names, "" where a configuration is not in use.
    static QStringList table(const std::shared_ptr<SimNordic54Mouse>& mouse)
    {
        QStringList names;
        for (int id = 0; id < SimNordic54Mouse::configCount(mouse->layout()); ++id)
            names.append(mouse->configName(id));
        return names;
    }
};
