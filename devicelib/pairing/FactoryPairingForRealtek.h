#pragma once

#include "ZorviDeviceGlobal.h"

#include <QString>
#include <QThread>
#include <QVariantMap>

#include <functional>
#include <initializer_list>
#include <vector>

class BaseProtocol;
class UHid;

// Production-line pairing of a wired device with its receiver (the Realtek
// procedure, and the base of every production pairing class). A production
// tool outside the suite builds the object, calls SetParameters with the
// device map, the receiver map and the RF address, connects postMsg and
// pairingFinish and starts the thread. The thread writes the address with its
// pairing flags into the device (cable) and then into the receiver, posting one
// operator line per step, and ends with one pairingFinish.
//
// The production tool is compiled against this header: the member order and
// the order of the virtual operations (run, SetParameters, setDeviceRF,
// setDongleRF, updateDeviceRFAddress, updateDongleRFAddress, ChangePid) are
// shared with it. Never insert, remove or reorder them.
class ZORVIDEVICE_EXPORT FactoryPairingForRealtek : public QThread
{
    Q_OBJECT
public:
    explicit FactoryPairingForRealtek(QObject* parent = nullptr);
    ~FactoryPairingForRealtek() override;

    void run() override;
    virtual void SetParameters(QVariantMap deviceMap, QVariantMap dongleMap, unsigned int rfAddress);
    // Finds and opens the wired device and writes the RF address into it.
    virtual bool setDeviceRF(QVariantMap deviceMap);
    // Brings the receiver to its final product id, writes the address, resets it.
    virtual bool setDongleRF(QVariantMap dongleMap);
    // The device's pairing record at 0x14 (device open).
    virtual bool updateDeviceRFAddress(unsigned int rfAddress);
    // The receiver's pairing record at 0x20 and its flag at 0x08 (receiver open).
    virtual bool updateDongleRFAddress(unsigned int rfAddress);
    // Asks the open receiver to take the product id (pairing mode, then 1013).
    virtual bool ChangePid(int pid);

signals:
    void postMsg(QString msg);
    void pairingFinish(bool state);

protected:
    // Emit the step line and the end signal of the most derived class that
    // declares them (several classes redeclare both signals, and the tool
    // connects to the ones of the class it built).
    void post(const QString& text);
    void finish(bool state);

    // Shared helpers (non-virtual: the virtual table stays as the tool knows it).
    // Creates the transport and the protocol object where missing, the protocol
    // from `protocolMap`.
    void createConnection(const QVariantMap& protocolMap);
    // Deletes both objects where present and creates them anew.
    void replaceConnection(const QVariantMap& protocolMap);
    // Deletes both objects (closes the device).
    void deleteConnection();
    // The zero-id rule: an identifier of 0 would match any device on the bus,
    // and writing it would leave a device without an id, so a step that is
    // given one ends before anything opens.
    static bool hasZeroId(std::initializer_list<int> ids);
    static void pause(int milliseconds);
    static std::vector<unsigned char> littleEndian(quint32 value);
    // `copies` times the pairing flag and the RF address, little-endian.
    static std::vector<unsigned char> flagAndAddress(quint32 rfAddress, int copies);
    void logSearchFailure(const char* text, int vid, int pid, int iface) const;

    // What a step searches a device by: "Vid", "Pid", "Iface" and "Usage" of its map.
    struct DeviceKeys
    {
        int vid = 0;
        int pid = 0;
        int iface = 0;
        int usage = 0;
    };
    static DeviceKeys deviceKeys(const QVariantMap& map);
    // The start of a wired-device step: sets m_isRunning; with a zero among
    // `ids` it logs the search failure, clears m_isRunning, posts the
    // enumeration failure line and returns false.
    bool startWiredStep(const DeviceKeys& keys, std::initializer_list<int> ids);
    // The search and open of the nRF54-class wired steps: over a new connection
    // (the command table of m_deviceMap) until exactly one device answers, then
    // its open. The 12th failed search in a row posts the enumeration failure,
    // the 5th failed open (counted in `openFailures`, which the caller keeps over
    // its own retries) the open failure; both clear m_isRunning. With
    // `refuseEmptyPath` a device without a path ends the step at once. False
    // when the step ends, true with the device open.
    bool openWiredDevice(const DeviceKeys& keys, int& openFailures, bool refuseEmptyPath);
    // The end of an nRF54-class wired step: the device's restart, then the
    // connection closed; false (with the line posted) when it refuses.
    bool restartWiredDevice();

    // The receiver steps of the nRF54-class classes (receiver open). Memory goes
    // through `write`, the class's own receiver write. Each posts its lines and
    // returns false at the first failure.
    using MemoryWriter = std::function<bool(unsigned int, const std::vector<unsigned char>&)>;
    // MTP mode (06 A0 85, answered).
    bool enterReceiverMtpMode();
    // The RF address at 0x20, the pairing flag at 0x08, the flag and address
    // twice from 0x24.
    bool writeReceiverRfRecord(const MemoryWriter& write);
    // The target pid in the three pid words where it differs from `pid`, the
    // pid-change line, then the reset (06 AC A7).
    bool writeReceiverPidAndReset(const MemoryWriter& write, int pid, int targetPid);

    // Memory writes of the nRF54-class production classes. One memory command
    // (device 2005, receiver 1005, or module 2023, which the CH585 devices take
    // as their memory write) with the payload count, address, data; false
    // without sending when no device is open or the payload does not fit one
    // command frame.
    enum class MemoryTarget { Device, Receiver, Module };
    bool writeMemory(MemoryTarget target, unsigned int address,
                     const std::vector<unsigned char>& data);
    // One type byte at a device address: the payload announces 4 data bytes and
    // carries the value's low byte; the rest of the frame is zero.
    bool writeTypeByte(unsigned int address, int value, const char* failureText);
    // The wired mouse's sensor type as decimal text (empty on failure): finds
    // the mouse of m_deviceMap, opens it and asks it with 06 FF A3 01.
    QString querySensorCode();
    // Posts the pid-change line: "[信息] 修改pid成功 " old->new in hexadecimal.
    void postPidChanged(int from, int to);

    QVariantMap m_deviceMap;
    QVariantMap m_dongleMap;
    unsigned int m_rfAddress = 0;
    unsigned int m_dongleRfAddress = 0;
    bool m_isRunning = true;
    unsigned char m_dataBuf[65];
    UHid* m_passage = nullptr;
    BaseProtocol* m_protocol = nullptr;
};
