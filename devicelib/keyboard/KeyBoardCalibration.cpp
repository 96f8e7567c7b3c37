// KeyBoard: key calibration and demo mode, one command each.
//
// Calibration: enter (mode byte: bit 2 when the first argument is 1, bit 1 and
// bit 0 the two flags), sample every key's maximum delta, or tune every key's
// sensing channel (ATI, with eight parameters), save either result for a set of
// keys, leave. The key sets are 18-byte bitmaps: six rows of 22 keys, 24 bits a
// row, key k at bit k + 2 * (k / 22). The object notes the modes the keyboard
// entered, so that closing the device leaves them.

#include "KeyBoard.h"

#include "BaseDevicePrivate.h"
#include "BaseProtocol.h"

#include <QDebug>
#include <QMutexLocker>

using namespace BaseDevicePrivate;

namespace {

constexpr int KeySetBytes = 18;
constexpr int AtiParameters = 8;

QByteArray keySetBitmap(const QSet<int>& keys)
{
    QByteArray bitmap(KeySetBytes, '\0');
    for (int k : keys) {
        if (k < 0 || k >= KeyBoard::TriggerKeys)
            continue;
        const int bit = k + 2 * (k / KeysPerRow);
        bitmap[bit / 8] = char(quint8(bitmap.at(bit / 8)) | (1 << (bit % 8)));
    }
    return bitmap;
}

uint8_t* bytesOf(QByteArray& bytes)
{
    return reinterpret_cast<uint8_t*>(bytes.data());
}

bool logged(bool result, const char* failure)
{
    if (!result)
        logWithValue(failure, false);
    return result;
}

} // namespace

bool KeyBoard::inCalibration(int mode, bool second, bool third)
{
    if (!hasProtocol(m_protocol, "inCalibration"))
        return false;
    const uint8_t modeByte = uint8_t((mode == 1 ? 0x04 : 0) | (second ? 0x02 : 0) | (third ? 0x01 : 0));
    QMutexLocker lock(m_protocol->exchangeMutex());
    const bool entered = m_protocol->setReleaseCalib(modeByte);
    m_inCalibration = entered;
    return logged(entered, "inCalibration Fail! ");
}

bool KeyBoard::exitCalibration()
{
    if (!hasProtocol(m_protocol, "exitCalibration"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    const bool left = m_protocol->exitReleaseCalib();
    // Still calibrating when leaving failed: closing the device tries again.
    m_inCalibration = !left;
    return logged(left, "exitCalibration Fail! ");
}

bool KeyBoard::inMaxDeltaCalib()
{
    if (!hasProtocol(m_protocol, "inMaxDeltaCalib"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    return logged(m_protocol->setPressCalib(), "inMaxDeltaCalib Fail! ");
}

bool KeyBoard::saveMaxDeltaCalib(QSet<int> keys)
{
    if (!hasProtocol(m_protocol, "saveMaxDeltaCalib"))
        return false;
    QByteArray bitmap = keySetBitmap(keys);
    QMutexLocker lock(m_protocol->exchangeMutex());
    return logged(m_protocol->exitPressCalib(bytesOf(bitmap), KeySetBytes), "saveMaxDeltaCalib Fail! ");
}

bool KeyBoard::inAtiCalib(QVariantMap params)
{
    if (!hasProtocol(m_protocol, "inAtiCalib"))
        return false;
    QByteArray block(AtiParameters, '\0');
    for (int i = 0; i < AtiParameters; ++i)
        block[i] = char(params.value(QStringLiteral("U%1").arg(i + 1)).toInt());
    QMutexLocker lock(m_protocol->exchangeMutex());
    return logged(m_protocol->setAtiCalib(bytesOf(block), AtiParameters), "inAtiCalib Fail! ");
}

bool KeyBoard::saveAtiCalib(QSet<int> keys)
{
    if (!hasProtocol(m_protocol, "saveAtiCalib"))
        return false;
    QByteArray bitmap = keySetBitmap(keys);
    QMutexLocker lock(m_protocol->exchangeMutex());
    return logged(m_protocol->exitAtiCalib(bytesOf(bitmap), KeySetBytes), "saveAtiCalib Fail! ");
}

bool KeyBoard::inDemoMode()
{
    if (!hasProtocol(m_protocol, "inDemoMode"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    const bool entered = m_protocol->inDemoMode();
    m_inDemoMode = entered;
    return logged(entered, "inDemoMode Fail! ");
}

bool KeyBoard::exitDemoMode()
{
    if (!hasProtocol(m_protocol, "exitDemoMode"))
        return false;
    QMutexLocker lock(m_protocol->exchangeMutex());
    const bool left = m_protocol->exitDemoMode();
    m_inDemoMode = !left;
    return logged(left, "exitDemoMode Fail! ");
}
