#pragma once

#include "FactoryPairingFor54.h"

#include <QVector>

// Production and laboratory test steps of the nRF54-class receivers and their
// mice: boot-loader entries, the receiver's radio test modes, MTP, FCC and the
// mouse test mode, the boot-loader product id in the receiver's EEPROM, the
// erasure of the receiver's pairing, and the report rates and silent height in
// device memory. Each operation is a blocking call on the caller's thread that
// posts a start line and a success or failure line; none uses the thread.
// It has no meta-object of its own, so the tool sees FactoryPairingFor54's.
class ZORVIDEVICE_EXPORT DeviceTestModeFor54 : public FactoryPairingFor54
{
public:
    explicit DeviceTestModeFor54(QObject* parent = nullptr);
    ~DeviceTestModeFor54() override;

    // Opens the one interface the map names; every other operation needs it.
    bool openDevice(QMap<QString, QVariant> map);

    void enterMouseBootload();
    void enterDongleBootload();
    void enterNXPBootload();
    void writeWorkModelBreakTest();
    void writeWorkModeRF();
    void writeWorkModeSingle();
    void writeWorkModelLF();
    void writeWorkModelIF();
    void writeWorkModelHF();
    void writeWorkModelIntervalAdd();
    void writeWorkModelIntervalReduce();
    void writeWorkModelIntervalStop();
    void writeWorkModelOutputReduce12dbm();
    void writeWorkModelOutputReduce6dbm();
    void writeWorkModelOutput();
    void writeWorkModelOutputAdd5dbm();
    void writeWorkModel1Mbps();
    void writeWorkModel2Mbps();
    void testEntryMTPMode();

    void enterFCC();
    void enterMouseTest(int a, int b, char c, int unused);

    void testReadCmdWithBootloadPid(unsigned char address, unsigned char unused);
    void testWriteCmdWithBootloadPid(unsigned char p1, unsigned char p2, unsigned char p3,
                                     unsigned char p4);
    void testReadCmd1();
    void testWriteCmd1();
    void testWriteCmd2();

    void clearDongleRFAddr();

    QStringList extractChipModels(QVector<int> chipTypes);

    // Report rates and silent height in device memory.
    int getReportValue();
    void setReportValue(int index);
    void setReportValue_4k();
    float getSilentValue();
    void setSlientValue(int step);
    void setSlight(int code);

    // One test frame: the first `length` bytes of `frame` (zero-padded to 64),
    // exchanged with the report-id copy; true when the reply's status is 1
    // (false without sending before the first openDevice).
    bool exchangeFrame(std::initializer_list<unsigned char> frame, int length,
                       unsigned char* reply = nullptr);

protected:
    // Reads 8 bytes of device memory at `address` into `reply`: true only when
    // the mouse answered with status 1.
    bool readMemory8(unsigned int address, unsigned char* reply);
    // Posts `start`, exchanges, then `success` or `failure`.
    void runTestCommand(std::initializer_list<unsigned char> frame, int length,
                        const char* start, const char* success, const char* failure);

    DeviceInfoManager::Table m_modelTable;
    bool m_isWireless = false;
};
