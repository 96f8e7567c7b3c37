#pragma once

// The NearLink boot mode as the burner meets it (the simulator's
// SimNearLinkBootMode on its HID backend with the fake clock), and a stand-in
// for the part's normal mode that takes the boot-mode command.

#include "BurnCtrlHidDfu.h"
#include "DataConvertor.h"
#include "FakeClock.h"
#include "HidBackend.h"
#include "NearLinkBurnFrame.h"
#include "SimHidBackend.h"
#include "SimNearLinkBootMode.h"

#include <QMap>
#include <QMutexLocker>
#include <QtEndian>

using NearLinkBootModel = SimNearLinkBootMode;

// A NearLink part in its normal mode as the upgrader meets it: one vendor
// interface that takes the boot-mode command (any output report) and then
// leaves the bus, or refuses every write.
class NearLinkNormalModel : public SimDevice
{
public:
    NearLinkNormalModel(quint16 vendorId, quint16 productId, quint16 usage)
        : SimDevice(vendorId, productId, QStringLiteral("NLNORMALMODEL"))
    {
        addInterface(0, QList<SimCollection>{vendorCollection(usage, {0}, {0})});
    }

    void refuseWrites() { m_refuse = true; }
    QList<QByteArray> commands() const
    {
        QMutexLocker lock(&pumpMutex());
        return m_commands;
    }

protected:
    bool acceptsWrite(int interfaceNumber, const QByteArray& report) override
    {
        return !m_refuse && SimDevice::acceptsWrite(interfaceNumber, report);
    }
    void handleOutputReport(const QByteArray&, const QByteArray& report) override
    {
        m_commands.append(report);
        unplugLocked();
    }

private:
    bool m_refuse = false;
    QList<QByteArray> m_commands;
};
