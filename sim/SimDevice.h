#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One top-level HID collection of a simulated device and the report ids of the
// reports it declares.
struct SimCollection
{
    QByteArray path;
    quint16 usagePage = 0xFF00;
    quint16 usage = 0;
    int interfaceNumber = 0;
    QList<quint8> inputIds;
    QList<quint8> outputIds;
    QList<quint8> featureIds;
    // The data bytes of each report of the collection, after its id byte (the
    // report count of the descriptor). A node takes a report of at most that
    // many bytes plus the id byte, which is 0 for a device that numbers no
    // reports; a longer one is refused, as the kernel refuses it.
    int inputBytes = 64;
    int outputBytes = 64;
    int featureBytes = 64;
};

// The common report pump of every simulated Zorvi device, behaving as the
// kernel's hidraw nodes do: each interface is one node with one report
// descriptor (built from the collections), every open file of the node gets
// every input report of the interface, and a get-input-report asks for the
// report id in its byte 0 only.
//
// A device family derives from it and answers the output reports in
// handleOutputReport(): reply() keeps the answer for the next get-input-report
// of the command's report id (the answer's byte 0 is the status, 1 done), or
// sends it as an input report on the reply collection (a chip that answers
// there); push() sends input reports on an interface. A get-input-report for
// which no answer waits goes unanswered: the host's request times out. The pump
// also scripts busy answers and unplugging, and records every report written.
//
// All of it is thread-safe: the listen loop reads on the transport's thread
// while command exchanges run on the callers' threads.
class QThread;

class SimDevice
{
public:
    static constexpr int ReportSize = 65;
    static constexpr quint8 StatusDone = 1;
    static constexpr quint8 StatusBusy = 2;
    // How long the host's get-input-report waits for a device that does not
    // answer (the time-out of a USB control transfer).
    static constexpr int UnansweredRequestMs = 5000;
    // Input reports the kernel keeps for one open file that is not read.
    static constexpr int FileBufferReports = 64;

    // The command report ids of the chip families (carried by a command
    // collection of addInterface()) and the ids of the reports the devices
    // send by themselves or as asynchronous replies (carried by its report
    // collection).
    static QList<quint8> commandReportIds();
    static QList<quint8> deviceReportIds();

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
    QList<int> interfaceNumbers() const;
    // Adds vendor collections (usage page 0xFF00) on one interface, one per
    // entry of `usages`. The first carries the command report ids, the last the
    // device report ids (a single collection both); a command id that is also a
    // device report id is an output of the first and an input of the last.
    void addInterface(int interfaceNumber, const QList<quint16>& usages);
    // Adds collections as given (usage page, usage, report ids) on one
    // interface.
    void addInterface(int interfaceNumber, QList<SimCollection> collections);
    // Adds an interface whose report descriptor is given as the device's bytes:
    // its collections (usage, report ids per direction, report lengths) are
    // what the descriptor declares, and the interface's node gives exactly
    // these bytes. False, and nothing added, for bytes the parser refuses.
    bool addDescribedInterface(int interfaceNumber, const QByteArray& reportDescriptor);
    // Collections for the form above: consumer control (volume and media keys)
    // with its report id, and one of the vendor page.
    static SimCollection consumerCollection(quint8 reportId);
    static SimCollection vendorCollection(quint16 usage, const QList<quint8>& inputIds,
                                          const QList<quint8>& outputIds = {});
    // The command report ids that addInterface() gives the interfaces added
    // after this call.
    void setCommandReportIds(const QList<quint8>& ids);
    // Adds one id to them (the one a chip family's commands carry); it is then
    // no longer a device report id.
    void addCommandReportId(quint8 id);
    // The interface's report descriptor, built from its collections.
    QByteArray reportDescriptor(int interfaceNumber) const;
    // The device-instance part of the interface's collection paths: stable per
    // device and interface, like the one Windows derives from the USB port.
    // The paths are in the form Windows gives HID collections, which the model
    // matching reads: ...&mi_01&col02#<instance>&0001#{...}; an interface with
    // one collection has no "colNN" part, as on Windows.
    QString instance(int interfaceNumber) const;
    // The collection that takes command reports and the one whose input reports
    // the listen loop reads; by default the first and the last.
    QByteArray commandPath() const;
    QByteArray reportPath() const;
    void setCommandPath(const QByteArray& path);
    void setReportPath(const QByteArray& path);

