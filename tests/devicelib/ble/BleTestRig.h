#pragma once

#include "BleBackend.h"
#include "BleCommunicator.h"
#include "BleDevice.h"
#include "Clock.h"
#include "FakeClock.h"
#include "SimBleBackend.h"
#include "SimBlePeripheral.h"
#include "SimGattLink.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <memory>

// Bluetooth LE on the simulator and a virtual clock, installed for one test.
struct BleTestRig
{
    static constexpr char Address[] = "C0:FF:EE:00:00:01";

    FakeClock clock;
    SimBleBackend backend{clock};

    BleTestRig()
    {
        Clock::install(&clock);
        BleBackend::install(&backend);
    }
    ~BleTestRig()
    {
        BleBackend::install(nullptr);
        Clock::install(nullptr);
    }

    // A maker device with a battery at `battery` % and the maker's PnP ID.
    std::shared_ptr<SimBlePeripheral> addMakerDevice(quint8 battery = 80,
                                                     const QString& address = QString::fromLatin1(Address))
    {
        return backend.addPeripheral(SimBlePeripheral::makerDevice(
            address, battery, QByteArray::fromHex("02AE24341200" "01")));
    }

    static QVariantMap deviceInfo(int chipType, const QString& name = QStringLiteral("LW760 NL"))
    {
        return {{QStringLiteral("DeviceName"), name},
                {QStringLiteral("ConnectType"), QStringLiteral("ble")},
                {QStringLiteral("DeviceType"), 1},
                {QStringLiteral("ChipType"), chipType}};
    }
};
