#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <deque>

// One HID collection of a simulated device.
struct SimCollection
{
    QByteArray path;
    quint16 usagePage = 0xFF00;
    quint16 usage = 0;
    int interfaceNumber = 0;
};

// The common report pump of every simulated Zorvi device. A device family
// derives from it and answers the output reports in handleOutputReport(): it
// queues the answer that get-input-report returns (reply()), or pushes input
// reports that a read on a collection returns (push()). The pump also scripts
// busy answers and unplugging, and records every report written to it.
//
// All of it is thread-safe: the listen loop reads the report collection on the
// transport's thread while command exchanges run on the callers' threads.
class SimDevice
{
public:
    static constexpr int ReportSize = 65;
    static constexpr quint8 StatusDone = 1;
    static constexpr quint8 StatusBusy = 2;

    SimDevice(quint16 vendorId, quint16 productId, const QString& serialNumber);
    virtual ~SimDevice();

    quint16 vendorId() const { return m_vendorId; }
    quint16 productId() const { return m_productId; }
    QString serialNumber() const { return m_serialNumber; }
    QString productName() const { return m_productName; }
    void setProductName(const QString& name) { m_productName = name; }
    // A null string stands for a device that reports no such string.
    QString manufacturer() const { return m_manufacturer; }
    void setManufacturer(const QString& manufacturer) { m_manufacturer = manufacturer; }
    quint16 releaseNumber() const { return m_releaseNumber; }
    void setReleaseNumber(quint16 release) { m_releaseNumber = release; }

    QList<SimCollection> collections() const { return m_collections; }
    void addCollection(const SimCollection& collection);
    // Adds collections on one interface with paths in the form Windows gives HID
    // collections, which the model matching reads: ...&mi_01&col02#<instance>&0001#{...}.
    // Each entry of `usages` is one vendor collection (usage page 0xFF00).
    // An interface with a single usage has no "colNN" part, as on Windows.
    void addInterface(int interfaceNumber, const QList<quint16>& usages);
    // The collection that takes command reports and the one whose input reports
    // the listen loop reads; by default the first and the last.
    QByteArray commandPath() const;
    QByteArray reportPath() const;

    // Scripting from a test.
    // The next `count` get-input-reports answer busy (status 2) before the reply.
    void scriptBusy(int count);
    // Pushes an input report the device sends by itself on the report collection.
    void pushReport(const QByteArray& report);
    void pushReport(const QByteArray& path, const QByteArray& report);
    // The device vanishes: every open connection fails from now on and blocked
    // reads wake at once. plugIn() brings it back for new connections.
    void unplug();
    void plugIn();
    bool isPresent() const;
    // Refuses to open the given collection (a collection another program holds).
    void refuseOpen(const QByteArray& path);
    bool opensPath(const QByteArray& path) const;

    // Answers go as input reports on the given collection instead of waiting for
    // a get-input-report (a chip that answers on the command collection); an
    // empty path restores the get-input-report answers.
    void setReplyCollection(const QByteArray& path);

    // What the host wrote, oldest first.
    QList<QByteArray> writtenReports() const;
    void clearWrittenReports();
    int openConnections() const;

    // Called by the connections of SimHidBackend.
    int write(const QByteArray& path, const unsigned char* data, std::size_t length);
    int readTimeout(const QByteArray& path, unsigned char* data, std::size_t length,
                    int milliseconds);
    int getInputReport(const QByteArray& path, unsigned char* data, std::size_t length);
    int sendFeatureReport(const QByteArray& path, const unsigned char* data, std::size_t length);
    int getFeatureReport(const QByteArray& path, unsigned char* data, std::size_t length);
    void connectionOpened();
    void connectionClosed();

protected:
    // A family answers one output report (65 bytes, byte 0 the report id).
    // Called with the pump's lock held: use reply() and push(), nothing that
    // blocks.
    virtual void handleOutputReport(const QByteArray& path, const QByteArray& report) = 0;
    // A feature report the host sent; the default stores it so that a
    // get-feature-report of the same id returns it.
    virtual void handleFeatureReport(const QByteArray& report);

    // The pump's lock, for a family's own test accessors (not for handlers,
    // which already run under it).
    QMutex& pumpMutex() const { return m_mutex; }

    // Queue the answer of the next get-input-report.
    void reply(const QByteArray& report);
    // The device vanishes from inside a handler (the pump's lock is held).
    void unplugLocked();
    // Queue an input report on a collection (locked variant for handlers).
    void pushLocked(const QByteArray& path, const QByteArray& report);

private:
    static QByteArray padded(const QByteArray& report);

    quint16 m_vendorId;
    quint16 m_productId;
    QString m_serialNumber;
    QString m_productName;
    QString m_manufacturer = QStringLiteral("Zorvi");
    quint16 m_releaseNumber = 0x0100;
    QList<SimCollection> m_collections;

    mutable QMutex m_mutex;
    QWaitCondition m_inputArrived;
    bool m_present = true;
    int m_busyRemaining = 0;
    std::deque<QByteArray> m_replies;
    QByteArray m_lastReply;
    QMap<QByteArray, std::deque<QByteArray>> m_inputQueues;
    QMap<quint8, QByteArray> m_featureReports;
    QList<QByteArray> m_written;
    QList<QByteArray> m_refusedPaths;
    QByteArray m_replyCollection;
    int m_openConnections = 0;
};