    // Scripting from a test.
    // The next `count` get-input-reports answer busy (status 2).
    void scriptBusy(int count);
    // What becomes of the answer to one command report, counted from this call
    // on (0: the next output report the host writes). Dropped: the device never
    // answers it, and the host's request times out. Late: the device answers
    // only once the host has stopped waiting: its get-input-report goes
    // unanswered (or, with `busyAnswers`, is answered busy that many times, the
    // host's whole patience), and the answer then arrives all the same, ahead of
    // the answers to later commands, since the device answers in order; on a
    // reply collection it arrives when a read of the interface has timed out.
    enum class AnswerFault { Dropped, Late };
    void scriptAnswerFault(int reportIndex, AnswerFault fault, int busyAnswers = 0);
    void clearAnswerFaults();
    // Sends an input report on the interface of the report collection, or of
    // the given collection; its byte 0 is its report id.
    void pushReport(const QByteArray& report);
    void pushReport(const QByteArray& path, const QByteArray& report);
    // The device vanishes: every open file fails from now on and blocked reads
    // wake at once. plugIn() brings it back.
    void unplug();
    void plugIn();
    bool isPresent() const;
    // Other appearances of the same hardware that the bus lists beside the
    // device, absent until the device turns into them (a boot mode); a
    // scenario adds them with the device.
    virtual std::vector<std::shared_ptr<SimDevice>> companionDevices() const { return {}; }
    // Refuses to open the node of the given collection's interface (a node
    // another program holds exclusively, or one without access rights).
    void refuseOpen(const QByteArray& path);
    bool opensInterface(int interfaceNumber) const;
    // Holds every open of the device's nodes until released (a device that the
    // system is slow to hand over): the opener waits, at most 60 s.
    void holdOpens(bool held);
    // Opens waiting in holdOpens now.
    int heldOpens() const;
    // Holds every get-input-report (the host's fetch of an answer) until
    // released, at most 60 s, and past an unplug too: an exchange that lasts
    // until its time-out. Once released it goes on as the device then is (an
    // unplugged device fails it).
    void holdAnswers(bool held);
    // Get-input-reports waiting in holdAnswers now.
    int heldAnswers() const;
    // Whether an interface is on offer: one the device shows only at times
    // (a module's update interface) is not enumerated while hidden, its node
    // does not open and writes to an open file of it fail.
    bool interfaceShown(int interfaceNumber) const;

    // Answers go as input reports on the given collection, with the command's
    // report id in byte 0, instead of waiting for a get-input-report (a chip
    // that answers on the command collection); an empty path restores the
    // get-input-report answers.
    void setReplyCollection(const QByteArray& path);
    // Reads that find nothing wait on the process's clock instead of the
    // system's (a boot loader whose silence a test runs into: the host's
    // read time-outs then pass on the test clock).
    void setReadsOnClock(bool onClock);

    // What the host wrote, oldest first.
    QList<QByteArray> writtenReports() const;
    void clearWrittenReports();
    // Open files of the device's nodes.
    int openConnections() const;
    // Get-input-reports that found no answer, and those that asked for a
    // report id the interface does not declare.
    int unansweredRequests() const;
    int undeclaredRequests() const;
    // The reports (output and feature) the device was sent from `thread`.
    int reportsFrom(const QThread* thread) const;

    // What the device keeps in its flash (settings memory, key maps, lighting,
    // profiles), as JSON that restoreFlash() takes back: the simulator's memory
    // of the device across program starts (SimMemoryStore). restoreFlash()
    // returns false, and changes nothing, for a state the device does not
    // understand (another model's, a broken file's).
    QJsonObject flashState() const;
    bool restoreFlash(const QJsonObject& state);
    // Called after every report the host sent (with the pump's lock held, on
    // the sender's thread): the flash may have changed. Null to stop.
    void setFlashObserver(std::function<void()> observer);

    // The node level, for SimHidrawNodes. A file is one open of one
    // interface's node; -1 when the node refuses the open.
    int openFile(int interfaceNumber);
    void closeFile(int file);
    int write(int file, const unsigned char* data, std::size_t length);
    int readTimeout(int file, unsigned char* data, std::size_t length, int milliseconds);
    int getInputReport(int file, unsigned char* data, std::size_t length);
    int sendFeatureReport(int file, const unsigned char* data, std::size_t length);
    int getFeatureReport(int file, unsigned char* data, std::size_t length);

protected:
    // A family answers one output report (65 bytes, byte 0 the report id) that
    // was written to the node of the given collection's interface; the path is
    // that of the collection that declares the report id. Called with the
    // pump's lock held: use reply() and push(), nothing that blocks.
    virtual void handleOutputReport(const QByteArray& path, const QByteArray& report) = 0;
    // A feature report the host sent; the default stores it so that a
    // get-feature-report of the same id returns it.
    virtual void handleFeatureReport(const QByteArray& report);
    // Whether the node takes an output report; a device whose writes fail
    // answers false. Called with the pump's lock held.
    virtual bool acceptsWrite(int interfaceNumber, const QByteArray& report);
    // The same for a feature report the host sends: false fails the send, and
    // the report is neither recorded nor handled.
    virtual bool acceptsFeatureReport(int interfaceNumber, const QByteArray& report);
    // The host has read an input report from one of the device's nodes (a
    // device that restarts once its last answer is out leaves here). Called
    // with the pump's lock held.
    virtual void inputReadLocked() {}
    // A read of one of the device's nodes ended without a report (a device
    // that answers late counts the host's waits here). Called with the pump's
    // lock held.
    virtual void readTimedOutLocked() {}

