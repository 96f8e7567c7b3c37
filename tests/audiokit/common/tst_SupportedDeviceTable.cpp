// The kit's supported devices against the device library's model table and the
// simulated TZ6: the first entry is the TZ6's receiver with an interface and a
// report id its descriptor declares, the other four are the maker's and used
// by no model, and the ids are held scrambled only.

#include "DeviceModelTable.h"
#include "HidReportDescriptor.h"
#include "SimHeadset.h"
#include "SimKitDevice.h"
#include "SupportedDeviceTable.h"
#include "TestMain.h"

#include <QFile>
#include <QtTest>

class tst_SupportedDeviceTable : public QObject
{
    Q_OBJECT

private slots:
    void entriesAreTheKitsDevices();
    void readingOutsideTheTable();
    void idsAreHeldScrambled();
};

// Fault caught: the kit looking for another maker's device, for a TZ6 on an
// interface or report it does not have, or for an id a model of its own uses.
void tst_SupportedDeviceTable::entriesAreTheKitsDevices()
{
    const DeviceModelTable::Table models = DeviceModelTable::rowsOfVariant(0);
    const DeviceModelRecord tz6 = models.value(QStringLiteral("TZ6"));
    quint32 vid = 0;
    quint32 pid = 0;
    quint16 interfaceNumber = 0;
    quint16 reportId = 0;
    QVERIFY(SupportedDeviceTable::GetSupportedDevice(0, &vid, &pid, &interfaceNumber, &reportId));
    QCOMPARE(vid, quint32(DeviceModelTable::VendorId));
    QCOMPARE(pid, quint32(tz6.wirelessProductId));
    QCOMPARE(interfaceNumber, tz6.wirelessInterfaceNumber);
    // The simulated TZ6 (the headset the device library drives, and the kit's
    // view of its receiver) declares the report on that interface.
    SimHeadset headset(quint16(vid), quint16(pid), QStringLiteral("SIMTZ6"), 0x55);
    headset.addHeadsetInterface(interfaceNumber);
    SimKitDevice kit(quint16(pid), interfaceNumber);
    for (const QByteArray& bytes : {headset.reportDescriptor(interfaceNumber), kit.reportDescriptor(interfaceNumber)}) {
        const HidReportDescriptor descriptor = HidReportDescriptor::parse(bytes);
        bool declared = false;
        for (const HidTopLevelCollection& collection : descriptor.collections())
            declared = declared || collection.inputReportIds.contains(quint8(reportId))
                || collection.outputReportIds.contains(quint8(reportId));
        QVERIFY(declared);
    }

    for (int index = 1; index < SupportedDeviceTable::SupportedDeviceCount(); ++index) {
        QVERIFY(SupportedDeviceTable::GetSupportedDevice(index, &vid, &pid, &interfaceNumber, &reportId));
        QCOMPARE(vid, quint32(DeviceModelTable::VendorId));
        QVERIFY(!SupportedDeviceTable::isBluetooth(vid));
        QVERIFY(reportId != 0 || interfaceNumber != 0);
        for (auto it = models.constBegin(); it != models.constEnd(); ++it) {
            const DeviceModelRecord& model = it.value();
            QVERIFY2(pid != model.productId && pid != model.wirelessProductId && pid != model.bleProductId,
                     qPrintable(it.key()));
        }
    }
}

// Fault caught: an index past the table read from whatever follows it, or a
// null output written through.
void tst_SupportedDeviceTable::readingOutsideTheTable()
{
    QCOMPARE(SupportedDeviceTable::SupportedDeviceCount(), 5);
    quint32 vid = 7;
    QVERIFY(!SupportedDeviceTable::GetSupportedDevice(5, &vid, nullptr, nullptr, nullptr));
    QVERIFY(!SupportedDeviceTable::GetSupportedDevice(-1, &vid, nullptr, nullptr, nullptr));
    QCOMPARE(vid, 7u);
    QVERIFY(SupportedDeviceTable::GetSupportedDevice(4, nullptr, nullptr, nullptr, nullptr));
}

// Fault caught: the plain ids written into the source, where anyone reading
// the library finds them.
void tst_SupportedDeviceTable::idsAreHeldScrambled()
{
    QFile source(QStringLiteral(KIT_SOURCES "/SupportedDeviceTable.cpp"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray text = source.readAll().toLower();
    for (int index = 0; index < SupportedDeviceTable::SupportedDeviceCount(); ++index) {
        quint32 vid = 0;
        quint32 pid = 0;
        SupportedDeviceTable::GetSupportedDevice(index, &vid, &pid, nullptr, nullptr);
        QVERIFY(!text.contains(QByteArray::number(vid, 16).rightJustified(4, '0')));
        QVERIFY(!text.contains(QByteArray::number(pid, 16).rightJustified(4, '0')));
    }
}

KBAY_TEST_GUILESS_MAIN(tst_SupportedDeviceTable)
#include "tst_SupportedDeviceTable.moc"
