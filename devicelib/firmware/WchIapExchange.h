#pragma once

#include <QByteArray>

class FirmwareUpgrade;
class QMutex;
class UHid;

// One command of a WCH boot loader: the report is written whole, the boot
// loader is given its pause (the upgrader's busy wait), and one reply of the
// report's length is read into `reply`. The lock is held around the write and
// around the read, not across the pause. 0, or the failure's code
// (WchUpgradeError: the write refused, no reply within 2000 ms).
class WchIapExchange
{
public:
    static int exchange(UHid& hid, QMutex& lock, FirmwareUpgrade& upgrader, const QByteArray& report,
                        int pauseUs, QByteArray* reply);
};