    // A family adds what its flash keeps to `state` (keys of its own, the base
    // class's too), and takes it back; with the pump's lock held. A restore
    // checks everything before it changes anything and returns false for a
    // state it does not understand.
    virtual void saveFlashLocked(QJsonObject& state) const;
    virtual bool restoreFlashLocked(const QJsonObject& state);
    // Bytes of a flash state, as base64 text; the reader takes only text that
    // decodes to exactly `size` bytes (any size for -1).
    static QJsonValue flashBytes(const QByteArray& bytes);
    static bool readFlashBytes(const QJsonValue& value, int size, QByteArray* bytes);

    // The pump's lock, for a family's own test accessors (not for handlers,
    // which already run under it).
    QMutex& pumpMutex() const { return m_mutex; }

    // The answer to the output report being handled: kept for the next
    // get-input-report of its report id (a newer answer replaces one that was
    // not fetched; a busy answer, status 2, stays until replaced), or sent on
    // the reply collection.
    void reply(const QByteArray& report);
    // What the next get-feature-report of the id returns (a device that keeps
    // its answer there); an empty answer leaves the request unanswered.
    void setFeatureAnswerLocked(quint8 reportId, const QByteArray& answer);
    // The device vanishes from inside a handler (the pump's lock is held).
    void unplugLocked();
    // Offers or withdraws an interface (see interfaceShown()); from a handler
    // or under the pump's lock too.
    void setInterfaceShown(int interfaceNumber, bool shown);
    // Sends an input report on the interface of a collection (locked variant
    // for handlers).
    void pushLocked(const QByteArray& path, const QByteArray& report);

private:
    struct OpenFile
    {
        int interfaceNumber = 0;
        std::deque<QByteArray> queue;
    };

    struct ScriptedFault
    {
        AnswerFault fault = AnswerFault::Dropped;
        int busyAnswers = 0;
    };
    // An answer the device keeps back until the host has given up on it.
    struct HeldAnswer
    {
        quint8 reportId = 0;
        QByteArray answer;
        int busyLeft = 0;
    };

    static QByteArray padded(const QByteArray& report);
    // The held answer arrives: behind the late ones of its report id, or on the
    // reply collection.
    void releaseHeldLocked();
    const SimCollection* collectionAt(const QByteArray& path) const;
    bool declaresInput(int interfaceNumber, quint8 reportId) const;
    QByteArray outputCollection(int interfaceNumber, quint8 reportId) const;
    // The longest report of the kind (output or feature) and id the
    // interface's descriptor declares, id byte included; 0 for none.
    int declaredLength(int interfaceNumber, quint8 reportId, bool feature) const;

    quint16 m_vendorId;
    quint16 m_productId;
    QString m_serialNumber;
    QString m_productName;
    QString m_manufacturer = QStringLiteral("Zorvi");
    quint16 m_releaseNumber = 0x0100;
    QList<SimCollection> m_collections;
    // The descriptors given as bytes, by interface.
    QMap<int, QByteArray> m_descriptors;
    QList<quint8> m_commandIds;
    QByteArray m_commandPath;
    QByteArray m_reportPath;

    mutable QMutex m_mutex;
    QWaitCondition m_inputArrived;
    bool m_present = true;
    int m_busyRemaining = 0;
    QMap<quint8, QByteArray> m_replies;
    // Answers that arrived after the host stopped waiting for them, oldest
    // first; a get-input-report takes them before the newest answer.
    QMap<quint8, std::deque<QByteArray>> m_lateAnswers;
    QMap<int, ScriptedFault> m_answerFaults;
    int m_reportsTaken = 0;
    std::optional<ScriptedFault> m_handledFault;
    QList<HeldAnswer> m_held;
    quint8 m_handledReportId = 0;
    QMap<int, OpenFile> m_files;
    int m_nextFile = 1;
    QMap<quint8, QByteArray> m_featureReports;
    QList<QByteArray> m_written;
    QList<int> m_refusedInterfaces;
    // Waits, with m_openHoldMutex, while `held`, at most 60 s; counts itself in `waiting`.
    void waitWhileHeld(const bool& held, QWaitCondition& released, int& waiting);
    // Its own lock: a held open or answer waits without the pump's.
    mutable QMutex m_openHoldMutex;
    QWaitCondition m_openReleased;
    bool m_opensHeld = false;
    int m_heldOpens = 0;
    QWaitCondition m_answersReleased;
    bool m_answersHeld = false;
    int m_heldAnswers = 0;
    // Its own lock: enumeration reads it without the pump's.
    mutable QMutex m_shownMutex;
    QList<int> m_hiddenInterfaces;
    QByteArray m_replyCollection;
    bool m_readsOnClock = false;
    int m_unanswered = 0;
    int m_undeclared = 0;
    QHash<const QThread*, int> m_reportsFrom;
    std::function<void()> m_flashObserver;
};
