#pragma once

#include "ZorviDeviceGlobal.h"

#include <QString>
#include <QThread>
#include <QVariantMap>

#include <atomic>
#include <functional>

class BaseProtocol;
class UHid;

// Pairs a wireless mouse or keyboard model with the USB receiver that is plugged
// in, on a thread of its own. This class is the generic procedure (receivers
// whose chip has no class of its own) and the base of every chip-family pairing
// class, which replace run().
//
// The GUI builds one object per pairing on its own thread, writes m_currentPid
// (and, when no product-id change is wanted, m_pid) before start(), connects
// sigPairing and starts the thread. To stop it, it clears m_isRunning, quits and
// waits for the thread, then deletes the object.
//
// kbay is compiled against this header: the member order, the three public
// members and the order of the virtual operations (run, then setDeviceId) are
// shared with it. Never insert, remove or reorder them.
class ZORVIDEVICE_EXPORT DevicePairing : public QThread
{
    Q_OBJECT
public:
    DevicePairing(QString deviceName, QString connectType, QObject* parent = nullptr);
    ~DevicePairing() override;

    // Stores the receiver slot to pair; only the Telink-mouse class uses it.
    virtual void setDeviceId(int id);

    // Changes the receiver's product id: pairing mode, then command 1013 with the
    // new id and the word 0x3003. True when the receiver answers status 1.
    bool ChangePid(int pid);
    int GetDeviceICType();
    // The access address the receiver holds (receiver memory 0x20), 0 on failure.
    quint32 getDgRFAddress();
    // The access address the device holds (device memory 0x18), 0 on failure.
    quint32 getRFAddress();

    // A fresh RF access address that passes is_valid_access_address, with its two
    // least significant bits clear.
    quint32 generate_access_address();
    bool is_valid_access_address(unsigned int address);

signals:
    // Declared for the GUI; no procedure emits it.
    void sigChangePidFail();
    // Emitted once when a procedure ends by itself: true when the device paired.
    void sigPairing(bool paired);

protected:
    void run() override;

    // Shared steps of the procedures (non-virtual: the virtual table stays as
    // kbay knows it).
    // Reads the model's row from a fresh copy of the model table into the
    // identifiers and m_deviceInfo (seven entries, the chip type under
    // "ChipTypes"). Chip classes add "ChipType" so that their protocol objects
    // get the chip's report id and command delay.
    void lookUpModel();
    // Creates the transport and the command protocol where missing, on the
    // calling (pairing) thread.
    void createTransport();
    // Deletes both; closes the device first when asked.
    void deleteTransport(bool closeFirst);
    // Emits the result once and ends the procedure.
    void finish(bool paired);
    // Searches the receivers at (m_vid, pid, m_iface, m_usage): true with the
    // path when exactly one interface matches (two receivers count as none).
    bool findSingleReceiver(int pid, QString* path);
    // The debug line of a failed search: text, then the identifiers.
    void logSearchFailure(const char* text) const;
    // One cycle's product-id change, while the receiver's id (m_currentPid)
    // differs from the model's (m_pid): finds the receiver at its id, opens it and
    // changes the id. True when the cycle ends here: the id changed (the next
    // cycle talks to the receiver through new objects) or the procedure ended
    // (receiver missing or not opened at its id). False when the ids agree or the
    // receiver refused, with the receiver left open as it is.
    // `change` is the family's own way of changing the id (ChangePid when empty).
    bool pidChangeCycle(const std::function<bool(int)>& change = {});
    // Finds the receiver at m_pid and opens it as m_path. On failure it counts,
    // pauses and ends the procedure at the limits (the 12th failed search, the
    // 5th failed open); the cycle then ends. A failed open resets the searches.
    bool searchAndOpenReceiver(int& searchFailures, int& openFailures);

public:
    // The procedure loops while set; it clears it itself when it has a result,
    // the GUI clears it to stop the procedure. Written and read by both threads.
    std::atomic_bool m_isRunning{true};

protected:
    unsigned char m_dataBuf[65];
    UHid* m_passage = nullptr;
    BaseProtocol* m_protocol = nullptr;
    int m_vid = 0;

public:
    // The product id the receiver has now; written by the GUI before start().
    int m_currentPid = 0;
    // The product id the receiver must have to pair this model.
    int m_pid = 0;

protected:
    int m_iface = 0;
    int m_usage = 0;
    QVariantMap m_deviceInfo;
    quint32 m_rfAddress = 0;
    QString m_deviceName;
    QString m_connectType;
    int m_chipType = 0;
    int m_deviceType = 0;
    QString m_path;
    int m_deviceId = 0;
};
