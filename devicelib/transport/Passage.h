#pragma once

#include "ZorviDeviceGlobal.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <atomic>
#include <cstdint>

// The transport under one open device object. It also holds the receive buffers
// and reply flags that the USB listen loop and a waiting command exchange share;
// both touch them only with the device object's reply mutex held.
//
// Every operation fails by default, so a transport overrides only what its
// medium supports.
class ZORVIDEVICE_EXPORT Passage : public QObject
{
    Q_OBJECT
public:
    static constexpr int ReportSize = 65;
    static constexpr int RingSize = 32;
    static constexpr int MultiPacketSize = 4096;

    explicit Passage(QObject* parent = nullptr);
    ~Passage() override;

    virtual int write(const unsigned char* data, unsigned short length);
    virtual bool read2000ms(unsigned char* buffer, unsigned short length);
    virtual bool read10ms(unsigned char* buffer, unsigned short length);
    virtual bool read50ms(unsigned char* buffer, unsigned short length);
    virtual void openDevice(QString path, QString reportPath);
    virtual bool linkMACAddress(QString address, QString name);
    virtual void listenDevice();
    virtual int getInputReport(unsigned char* buffer, unsigned short length);
    virtual unsigned char* recvBuffer();
    virtual bool readReport(unsigned char* buffer, unsigned short length);
    virtual int clearRecvBuffer();
    virtual bool openDevicePath(QString path);
    virtual void openDeviceBySerial(int vid, int pid, QString serial);
    virtual void openReportDeviceBySerial(int vid, int pid, QString serial, QString reportSerial);
    virtual QVariantList getDeviceListByUsagePage(unsigned short vid, unsigned short pid,
                                                  unsigned short usage, unsigned short usagePage);
    // Drops the input reports already waiting on the command interface, without
    // waiting for more, and says how many: answers that came after their
    // command had been given up must not pass for the next command's.
    virtual int discardQueuedInput();

    // Set while the listen loop may run; clearing it is the only way to end the loop.
    std::atomic<bool> running{true};
    // While a caller waits, every report that does not begin with 0xBD is its reply.
    bool replyPassThrough = false;
    // An asynchronous exchange waits for a long reply assembled from chunks.
    bool multiPacketPending = false;
    std::int32_t expectedLength = 0;
    std::int32_t receivedLength = 0;
    // Set by the listen loop when a chunk would not fit the assembly buffer: the
    // wait ends and the exchange fails instead of reading past the buffer.
    bool multiPacketOverflow = false;

    unsigned char readBuffer[ReportSize] = {};
    unsigned char replyBuffer[ReportSize] = {};
    unsigned char reportRing[RingSize][ReportSize] = {};
    unsigned char multiPacketBuffer[MultiPacketSize] = {};

signals:
    // A report nobody waited for. It carries a copy of the 65 bytes, so a slow
    // receiver never sees a ring entry that the listen loop has reused since.
    void emitRecvCmd(QByteArray pcmd);
    void emitOpenSucceed();
    void emitOpenFail();
    void emitDisconnect(QString m_sPath);
    void batteryValueChanged(int Value);
};
