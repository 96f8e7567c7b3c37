#include "ProtocolRig.h"
#include "TestMain.h"

#include <QtTest>

#include <cstring>
#include <functional>

namespace {

using Operation = std::function<int(BaseProtocol&, uint8_t* buf)>;

void fill(uint8_t* buf, const char* hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex);
    std::memcpy(buf, bytes.constData(), std::size_t(bytes.size()));
}

// Every operation a golden row names, with the arguments of its example. `buf`
// is a 65-byte buffer that the call may use for its payload and reply.
const QHash<QString, Operation>& operations()
{
    static const QHash<QString, Operation> table = {
        // Receiver modes and pairing.
        {"setDgNormalMode()", [](BaseProtocol& p, uint8_t*) { return int(p.setDgNormalMode()); }},
        {"setDgPaiMode()", [](BaseProtocol& p, uint8_t*) { return int(p.setDgPaiMode()); }},
        {"setDgTestMode()", [](BaseProtocol& p, uint8_t*) { return int(p.setDgTestMode()); }},
        {"setDgMTPMode()", [](BaseProtocol& p, uint8_t*) { return int(p.setDgMTPMode()); }},
        {"setDgPCBATestMode()", [](BaseProtocol& p, uint8_t*) { return int(p.setDgPCBATestMode()); }},
        {"setDgMode88()", [](BaseProtocol& p, uint8_t*) { return int(p.setDgMode88()); }},
        {"inDgWorkModeTest()", [](BaseProtocol& p, uint8_t*) { return int(p.inDgWorkModeTest()); }},
        {"set433MHzTestMode(1,3)", [](BaseProtocol& p, uint8_t*) { return int(p.set433MHzTestMode(1, 3)); }},
        {"set433MHzTestMode(2,12)", [](BaseProtocol& p, uint8_t*) { return int(p.set433MHzTestMode(2, 12)); }},
        {"setWorkModeSingle()", [](BaseProtocol& p, uint8_t*) { return int(p.setWorkModeSingle()); }},
        {"setWorkModeRF()", [](BaseProtocol& p, uint8_t*) { return int(p.setWorkModeRF()); }},
        {"setWorkModeLF()", [](BaseProtocol& p, uint8_t*) { return int(p.setWorkModeLF()); }},
        {"setWorkModeIF()", [](BaseProtocol& p, uint8_t*) { return int(p.setWorkModeIF()); }},
        {"setWorkModeHF()", [](BaseProtocol& p, uint8_t*) { return int(p.setWorkModeHF()); }},
        {"clearDgPaiState(0)", [](BaseProtocol& p, uint8_t*) { return int(p.clearDgPaiState(0)); }},
        {"clearDgPaiState(2)", [](BaseProtocol& p, uint8_t*) { return int(p.clearDgPaiState(2)); }},
        {"clearDgPaiState(5)", [](BaseProtocol& p, uint8_t*) { return int(p.clearDgPaiState(5)); }},
        {"resetDongle()", [](BaseProtocol& p, uint8_t*) { return int(p.resetDongle()); }},
        {"resDgDefaultSet()", [](BaseProtocol& p, uint8_t*) { return int(p.resDgDefaultSet()); }},
        {"resStationDefaultSet()", [](BaseProtocol& p, uint8_t*) { return int(p.resStationDefaultSet()); }},
        {"setDgChannel(7)", [](BaseProtocol& p, uint8_t*) { return int(p.setDgChannel(7)); }},
        {"exitDgPaiState()", [](BaseProtocol& p, uint8_t*) { return int(p.exitDgPaiState()); }},
        {"exitDgTelinkPaiState()", [](BaseProtocol& p, uint8_t*) { return int(p.exitDgTelinkPaiState()); }},
        {"setTelinkDgPaiMode(0,0x1234)", [](BaseProtocol& p, uint8_t*) { return int(p.setTelinkDgPaiMode(0, 0x1234)); }},
        {"setTelinkDgPaiMode(1,0x1234)", [](BaseProtocol& p, uint8_t*) { return int(p.setTelinkDgPaiMode(1, 0x1234)); }},
        {"setTelinkDgPaiMode(2,0x1234)", [](BaseProtocol& p, uint8_t*) { return int(p.setTelinkDgPaiMode(2, 0x1234)); }},
        {"setDgPaiMode(0x11223344,2)", [](BaseProtocol& p, uint8_t*) { return int(p.setDgPaiMode(0x11223344u, 2)); }},
        {"setDgPaiRFAddress(0x11223344,false)", [](BaseProtocol& p, uint8_t*) { return int(p.setDgPaiRFAddress(0x11223344u, false)); }},
        {"setDgPaiRFAddress(0x11223344,true)", [](BaseProtocol& p, uint8_t*) { return int(p.setDgPaiRFAddress(0x11223344u, true)); }},
        {"setDgPaiRFAddress(0x11223344)", [](BaseProtocol& p, uint8_t*) { return int(p.setDgPaiRFAddress(0x11223344u)); }},
        {"getDgPaiState(buf)", [](BaseProtocol& p, uint8_t* b) { return p.getDgPaiState(b); }},
        {"getDgCurrentMode()", [](BaseProtocol& p, uint8_t*) { return p.getDgCurrentMode(); }},
        {"setDgCurrentMode(85 01 02)", [](BaseProtocol& p, uint8_t* b) { fill(b, "850102"); return int(p.setDgCurrentMode(b, 3)); }},
        {"getMultiFWVersion(01)", [](BaseProtocol& p, uint8_t* b) { fill(b, "01"); return p.getMultiFWVersion(b, 1); }},
        {"getDgFWVersion(buf)", [](BaseProtocol& p, uint8_t* b) { return p.getDgFWVersion(b); }},
        {"changeDgPid(0x1234,buf,1)", [](BaseProtocol& p, uint8_t* b) { return p.changeDgPid(0x1234, b, 1); }},
        {"setDonglePid_interrupt(0x1234)", [](BaseProtocol& p, uint8_t*) { return p.setDonglePid_interrupt(0x1234); }},
        {"setMousePid_Interrupt(0x1234)", [](BaseProtocol& p, uint8_t*) { return p.setMousePid_Interrupt(0x1234); }},
        // Receiver memory.
        {"testGetRF(buf)", [](BaseProtocol& p, uint8_t* b) { return int(p.testGetRF(b)); }},
        {"getDgRFAddress(buf)", [](BaseProtocol& p, uint8_t* b) { return int(p.getDgRFAddress(b)); }},
        {"getDgID(buf)", [](BaseProtocol& p, uint8_t* b) { return int(p.getDgID(b)); }},
        {"getDgNode(buf)", [](BaseProtocol& p, uint8_t* b) { return int(p.getDgNode(b)); }},
        {"getDgGateway(buf)", [](BaseProtocol& p, uint8_t* b) { return int(p.getDgGateway(b)); }},
        {"getDgChannel(buf)", [](BaseProtocol& p, uint8_t* b) { return int(p.getDgChannel(b)); }},
        {"getDgMemory(04 10 00 00 00)", [](BaseProtocol& p, uint8_t* b) { fill(b, "0410000000"); return int(p.getDgMemory(b, 5)); }},
        {"setDgMemory(02 10 00 00 00 AA BB)", [](BaseProtocol& p, uint8_t* b) { fill(b, "0210000000AABB"); return int(p.setDgMemory(b, 7)); }},
        // Station lights, LCD, channel, versions.
        {"getDgCurLightModel(buf)", [](BaseProtocol& p, uint8_t* b) { return int(p.getDgCurLightModel(b)); }},
        {"changeDgCurLightModel(02)", [](BaseProtocol& p, uint8_t* b) { fill(b, "02"); return int(p.changeDgCurLightModel(b, 1)); }},
        {"getDgLogoCurLightModel(buf)", [](BaseProtocol& p, uint8_t* b) { return int(p.getDgLogoCurLightModel(b)); }},
        {"changeDgLogoCurLightModel(02)", [](BaseProtocol& p, uint8_t* b) { fill(b, "02"); return int(p.changeDgLogoCurLightModel(b, 1)); }},
        {"getDgLightModelInfo(01)", [](BaseProtocol& p, uint8_t* b) { fill(b, "01"); return int(p.getDgLightModelInfo(b, 1)); }},
        {"getDgLogoLightModelInfo(01)", [](BaseProtocol& p, uint8_t* b) { fill(b, "01"); return int(p.getDgLogoLightModelInfo(b, 1)); }},
        {"getDgSingleLightModelInfo(01 02)", [](BaseProtocol& p, uint8_t* b) { fill(b, "0102"); return int(p.getDgSingleLightModelInfo(b, 2)); }},
        {"updateDgLightModeInfo(01 02 03)", [](BaseProtocol& p, uint8_t* b) { fill(b, "010203"); return int(p.updateDgLightModeInfo(b, 3)); }},
        {"updateDgLogoLightModeInfo(01 02 03)", [](BaseProtocol& p, uint8_t* b) { fill(b, "010203"); return int(p.updateDgLogoLightModeInfo(b, 3)); }},
        {"setDgChargeLightModeInfo(6 bytes)", [](BaseProtocol& p, uint8_t* b) { fill(b, "010203040506"); return int(p.setDgChargeLightModeInfo(b, 6)); }},
        {"setDgLightModeOnOffInfo(6 bytes)", [](BaseProtocol& p, uint8_t* b) { fill(b, "010203040506"); return int(p.setDgLightModeOnOffInfo(b, 6)); }},
        {"updateSingleDgLightModeInfo(01 02)", [](BaseProtocol& p, uint8_t* b) { fill(b, "0102"); return int(p.updateSingleDgLightModeInfo(b, 2)); }},
        {"transLCDData(01 02)", [](BaseProtocol& p, uint8_t* b) { fill(b, "0102"); return int(p.transLCDData(b, 2)); }},
        {"getDgChannelNordic54(buf)", [](BaseProtocol& p, uint8_t* b) { return int(p.getDgChannelNordic54(b)); }},
        {"setDgChannelNordic54(05)", [](BaseProtocol& p, uint8_t* b) { fill(b, "05"); return int(p.setDgChannelNordic54(b, 1)); }},
        {"getBaseStandVersion(01)", [](BaseProtocol& p, uint8_t* b) { fill(b, "01"); return p.getBaseStandVersion(b, 1); }},
        {"getBaseStationConfig(01)", [](BaseProtocol& p, uint8_t* b) { fill(b, "01"); return p.getBaseStationConfig(b, 1); }},
        // Device commands.
        {"inWorkMode(2)", [](BaseProtocol& p, uint8_t*) { return int(p.inWorkMode(uint8_t(2))); }},
        {"inWorkMode(01 02)", [](BaseProtocol& p, uint8_t* b) { fill(b, "0102"); return int(p.inWorkMode(b, 2)); }},
        {"getFWVersion(buf)", [](BaseProtocol& p, uint8_t* b) { return p.getFWVersion(b); }},
        {"getFWVersion(01)", [](BaseProtocol& p, uint8_t* b) { fill(b, "01"); return p.getFWVersion(b, uint8_t(1)); }},
        {"getFWVersion(buf,2010)", [](BaseProtocol& p, uint8_t* b) { return p.getFWVersion(b, uint16_t(2010)); }},
        {"getFWVersionInfo(01)", [](BaseProtocol& p, uint8_t* b) { fill(b, "01"); return p.getFWVersionInfo(b, 1); }},
        {"getDeviceMemory(04 00 01 00 00)", [](BaseProtocol& p, uint8_t* b) { fill(b, "0400010000"); return int(p.getDeviceMemory(b, 5)); }},
        {"setDeviceMemory(02 00 01 00 00 AA BB)", [](BaseProtocol& p, uint8_t* b) { fill(b, "0200010000AABB"); return int(p.setDeviceMemory(b, 7)); }},
        {"setDeviceMemory(61 bytes)", [](BaseProtocol& p, uint8_t* b) { fill(b, "3800010000"); return int(p.setDeviceMemory(b, 61)); }},
        {"getModuleMemory(04 00 01 00 00)", [](BaseProtocol& p, uint8_t* b) { fill(b, "0400010000"); return int(p.getModuleMemory(b, 5)); }},
        {"setModuleMemory(01 00 01 00 00 AA)", [](BaseProtocol& p, uint8_t* b) { fill(b, "0100010000AA"); return int(p.setModuleMemory(b, 6)); }},
        {"getElectricity(buf)", [](BaseProtocol& p, uint8_t* b) { return p.getElectricity(b); }},
        {"getLightMCUInfo(buf)", [](BaseProtocol& p, uint8_t* b) { return p.getLightMCUInfo(b); }},
        {"getKeyLevel(buf)", [](BaseProtocol& p, uint8_t* b) { return p.getKeyLevel(b); }},
        {"resetDevice()", [](BaseProtocol& p, uint8_t*) { return int(p.resetDevice()); }},
        {"resDefaultSet()", [](BaseProtocol& p, uint8_t*) { return int(p.resDefaultSet()); }},
        {"inLightMCU()", [](BaseProtocol& p, uint8_t*) { return int(p.inLightMCU()); }},
        {"setReleaseCalib(1)", [](BaseProtocol& p, uint8_t*) { return int(p.setReleaseCalib(1)); }},
        {"exitReleaseCalib()", [](BaseProtocol& p, uint8_t*) { return int(p.exitReleaseCalib()); }},
        {"inDemoMode()", [](BaseProtocol& p, uint8_t*) { return int(p.inDemoMode()); }},
        {"exitDemoMode()", [](BaseProtocol& p, uint8_t*) { return int(p.exitDemoMode()); }},
        {"setPressCalib()", [](BaseProtocol& p, uint8_t*) { return int(p.setPressCalib()); }},
        {"setAtiCalib(8 bytes)", [](BaseProtocol& p, uint8_t* b) { fill(b, "0102030405060708"); return int(p.setAtiCalib(b, 8)); }},
        {"exitPressCalib(01 02)", [](BaseProtocol& p, uint8_t* b) { fill(b, "0102"); return int(p.exitPressCalib(b, 2)); }},
        {"exitAtiCalib(01 02)", [](BaseProtocol& p, uint8_t* b) { fill(b, "0102"); return int(p.exitAtiCalib(b, 2)); }},
        {"keyRelease(01)", [](BaseProtocol& p, uint8_t* b) { fill(b, "01"); return int(p.keyRelease(b, 1)); }},
        {"keyPressed(01)", [](BaseProtocol& p, uint8_t* b) { fill(b, "01"); return int(p.keyPressed(b, 1)); }},
        {"saveKeyCalib(01)", [](BaseProtocol& p, uint8_t* b) { fill(b, "01"); return int(p.saveKeyCalib(b, 1)); }},
        {"inTestMode(01 02)", [](BaseProtocol& p, uint8_t* b) { fill(b, "0102"); return int(p.inTestMode(b, 2)); }},
        {"addConfig(01 02)", [](BaseProtocol& p, uint8_t* b) { fill(b, "0102"); return int(p.addConfig(b, 2)); }},
        {"setLightColor(2)", [](BaseProtocol& p, uint8_t*) { return int(p.setLightColor(2)); }},
        {"setLightColor(3)", [](BaseProtocol& p, uint8_t*) { return int(p.setLightColor(3)); }},
        {"deleteConfig(1)", [](BaseProtocol& p, uint8_t*) { return int(p.deleteConfig(1)); }},
        {"deleteCustomLighMode(1)", [](BaseProtocol& p, uint8_t*) { return int(p.deleteCustomLighMode(1)); }},
        {"getLWDeviceID(buf,24,0x34)", [](BaseProtocol& p, uint8_t* b) { return int(p.getLWDeviceID(b, 24, 0x34)); }},
        {"setTelinkLWSwitchPairDongle(index FF)", [](BaseProtocol& p, uint8_t*) { const uint16_t a = 0x1234; return int(p.setTelinkLWSwitchPairDongle(0x11223344u, a, 0x5678, 0xFF)); }},
        {"setTelinkLWSwitchPairDongle(index 1)", [](BaseProtocol& p, uint8_t*) { const uint16_t a = 0x1234; return int(p.setTelinkLWSwitchPairDongle(0x11223344u, a, 0x5678, 1)); }},
        {"setMouseDgMatrixInfo(01 02)", [](BaseProtocol& p, uint8_t* b) { fill(b, "0000000102"); return int(p.setMouseDgMatrixInfo(b)); }},
        {"getMouseDgMatrixInfo(buf)", [](BaseProtocol& p, uint8_t* b) { return int(p.getMouseDgMatrixInfo(b)); }},
        {"cleanMouseDgMatrixInfo()", [](BaseProtocol& p, uint8_t*) { return int(p.cleanMouseDgMatrixInfo()); }},
        {"entryBootLoad()", [](BaseProtocol& p, uint8_t*) { return int(p.entryBootLoad()); }},
        {"inFirmwareUpgrade(1)", [](BaseProtocol& p, uint8_t*) { return int(p.inFirmwareUpgrade(1)); }},
        {"getDeviceLightInfo(buf)", [](BaseProtocol& p, uint8_t* b) { return int(p.getDeviceLightInfo(b)); }},
        {"setDeviceLightInfo(01 02)", [](BaseProtocol& p, uint8_t* b) { fill(b, "0102"); return int(p.setDeviceLightInfo(b, 2)); }},
        // Interrupt commands.
        {"setWorkMode_Interrupt()", [](BaseProtocol& p, uint8_t*) { return p.setWorkMode_Interrupt(); }},
        {"setNormalMode_Interrupt()", [](BaseProtocol& p, uint8_t*) { return p.setNormalMode_Interrupt(); }},
        {"resDefaultSet_Interrupt()", [](BaseProtocol& p, uint8_t*) { return p.resDefaultSet_Interrupt(); }},
        {"getElectricity_Interrupt()", [](BaseProtocol& p, uint8_t*) { return p.getElectricity_Interrupt(); }},
        {"getElectricity_Interrupt(06)", [](BaseProtocol& p, uint8_t* b) { fill(b, "06"); return p.getElectricity_Interrupt(b, 1); }},
        // Bluetooth LE by id.
        {"sendBleMessage(buf,3001,21)", [](BaseProtocol& p, uint8_t* b) { return p.sendBleMessage(b, 3001, 21); }},
        {"sendBleMessage(buf)", [](BaseProtocol& p, uint8_t* b) { return int(p.sendBleMessage(b)); }},
        // Frames that do not fit 64 bytes.
        {"getDeviceMemory(len 62)", [](BaseProtocol& p, uint8_t* b) { fill(b, "0400010000"); return int(p.getDeviceMemory(b, 62)); }},
        {"getFWVersion(len 64)", [](BaseProtocol& p, uint8_t* b) { fill(b, "0800010000"); return p.getFWVersion(b, uint8_t(64)); }},
        {"addConfig(len 62)", [](BaseProtocol& p, uint8_t* b) { return int(p.addConfig(b, 62)); }},
        {"setAtiCalib(len 44)", [](BaseProtocol& p, uint8_t* b) { return int(p.setAtiCalib(b, 44)); }},
        {"getElectricity_Interrupt(len 61)", [](BaseProtocol& p, uint8_t* b) { return p.getElectricity_Interrupt(b, 61); }},
    };
    return table;
}

