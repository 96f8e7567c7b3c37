#include "FactoryPairingForCh584.h"

#include "ProtocolConstants.h"

using namespace ProtocolConstants;

namespace {
constexpr int Ch584ChipType = 15;
} // namespace

FactoryPairingForCh584::FactoryPairingForCh584(QObject* parent) : FactoryPairingFor54(parent)
{
}

FactoryPairingForCh584::~FactoryPairingForCh584() = default;

QStringList FactoryPairingForCh584::extractCh584MosueModels()
{
    return modelNames(m_modelTable, [](const QString&, const DeviceModelRecord& record) {
        return record.chipType == Ch584ChipType && record.deviceType == DeviceTypeMouse;
    });
}

QStringList FactoryPairingForCh584::extractCh584KeyboardModels()
{
    return modelNames(m_modelTable, [](const QString&, const DeviceModelRecord& record) {
        return record.chipType == Ch584ChipType && record.deviceType == DeviceTypeKeyboard;
    });
}
