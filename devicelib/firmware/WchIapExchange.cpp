/*
 * Sends one boot loader command and waits for its reply, holding the device lock separately for
 * the write and the read.
 */
#include "WchIapExchange.h"

#include "FirmwareUpgrade.h"
#include "UHid.h"
#include "WchUpgradeError.h"

#include <QDebug>
#include <QMutexLocker>

#include <vector>

int WchIapExchange::exchange(UHid& hid, QMutex& lock, FirmwareUpgrade& upgrader, const QByteArray& report,
                             int pauseUs, QByteArray* reply)
{
    const int bytes = report.size();
    {
        // The inner scope ends this lock before the busy wait.
        QMutexLocker locked(&lock);
        if (hid.writeRaw(reinterpret_cast<const unsigned char*>(report.constData()), bytes) != 0) {
            qDebug() << "Write Updata Data FAil!";
            return WchUpgradeError::WriteFailed;
        }
    }
    upgrader.busyWaitUs(pauseUs);
    QMutexLocker locked(&lock);
    std::vector<unsigned char> answer(static_cast<std::size_t>(bytes), 0);
    if (!hid.read2000ms(answer.data(), static_cast<unsigned short>(bytes))) {
        qDebug() << "Get Updata Return Data FAil";
        return WchUpgradeError::NoReply;
    }
    *reply = QByteArray(reinterpret_cast<const char*>(answer.data()), bytes);
    return 0;
}