const DeviceSpec WiredMouse{"wired", "M100", 1, 3};      // report id 06, prefix FF
const DeviceSpec WirelessMouse{"wireless", "M100", 1, 3}; // report id 06, prefix A5
const DeviceSpec BleMouse{"ble", "M100", 1, 3};
const DeviceSpec InterruptMouse{"wired", "M100", 1, 18};  // report id 04
const DeviceSpec Station{"wired", "S1", 4, 3};
const DeviceSpec ScreenStation{"wired", "S2", 5, 3};
const DeviceSpec Headset{"wired", "H1", 3, 6};

} // namespace

class tst_CommandOperations : public QObject
{
    Q_OBJECT
private slots:
    // The frames each operation writes and its result when the device accepts.
    void goldenFrames_data();
    void goldenFrames();
    // Results when the device answers with another status: which forms judge
    // the status and which leave it to the caller.
    void statusJudging_data();
    void statusJudging();
    // Commands the device's table lacks: no transfer, the fixed result and text.
    void notSupported_data();
    void notSupported();
    // The product-id changes of the interrupt chips need byte sequences that only
    // the firmware knows: refused with a log line, nothing reaches the device.
    void unknownFirmwareBytesNeverSent_data();
    void unknownFirmwareBytesNeverSent();
    // Frames that would not fit 64 bytes are refused before any transfer.
    void oversizedFrames_data();
    void oversizedFrames();
    // The settings memory read and written through the simulator.
    void memoryRoundTrip();
    void bufferFormFailures();
    void interruptClearsCallerData();
    void telinkPairPolling();
    void changeDgPidNeedsPairingMode();
    void pressCalibDelay_data();
    void pressCalibDelay();
};

