#include "MouseForTelinkAi.h"

MouseForTelinkAi::MouseForTelinkAi(QString deviceName, QString connectType, QObject* parent)
    : MouseForTelink(deviceName, connectType, parent)
{
}

bool MouseForTelinkAi::movesDpiInPieces() const
{
    return isBle() || m_connectType == QLatin1String("wireless");
}

bool MouseForTelinkAi::setKey(QVariantMap keyMap)
{
    return writeKey(keyMap, MouseKeyEntry::TelinkKeys::Ai);
}

bool MouseForTelinkAi::setDPIListInfo(QVariantMap table)
{
    return writeDpiList(table, movesDpiInPieces());
}

ResultMap MouseForTelinkAi::getDPIListInfo()
{
    return readDpiList(movesDpiInPieces());
}

QVariantMap MouseForTelinkAi::parseKeyInfo(int& keyType, quint8 p1, quint8 p2, quint8 p3,
                                           int keyId)
{
    return MouseKeyEntry::decodeTelink(keyType, p1, p2, p3, keyId, MouseKeyEntry::TelinkKeys::Ai);
}
