#pragma once

#include "DeviceModelRecord.h"
#include "Passage.h"

#include <QMap>

#include <QMutex>
#include <QWaitCondition>

#include <memory>

class HidBackend;
class HidConnection;

// The USB HID transport of one open device. Command reports go out on the
// command collection and their replies come back by get-input-report on the
// caller's thread; the listen loop, on the transport's own thread, reads the
// report collection and hands each report either to a caller that waits for an
// asynchronous reply or to the device object.
class ZORVIDEVICE_EXPORT UHid : public Passage
{
    Q_OBJECT
public:
    // Longest chunk of a multi-report reply: a report less its four header bytes.
    static constexpr int ChunkDataMax = ReportSize - 4;
    static constexpr int FeatureReportSize = 249;
    static constexpr int BusyRetries = 250;
    static constexpr int BusyPauseUs = 2000;
    static constexpr int ListenReadTimeoutMs = 10;
    static constexpr int ListenPauseUs = 2000;
    // Most reports one discard drops: a device that never stops sending must
    // not hold the command back.
    static constexpr int DiscardLimit = 256;

    UHid(QWaitCondition* replyCondition, QMutex* replyMutex, bool* waitingForReply,
         QObject* parent = nullptr);
    ~UHid() override;

    int write(const unsigned char* data, unsigned short length) override;
    bool read2000ms(unsigned char* buffer, unsigned short length) override;
    bool read10ms(unsigned char* buffer, unsigned short length) override;
    bool read50ms(unsigned char* buffer, unsigned short length) override;
    void openDevice(QString path, QString reportPath) override;
    void listenDevice() override;
    int getInputReport(unsigned char* buffer, unsigned short length) override;
    unsigned char* recvBuffer() override;
    bool readReport(unsigned char* buffer, unsigned short length) override;
    int clearRecvBuffer() override;
    bool openDevicePath(QString path) override;
    void openDeviceBySerial(int vid, int pid, QString serial) override;
    void openReportDeviceBySerial(int vid, int pid, QString serial, QString reportSerial) override;
    QVariantList getDeviceListByUsagePage(unsigned short vid, unsigned short pid,
                                          unsigned short usage, unsigned short usagePage) override;
    int discardQueuedInput() override;

    // Enumeration queries: they need no open device and touch none of the
    // transport's handles or buffers. Each returns plain collection maps.
    // Every collection of the maker's filter list whose manufacturer is "Zorvi";
    // each filter map holds "vid", "pid" and "iface" (-1 any).
    virtual QVariantList getMakerDeviceList(QVariantList filters);
    virtual int sendFeatureReport(const unsigned char* data, unsigned short length);
    virtual bool getFeatureReport(unsigned char* data, unsigned short length);
    virtual void busyWaitUs(int microseconds);

    int writeRaw(const unsigned char* data, int length);
    bool readTimeout(unsigned char* buffer, unsigned short length, int timeoutMs);
    // readTimeout() telling a time-out (0) from a failed read (-1: the device
    // is gone or no handle is open); 1 when a report was copied.
    int readTimeoutResult(unsigned char* buffer, int timeoutMs);
    bool closeDevice();
    bool closeDeviceAndExit();
    int getDeviceNum(unsigned short vid, unsigned short pid);

    QVariantList getDeviceListByPath(unsigned short vid, unsigned short pid, int iface,
                                     QString pathPart);
    QVariantList getDeviceList(unsigned short vid, unsigned short pid, int iface,
                               unsigned short usage);
    QVariantList getDeviceListWithFallback(unsigned short vid, unsigned short pid,
                                           unsigned short fallbackVid, unsigned short fallbackPid,
                                           int usagePage, unsigned short usage);
    QVariantList getDeviceListByUsage(unsigned short vid, unsigned short pid, int usagePage,
                                      unsigned short usage);
    // `ids` holds "|<vid><pid>|" texts with both numbers in decimal.
    QVariantList getDeviceListByIds(QString ids, int iface);
    // One map per device interface of a model in the table (see HidModelMatcher).
    QVariantList getDeviceListByModelTable(unsigned short vid,
                                           const QMap<QString, DeviceModelRecord>& table);
    QVariantList getDeviceListAI(unsigned short vid, const QMap<QString, DeviceModelRecord>& table);

    QString devicePath() const { return path; }
    bool isCommandOpen() const { return commandHandle != nullptr; }
    bool isReportOpen() const { return reportHandle != nullptr; }
    QString errorText() const;

    // Live transports of the process; hidapi's state is released with the last.
    static int liveCount();

private:
    bool timedRead(unsigned char* buffer, unsigned short length, int timeoutMs);
    bool openReportFromPath();
    void toRing();
    void handleChunk();
    void releaseLibrary();
    // After a query: release hidapi's state only when this transport is the
    // process's only one and holds no handle, so no open device loses it.
    void releaseLibraryIfIdle();

    HidBackend& m_backend;

    QString path;
    std::unique_ptr<HidConnection> commandHandle;
    std::unique_ptr<HidConnection> reportHandle;
    QWaitCondition* replyCondition;
    QMutex* replyMutex;
    bool* waitingForReply;

    // Used when the owner gives no wait objects (a transport opened only for a
    // few direct transfers).
    QWaitCondition m_ownCondition;
    QMutex m_ownMutex;
    bool m_ownWaiting = false;
    int m_ringPosition = -1;
};