void tst_CommandOperations::goldenFrames_data()
{
    QTest::addColumn<DeviceSpec>("spec");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QByteArrayList>("frames");
    QTest::addColumn<int>("result");

    auto row = [](const DeviceSpec& spec, const QString& op, const QByteArrayList& frames,
                  int result = 1) {
        QTest::newRow(qPrintable(QString("%1 %2").arg(spec.connectType, op)))
            << spec << op << frames << result;
    };
    const DeviceSpec& W = WiredMouse;

    row(W, "setDgNormalMode()", {hexFrame("06A080")});
    row(W, "setDgPaiMode()", {hexFrame("06A081")});
    row(W, "setDgTestMode()", {hexFrame("06A082")});
    row(W, "setDgMTPMode()", {hexFrame("06A085")});
    row(W, "setDgPCBATestMode()", {hexFrame("06A086")});
    row(W, "setDgMode88()", {hexFrame("06A088")});
    row(W, "inDgWorkModeTest()", {hexFrame("06A082")});
    row(W, "set433MHzTestMode(1,3)", {hexFrame("06A0870106")});
    row(W, "set433MHzTestMode(2,12)", {hexFrame("06A087020C")});
    row(W, "setWorkModeSingle()", {hexFrame("06A281")});
    row(W, "setWorkModeRF()", {hexFrame("06A283")});
    row(W, "setWorkModeLF()", {hexFrame("06A284")});
    row(W, "setWorkModeIF()", {hexFrame("06A285")});
    row(W, "setWorkModeHF()", {hexFrame("06A286")});
    row(W, "clearDgPaiState(0)", {hexFrame("06A181")});
    row(W, "clearDgPaiState(2)", {hexFrame("06A183")});
    row(W, "clearDgPaiState(5)", {hexFrame("06A100")});
    row(W, "resetDongle()", {hexFrame("06ACA7")});
    row(W, "resDgDefaultSet()", {hexFrame("06AD52")});
    row(W, "resStationDefaultSet()", {hexFrame("06AD523D")});
    row(Station, "resStationDefaultSet()", {hexFrame("06B2")});
    row(W, "setDgChannel(7)", {hexFrame("06A3A5087000000007")});
    row(W, "exitDgPaiState()", {hexFrame("06A180"), hexFrame("06ACA7")});
    row(W, "exitDgTelinkPaiState()", {hexFrame("06A184", 20), hexFrame("06ACA7")});
    row(W, "setTelinkDgPaiMode(0,0x1234)", {hexFrame("06A08102FFFF3412", 20)});
    row(W, "setTelinkDgPaiMode(1,0x1234)", {hexFrame("06A081013412FFFF", 20)});
    row(W, "setTelinkDgPaiMode(2,0x1234)", {hexFrame("06A0810334123412", 20)});
    row(W, "setDgPaiMode(0x11223344,2)",
        {hexFrame("06A0810102FFFFFFFFFFFFFFFFC800000000000000" "44332211", 32)});
    row(W, "setDgPaiRFAddress(0x11223344,false)", {hexFrame("06A18F44332211")});
    row(W, "setDgPaiRFAddress(0x11223344,true)", {hexFrame("06A18F0044332211")});
    row(W, "setDgPaiRFAddress(0x11223344)", {hexFrame("06A18F443322110000")});
    row(W, "getDgPaiState(buf)", {hexFrame("06A101")});
    // The simulator echoes command bytes 1 to 3, so reply byte 1 is A7.
    row(W, "getDgCurrentMode()", {hexFrame("06A7")}, 0xA7);
    row(W, "setDgCurrentMode(85 01 02)", {hexFrame("06A0850102")});
    row(W, "getMultiFWVersion(01)", {hexFrame("06B001")});
    row(W, "getDgFWVersion(buf)", {hexFrame("06B0")});
    row(W, "changeDgPid(0x1234,buf,1)", {hexFrame("06A081"), hexFrame("06CC34120100")});
    row(W, "testGetRF(buf)", {hexFrame("06A3A40400000000")});
    row(W, "getDgRFAddress(buf)", {hexFrame("06A3A40820000000")});
    row(W, "getDgID(buf)", {hexFrame("06A3A40844000000")});
    row(W, "getDgNode(buf)", {hexFrame("06A3A4085C000000")});
    row(W, "getDgGateway(buf)", {hexFrame("06A3A40850000000")});
    row(W, "getDgChannel(buf)", {hexFrame("06A3A40870000000")});
    row(W, "getDgMemory(04 10 00 00 00)", {hexFrame("06A3A40410000000")});
    row(W, "setDgMemory(02 10 00 00 00 AA BB)", {hexFrame("06A3A50210000000AABB")});
    row(W, "getDgCurLightModel(buf)", {hexFrame("06C3")});
    row(W, "changeDgCurLightModel(02)", {hexFrame("06C202")});
    row(W, "getDgLogoCurLightModel(buf)", {hexFrame("06F3")});
    row(W, "changeDgLogoCurLightModel(02)", {hexFrame("06F202")});
    row(W, "getDgLightModelInfo(01)", {hexFrame("06C101")});
    row(W, "getDgLogoLightModelInfo(01)", {hexFrame("06F101")});
    row(W, "getDgSingleLightModelInfo(01 02)", {hexFrame("06C50102")});
    row(W, "updateDgLightModeInfo(01 02 03)", {hexFrame("06C0010203")});
    row(W, "updateDgLogoLightModeInfo(01 02 03)", {hexFrame("06F0010203")});
    row(W, "setDgChargeLightModeInfo(6 bytes)", {hexFrame("06C5010203040506")});
    row(W, "setDgLightModeOnOffInfo(6 bytes)", {hexFrame("06C6010203040506")});
    row(Station, "setDgLightModeOnOffInfo(6 bytes)", {hexFrame("06D0010203040506")});
    row(W, "updateSingleDgLightModeInfo(01 02)", {hexFrame("06C40102")});
    row(W, "transLCDData(01 02)", {hexFrame("06D00102")});
    row(W, "getDgChannelNordic54(buf)", {hexFrame("06D2")});
    row(W, "setDgChannelNordic54(05)", {hexFrame("06D105")});
    row(Station, "getBaseStandVersion(01)", {hexFrame("06A101")});
    row(ScreenStation, "getBaseStandVersion(01)", {hexFrame("06B001")});
    row(ScreenStation, "getBaseStationConfig(01)", {hexFrame("06C401")});
    row(W, "inWorkMode(2)", {hexFrame("06FFA102")});
    row(WirelessMouse, "inWorkMode(2)", {hexFrame("06A5A102")});
    row(W, "inWorkMode(01 02)", {hexFrame("06FFA10102")});
    row(W, "getFWVersion(buf)", {hexFrame("06FFA3")});
    row(Headset, "getFWVersion(buf)", {hexFrame("060D01")});
    row(W, "getFWVersion(01)", {hexFrame("06FFA301")});
    row(W, "getFWVersion(buf,2010)", {hexFrame("06FFAA")});
    row(W, "getFWVersionInfo(01)", {hexFrame("06FFA301")});
    row(W, "getDeviceMemory(04 00 01 00 00)", {hexFrame("06FFA40400010000")});
    row(W, "setDeviceMemory(02 00 01 00 00 AA BB)", {hexFrame("06FFA50200010000AABB")});
    row(W, "setDeviceMemory(61 bytes)", {hexFrame("06FFA53800010000", 64)});
    row(W, "getModuleMemory(04 00 01 00 00)", {hexFrame("06FFE30400010000")});
    row(W, "setModuleMemory(01 00 01 00 00 AA)", {hexFrame("06FFE40100010000AA")});
    row(W, "getElectricity(buf)", {hexFrame("06FFAA")});
    row(W, "getLightMCUInfo(buf)", {hexFrame("06FFE0")});
    row(W, "getKeyLevel(buf)", {hexFrame("06FFB3")});
    row(W, "resetDevice()", {hexFrame("06FFA7")});
    row(W, "resDefaultSet()", {hexFrame("06FFAD523D")});
    row(W, "inLightMCU()", {hexFrame("06FFE1")});
    row(W, "setReleaseCalib(1)", {hexFrame("06FFB001")});
    row(W, "exitReleaseCalib()", {hexFrame("06FFB1")});
    row(W, "inDemoMode()", {hexFrame("06FFB6")});
    row(W, "exitDemoMode()", {hexFrame("06FFB7")});
    row(W, "setPressCalib()", {hexFrame("06FFB3" "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF")});
    row(W, "setAtiCalib(8 bytes)",
        {hexFrame("06FFB2" "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF" "0102030405060708")});
    row(W, "exitPressCalib(01 02)", {hexFrame("06FFB50102")});
    row(W, "exitAtiCalib(01 02)", {hexFrame("06FFB40102")});
    row(W, "keyRelease(01)", {hexFrame("06FFB001")});
    row(W, "keyPressed(01)", {hexFrame("06FFB101")});
    row(W, "saveKeyCalib(01)", {hexFrame("06FFB201")});
    row(W, "inTestMode(01 02)", {hexFrame("06FFD10102")});
    row(W, "addConfig(01 02)", {hexFrame("06FFD50102")});
    row(W, "setLightColor(2)", {hexFrame("06FFD402")});
    // Colour 3 is answered with status 3: status 1 is a failure.
    row(W, "setLightColor(3)", {hexFrame("06FFD403")}, 0);
    row(W, "deleteConfig(1)", {hexFrame("06FFD001")});
    row(W, "deleteCustomLighMode(1)", {hexFrame("06FFD601")});
    row(W, "getLWDeviceID(buf,24,0x34)", {hexFrame("06FFA4183400", 32)});
    row(W, "setTelinkLWSwitchPairDongle(index FF)", {hexFrame("06FFAE34127856FF11223344", 32)});
    row(W, "setTelinkLWSwitchPairDongle(index 1)", {hexFrame("06FFAE3412785601", 32)});
    row(W, "setMouseDgMatrixInfo(01 02)", {hexFrame("06FFAF0102", 32)});
    row(W, "getMouseDgMatrixInfo(buf)", {hexFrame("06FFB0", 32)});
    row(W, "cleanMouseDgMatrixInfo()", {hexFrame("06FFB1", 32)});
    row(W, "entryBootLoad()", {hexFrame("06FFA8")});
    row(WirelessMouse, "entryBootLoad()", {hexFrame("06B1")});
    row(ScreenStation, "entryBootLoad()", {hexFrame("06A5A8")});
    row(W, "inFirmwareUpgrade(1)", {hexFrame("06FFA801")});
    row(WirelessMouse, "inFirmwareUpgrade(1)", {hexFrame("06B101")});
    row(ScreenStation, "inFirmwareUpgrade(1)", {hexFrame("06B101")});
    row(Headset, "getDeviceLightInfo(buf)", {hexFrame("060E01")});
    row(Headset, "setDeviceLightInfo(01 02)", {hexFrame("060A0102")});
    // Interrupt frames: 64 bytes, bytes 1 and 2 the sum of bytes 3 to 63.
    row(InterruptMouse, "setWorkMode_Interrupt()", {hexFrame("04A100A1", 64)});
    row(InterruptMouse, "setNormalMode_Interrupt()", {hexFrame("04A200A2", 64)});
    row(InterruptMouse, "resDefaultSet_Interrupt()", {hexFrame("04A900A9", 64)});
    row(InterruptMouse, "getElectricity_Interrupt()", {hexFrame("04920092", 64)});
    row(InterruptMouse, "getElectricity_Interrupt(06)", {hexFrame("04B300AD06", 64)});
}

