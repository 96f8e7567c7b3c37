#pragma once

#include "ZorviHidGlobal.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class HidConnection;

// One HID collection as the operating system lists it.
struct HidDeviceInfo
{
    QByteArray path;
    quint16 vendorId = 0;
    quint16 productId = 0;
    QString serialNumber;
    quint16 releaseNumber = 0;
    QString manufacturer;
    QString product;
    quint16 usagePage = 0;
    quint16 usage = 0;
    int interfaceNumber = -1;
    // The 1-based index of the collection in its interface's report
    // descriptor; 0 when the backend cannot tell.
    int collection = 0;
    // The report ids the collection declares per direction, and the byte
    // length of its longest report of each kind with the id byte (0: none),
    // from the report descriptor; empty and 0 when it could not be read.
    QList<quint8> inputReportIds;
    QList<quint8> outputReportIds;
    QList<quint8> featureReportIds;
    int inputReportLength = 0;
    int outputReportLength = 0;
    int featureReportLength = 0;
};

// The only door from the device library and the kit library to HID. The real
// backend goes through hidapi; the simulator in sim/ answers from emulated
// devices. Nothing above this interface knows which one it has.
class ZORVIHID_EXPORT HidBackend
{
public:
    virtual ~HidBackend();

    // Library state of the backend; 0 on success, like hid_init and hid_exit.
    virtual int init() = 0;
    virtual int exit() = 0;

    // Every collection whose ids match; 0 matches any id.
    virtual QList<HidDeviceInfo> enumerate(quint16 vendorId, quint16 productId) = 0;
    // nullptr when the collection cannot be opened; errorText() then says why.
    virtual std::unique_ptr<HidConnection> openPath(const QByteArray& path) = 0;
    virtual std::unique_ptr<HidConnection> open(quint16 vendorId, quint16 productId,
                                                const QString& serialNumber) = 0;
    virtual QString errorText() const = 0;
    // How many HID interfaces of the vendor are present, without a full
    // enumeration where the backend can: the enumeration thread polls it.
    virtual int countPresent(quint16 vendorId);

    // The backend the process uses: hidapi unless another one was installed.
    static HidBackend& current();
    // Installs a backend for the whole process; nullptr restores hidapi. The
    // caller keeps ownership and uninstalls it before destroying it.
    static void install(HidBackend* backend);
};
