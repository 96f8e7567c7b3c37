#include "DevicePairingForTelink83Mouse.h"

#include "PairingPrivate.h"

using namespace PairingPrivate;

DevicePairingForTelink83Mouse::DevicePairingForTelink83Mouse(QString deviceName,
                                                             QString connectType, QObject* parent)
    : DevicePairingForTelink(deviceName, connectType, parent)
{
}

DevicePairingForTelink83Mouse::DevicePairingForTelink83Mouse(QObject* parent)
    : DevicePairingForTelink(QString(), QString(), parent)
{
}

DevicePairingForTelink83Mouse::~DevicePairingForTelink83Mouse() = default;

QStringList DevicePairingForTelink83Mouse::extractTelink83MouseModels() const
{
    QStringList names;
    for (auto it = m_modelTable.cbegin(); it != m_modelTable.cend(); ++it) {
        if (it.value().chipType == ChipTelink83)
            names.append(it.key());
    }
    return names;
}