void tst_CommandOperations::goldenFrames()
{
    QFETCH(DeviceSpec, spec);
    QFETCH(QString, operation);
    QFETCH(QByteArrayList, frames);
    QFETCH(int, result);

    QVERIFY2(operations().contains(operation), qPrintable(operation));
    ProtocolRig rig(spec);
    uint8_t buf[BaseProtocol::BufferSize] = {};
    QCOMPARE(operations().value(operation)(*rig.protocol, buf), result);
    const QByteArrayList written = rig.written();
    QCOMPARE(written.size(), frames.size());
    for (int i = 0; i < frames.size(); ++i)
        QCOMPARE(written.at(i).toHex(' '), frames.at(i).toHex(' '));
}

void tst_CommandOperations::statusJudging_data()
{
    QTest::addColumn<DeviceSpec>("spec");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("writes");

    QTest::newRow("mode byte refused") << WiredMouse << "setDgNormalMode()" << 0 << 0 << 1;
    QTest::newRow("payload refused") << WiredMouse << "addConfig(01 02)" << 0 << 0 << 1;
    QTest::newRow("buffer refused") << WiredMouse << "setDgCurrentMode(85 01 02)" << 0 << 0 << 1;
    QTest::newRow("version refused") << WiredMouse << "getFWVersion(01)" << 0 << 0 << 1;
    QTest::newRow("pair state: caller judges") << WiredMouse << "getDgPaiState(buf)" << 0 << 1 << 1;
    QTest::newRow("header to caller: caller judges") << WiredMouse << "getElectricity(buf)" << 0 << 1 << 1;
    QTest::newRow("current mode refused") << WiredMouse << "getDgCurrentMode()" << 0 << -1 << 1;
    QTest::newRow("RF address: caller judges") << WiredMouse << "getDgRFAddress(buf)" << 0 << 1 << 1;
    QTest::newRow("433 MHz node judged") << WiredMouse << "getDgNode(buf)" << 0 << 0 << 1;
    QTest::newRow("433 MHz id judged") << WiredMouse << "getDgID(buf)" << 0 << 0 << 1;
    QTest::newRow("433 MHz gateway judged") << WiredMouse << "getDgGateway(buf)" << 0 << 0 << 1;
    QTest::newRow("433 MHz channel judged") << WiredMouse << "getDgChannel(buf)" << 0 << 0 << 1;
    QTest::newRow("pairing with address: exchange only") << WiredMouse << "setDgPaiMode(0x11223344,2)" << 0 << 1 << 1;
    QTest::newRow("matrix: exchange only") << WiredMouse << "setTelinkLWSwitchPairDongle(index 1)" << 0 << 1 << 1;
    QTest::newRow("LW device id: exchange only") << WiredMouse << "getLWDeviceID(buf,24,0x34)" << 0 << 1 << 1;
    QTest::newRow("headset light info: exchange only") << Headset << "getDeviceLightInfo(buf)" << 0 << 1 << 1;
    QTest::newRow("refused exit sends no reset") << WiredMouse << "exitDgPaiState()" << 0 << 0 << 1;
    QTest::newRow("light colour 3 with status 3") << WiredMouse << "setLightColor(3)" << 3 << 1 << 1;
    QTest::newRow("light colour 2 with status 3") << WiredMouse << "setLightColor(2)" << 3 << 0 << 1;
    QTest::newRow("boot loader: reply not judged") << WiredMouse << "entryBootLoad()" << 0 << 1 << 1;
}

