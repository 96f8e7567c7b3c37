#include "KBForTelink.h"

KBForTelink::KBForTelink(QString deviceName, QString connectType, QObject* parent)
    : KeyBoard(deviceName, connectType, parent)
{
    // The forward and back roller records lie at 0x100 and 0x110.
    m_rollerKeyAddr[2] = 0x100;
    m_rollerKeyAddr[3] = 0x110;
}