void tst_CommandOperations::statusJudging()
{
    QFETCH(DeviceSpec, spec);
    QFETCH(QString, operation);
    QFETCH(int, status);
    QFETCH(int, result);
    QFETCH(int, writes);
    ProtocolRig rig(spec);
    rig.device->setDefaultStatus(quint8(status));
    uint8_t buf[BaseProtocol::BufferSize] = {};
    QCOMPARE(operations().value(operation)(*rig.protocol, buf), result);
    QCOMPARE(rig.written().size(), writes);
}

void tst_CommandOperations::notSupported_data()
{
    QTest::addColumn<DeviceSpec>("spec");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("log");
    QTest::addColumn<bool>("clearsBuffer");

    QTest::newRow("station version") << WiredMouse << "getBaseStandVersion(01)" << -1 << "getFWVersion function is not supported!" << false;
    QTest::newRow("station config") << Station << "getBaseStationConfig(01)" << -1 << "getBaseStationConfig function is not supported!" << false;
    QTest::newRow("light info read") << WiredMouse << "getDeviceLightInfo(buf)" << 1 << "getDeviceLightInfo function is not supported!" << true;
    QTest::newRow("light info write") << WiredMouse << "setDeviceLightInfo(01 02)" << 0 << "" << false;
    QTest::newRow("interrupt without payload") << WiredMouse << "setWorkMode_Interrupt()" << 1 << "setWorkMode_Interrupt function is not supported" << false;
    QTest::newRow("interrupt battery") << WiredMouse << "getElectricity_Interrupt()" << 1 << "getElectricity_Interrupt function is not supported" << false;
    QTest::newRow("interrupt with payload") << WiredMouse << "getElectricity_Interrupt(06)" << -1 << "getElectricity_Interrupt function is not supported" << false;
    QTest::newRow("receiver pid") << WiredMouse << "setDonglePid_interrupt(0x1234)" << -1 << "setDonglePid_interrupt" << false;
    QTest::newRow("mouse pid") << WiredMouse << "setMousePid_Interrupt(0x1234)" << -1 << "setMousePid_Interrupt function is not supported!" << false;
    QTest::newRow("ble message by id") << BleMouse << "sendBleMessage(buf,3001,21)" << -1 << "sendBleMessage function is not supported!" << false;
    QTest::newRow("ble message on wired") << WiredMouse << "sendBleMessage(buf)" << 0 << "" << false;
    QTest::newRow("boot loader over ble") << BleMouse << "entryBootLoad()" << 0 << "entryBootLoad function is not supported!" << false;
    QTest::newRow("upgrade mode over ble") << BleMouse << "inFirmwareUpgrade(1)" << 0 << "inFirmwareUpgrade function is not supported!" << false;
}

void tst_CommandOperations::notSupported()
{
    QFETCH(DeviceSpec, spec);
    QFETCH(QString, operation);
    QFETCH(int, result);
    QFETCH(QString, log);
    QFETCH(bool, clearsBuffer);
    ProtocolRig rig(spec);
    uint8_t buf[BaseProtocol::BufferSize];
    std::memset(buf, 0x5A, sizeof buf);
    if (!log.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, qPrintable(log));
    QCOMPARE(operations().value(operation)(*rig.protocol, buf), result);
    QVERIFY(rig.written().isEmpty());
    QCOMPARE(rig.protocol->failNumber(), 0);
    // A read that answers true for a missing command leaves no request bytes
    // behind to be decoded as the device's answer.
    if (clearsBuffer) {
        for (uint8_t byte : buf)
            QCOMPARE(int(byte), 0);
    }
}

void tst_CommandOperations::unknownFirmwareBytesNeverSent_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("log");
    QTest::newRow("receiver pid") << "setDonglePid_interrupt(0x1234)"
        << "setDonglePid_interrupt: the firmware's byte sequence for the product id change is not "
           "known; product id 0x1234 not sent";
    QTest::newRow("mouse pid") << "setMousePid_Interrupt(0x1234)"
        << "setMousePid_Interrupt: the firmware's byte sequence for the product id change is not "
           "known; product id 0x1234 not sent";
}

void tst_CommandOperations::unknownFirmwareBytesNeverSent()
{
    QFETCH(QString, operation);
    QFETCH(QString, log);
    ProtocolRig rig(InterruptMouse);
    // The interrupt chip does have the commands: only their bytes are unknown.
    QVERIFY(!rig.protocol->commandHeader(operation.startsWith("setDongle") ? 6016 : 6015).isEmpty());
    uint8_t buf[BaseProtocol::BufferSize] = {};
    QTest::ignoreMessage(QtDebugMsg, qPrintable(log));
    QCOMPARE(operations().value(operation)(*rig.protocol, buf), -1);
    QVERIFY(rig.written().isEmpty());
    QCOMPARE(rig.protocol->failNumber(), 0);
}

void tst_CommandOperations::oversizedFrames_data()
{
    QTest::addColumn<DeviceSpec>("spec");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("result");
    QTest::newRow("memory read 3 + 62") << WiredMouse << "getDeviceMemory(len 62)" << 0;
    QTest::newRow("version 3 + 64") << WiredMouse << "getFWVersion(len 64)" << 0;
    QTest::newRow("payload 3 + 62") << WiredMouse << "addConfig(len 62)" << 0;
    QTest::newRow("ATI 3 + 18 + 44") << WiredMouse << "setAtiCalib(len 44)" << 0;
    QTest::newRow("interrupt 4 + 61") << InterruptMouse << "getElectricity_Interrupt(len 61)" << 0;
}

void tst_CommandOperations::oversizedFrames()
{
    QFETCH(DeviceSpec, spec);
    QFETCH(QString, operation);
    QFETCH(int, result);
    ProtocolRig rig(spec);
    uint8_t buf[BaseProtocol::BufferSize] = {};
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Buffer overflow risk!"));
    QCOMPARE(operations().value(operation)(*rig.protocol, buf), result);
    QVERIFY(rig.written().isEmpty());
}

void tst_CommandOperations::memoryRoundTrip()
{
    ProtocolRig rig;
    rig.device->setMemory(0x0100, QByteArray::fromHex("0A0B0C0D"));
    uint8_t buf[BaseProtocol::BufferSize] = {};
    fill(buf, "0400010000");
    QVERIFY(rig.protocol->getDeviceMemory(buf, 5));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(buf + 4), 4), QByteArray::fromHex("0A0B0C0D"));

    fill(buf, "0210010000AABB");
    QVERIFY(rig.protocol->setDeviceMemory(buf, 7));
    QCOMPARE(rig.device->memory(0x0110, 2), QByteArray::fromHex("AABB"));
}

void tst_CommandOperations::bufferFormFailures()
{
    ProtocolRig rig;
    uint8_t buf[BaseProtocol::BufferSize];
    // An address past the device's memory is refused with status 0.
    fill(buf, "02FFFFFF00AABB");
    QTest::ignoreMessage(QtDebugMsg, "setDeviceMemory error: res=1 pBuf[0]=0");
    QVERIFY(!rig.protocol->setDeviceMemory(buf, 7));
    rig.device->setDefaultStatus(0);
    QTest::ignoreMessage(QtDebugMsg, "getDeviceMemory error: res=1 pBuf[0]=0");
    fill(buf, "0200010000AABB");
    QVERIFY(!rig.protocol->setModuleMemory(buf, 7));

    // A failed write leaves the cleared buffer behind.
    rig.device->unplug();
    std::memset(buf, 0x5A, sizeof buf);
    fill(buf, "0400010000");
    QVERIFY(!rig.protocol->getDeviceMemory(buf, 5));
    for (uint8_t byte : buf)
        QCOMPARE(int(byte), 0);
}

void tst_CommandOperations::interruptClearsCallerData()
{
    ProtocolRig rig(InterruptMouse);
    uint8_t data[BaseProtocol::BufferSize];
    std::memset(data, 0x06, sizeof data);
    QCOMPARE(rig.protocol->getElectricity_Interrupt(data, 1), 1);
    for (uint8_t byte : data)
        QCOMPARE(int(byte), 0);
    // Interrupt commands read no reply.
    QCOMPARE(rig.clock.waitedUs(), qint64(0));
    rig.device->unplug();
    QCOMPARE(rig.protocol->setWorkMode_Interrupt(), 0);
}

void tst_CommandOperations::telinkPairPolling()
{
    ProtocolRig rig;
    rig.device->scriptReplies(hexFrame("06A101"),
                              {hexFrame("0102"), hexFrame("0102"), hexFrame("0101")});
    QVERIFY(rig.protocol->getDgTelinkPaiMode(1));
    QCOMPARE(rig.device->matchedCount(hexFrame("06A101")), 3);
    QCOMPARE(rig.written().first(), hexFrame("06A101", 20));
    // Each attempt sleeps 10 ms before its exchange of two 1 ms delays.
    QCOMPARE(rig.clock.waitedUs(), qint64(3 * (10 + 2) * 1000));

    // A failed exchange ends the polling at once.
    rig.device->unplug();
    rig.clock.resetWaits();
    QVERIFY(!rig.protocol->getDgTelinkPaiMode(1));
    QCOMPARE(rig.clock.waitedUs(), qint64(10 * 1000 + 1000));
}

void tst_CommandOperations::changeDgPidNeedsPairingMode()
{
    ProtocolRig rig;
    rig.device->scriptReplies(hexFrame("06A081"), {hexFrame("00")});
    uint8_t reply[BaseProtocol::BufferSize] = {};
    QCOMPARE(rig.protocol->changeDgPid(0x1234, reply, 1), 0);
    QCOMPARE(rig.written(), QByteArrayList{hexFrame("06A081")});
}

void tst_CommandOperations::pressCalibDelay_data()
{
    QTest::addColumn<QString>("connectType");
    QTest::addColumn<int>("delayMs");
    QTest::newRow("wireless") << "wireless" << 100;
    QTest::newRow("wired") << "wired" << 500;
}

void tst_CommandOperations::pressCalibDelay()
{
    QFETCH(QString, connectType);
    QFETCH(int, delayMs);
    ProtocolRig rig(DeviceSpec{connectType, "K9", 0, 3});
    QVERIFY(rig.protocol->setPressCalib());
    QCOMPARE(rig.clock.waitedUs(), qint64(2 * delayMs * 1000));
}

KBAY_TEST_GUILESS_MAIN(tst_CommandOperations)
#include "tst_CommandOperations.moc"
