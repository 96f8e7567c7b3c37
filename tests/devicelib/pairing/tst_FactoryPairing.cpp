// Production-line pairing as the production tool drives it (construct,
// SetParameters, connect, start, wait for pairingFinish) on the simulated
// wired device and receiver: the memory images both end with, the header bytes
// of every write, the operator lines, the pauses, and the interface the tool is
// compiled against (virtual slots, meta-objects).

#include "DeviceTestModeFor54.h"
#include "FactoryPairingFor54.h"
#include "FactoryPairingFor54InternetBar.h"
#include "FactoryPairingForCh584.h"
#include "FactoryPairingForCh585.h"
#include "FactoryPairingForNearLink.h"
#include "FactoryPairingForRealtek.h"
#include "FactoryPairingForTelink.h"
#include "ProductionRig.h"
#include "TestMain.h"

#include <QMetaMethod>
#include <QtTest>

#include <cstdint>
#include <cstring>
#include <functional>

namespace {

// The four bytes all differ, so a swapped, shifted or truncated address cannot pass a memory
// comparison. On the wire it reads 78 56 34 12.
constexpr quint32 Rf = 0x12345678;

// The slot of a virtual operation in the object's virtual table (the Itanium
// form of a pointer to a virtual member: 1 + the slot's byte offset).
template <typename Member>
int slotOf(Member member)
{
    // The decoding below needs the two-word member pointer, made of a function word and a
    // this-adjustment. A platform with another layout stops the build here instead of yielding
    // wrong slot numbers.
    static_assert(sizeof(Member) == 2 * sizeof(void*), "pointer to member function");
    std::uintptr_t raw = 0;
    // Copies the first word and leaves out the this-adjustment, which has no bearing on the slot.
    std::memcpy(&raw, &member, sizeof raw);
    // An odd word marks a virtual member. With 8-byte pointers, 105 gives (105 - 1) / 8 = slot 13.
    // An even word is the plain address of a non-virtual function and gives -1, which no expected
    // slot equals.
    return (raw & 1U) ? int((raw - 1) / sizeof(void*)) : -1;
}

// The QObject and QThread slots: metaObject ... disconnectNotify, then run.
constexpr int RunSlot = 12;

// The id passed here has to match the one given to plugMouse, or the search finds nothing. The
// failure test passes 0 on purpose.
QVariantMap realtekDevice(quint16 pid)
{
    return ProductionRig::wiredDevice(QStringLiteral("KX9Air HSDM"), 0, pid);
}

// "CurrentPid" is the id the receiver is plugged in under and "Pid" the one it should end with.
// Passing the same value twice describes a receiver that needs no id change.
QVariantMap realtekReceiver(quint16 current, quint16 target)
{
    return {{QStringLiteral("Vid"), ProductionRig::Vendor}, {QStringLiteral("Pid"), target},
            {QStringLiteral("CurrentPid"), current}, {QStringLiteral("Iface"), 1},
            {QStringLiteral("Usage"), 0x0E}};
}

// The wired id is fixed at 0x4621, so callers plug their mouse under that id or overwrite "Pid"
// afterwards. The target 0x4622 differs from it, which makes the procedure's id write visible in
// the mouse image.
QVariantMap nordicMouse(const QString& name, int chipType, int index)
{
    QVariantMap map = ProductionRig::wiredDevice(name, chipType, 0x4621);
    map.insert(QStringLiteral("tarPid"), 0x4622);
    map.insert(QStringLiteral("index"), index);
    return map;
}

// Serves both as the answer of the simulated receiver and as the base of the parameter map, so the
// two descriptions of the receiver cannot drift apart.
QVariantMap nordicReceiverInfo()
{
    return ProductionRig::protocolInfo(QStringLiteral("KX3S MAX"), QStringLiteral("wireless"), 1, 11);
}

// Here the current id goes under "WirelessPid" and the wanted one under "tarPid", unlike the
// Realtek map with its "CurrentPid" and "Pid".
QVariantMap nordicReceiver(quint16 current, quint16 target)
{
    QVariantMap map = nordicReceiverInfo();
    map.insert(QStringLiteral("Vid"), ProductionRig::Vendor);
    map.insert(QStringLiteral("WirelessPid"), current);
    map.insert(QStringLiteral("WirelessIface"), 1);
    map.insert(QStringLiteral("WirelessUsage"), 0x0E);
    map.insert(QStringLiteral("tarPid"), target);
    return map;
}

// Builds the repeated flag-and-address pair, eight bytes per copy. For Rf one copy is 5a 00 00 00
// 78 56 34 12, so three copies fill the 24 bytes compared at 0x14.
QByteArray flagged(quint32 rf, int copies)
{
    QByteArray bytes;
    for (int i = 0; i < copies; ++i)
        bytes += hex("5a000000") + le32(rf);
    return bytes;
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus "_data". The tests share no fixture: those that touch hardware build their own
// ProductionRig, so refusals, memory images and pause counts do not carry over.
class tst_FactoryPairing : public QObject
{
    Q_OBJECT

private slots:
    void virtualSlotsAndMetaObjects();
    void realtekPairsDeviceAndReceiver_data();
    void realtekPairsDeviceAndReceiver();
    void realtekFailures();
    void nordicWritesMouseAndReceiver_data();
    void nordicWritesMouseAndReceiver();
    void nordicKeyAndRollerTypes_data();
    void nordicKeyAndRollerTypes();
    void nordicFailures();
    void nordicMouseRetries();
    void nordicSensorCode();
    void telinkChecksumAndAddress();
    void telinkReceiverRecord_data();
    void telinkReceiverRecord();
    void ch585WritesBehindModuleMemory_data();
    void ch585WritesBehindModuleMemory();
    void modelListsAndLookups();
};

// The production tool calls through these slots and connects to these
// signals; a reordered declaration would call the wrong operation.
void tst_FactoryPairing::virtualSlotsAndMetaObjects()
{
    // The Realtek operations take slots 13 to 18 and those of the 54 class follow at 19 to 23. A
    // derived class has to keep the number for an operation it overrides, which is why the same
    // slots recur under other class names. The trailing underscore is needed because Qt defines
    // "slots" as a macro that expands to nothing.
    const struct
    {
        const char* name;
        int slot;
        int expected;
    } slots_[] = {
        {"Realtek run", slotOf(&FactoryPairingForRealtek::run), RunSlot},
        {"Realtek SetParameters", slotOf(&FactoryPairingForRealtek::SetParameters), 13},
        {"Realtek setDeviceRF", slotOf(&FactoryPairingForRealtek::setDeviceRF), 14},
        {"Realtek setDongleRF", slotOf(&FactoryPairingForRealtek::setDongleRF), 15},
        {"Realtek updateDeviceRFAddress", slotOf(&FactoryPairingForRealtek::updateDeviceRFAddress), 16},
        {"Realtek updateDongleRFAddress", slotOf(&FactoryPairingForRealtek::updateDongleRFAddress), 17},
        {"Realtek ChangePid", slotOf(&FactoryPairingForRealtek::ChangePid), 18},
        {"54 run", slotOf(&FactoryPairingFor54::run), RunSlot},
        {"54 setKeyType", slotOf(&FactoryPairingFor54::setKeyType), 19},
        {"54 setRollerType", slotOf(&FactoryPairingFor54::setRollerType), 20},
        {"54 setSendPackageType", slotOf(&FactoryPairingFor54::setSendPackageType), 21},
        {"54 writeDeviceMemory", slotOf(&FactoryPairingFor54::writeDeviceMemory), 22},
        {"54 writeDongleMemory", slotOf(&FactoryPairingFor54::writeDongleMemory), 23},
        {"Ch585 writeDeviceMemory", slotOf(&FactoryPairingForCh585::writeDeviceMemory), 22},
        {"Ch585 setDeviceRF", slotOf(&FactoryPairingForCh585::setDeviceRF), 14},
        {"NearLink setDeviceRF", slotOf(&FactoryPairingForNearLink::setDeviceRF), 14},
        {"Cafe setKeyType", slotOf(&FactoryPairingFor54InternetBar::setKeyType), 19},
        {"Cafe setRollerType", slotOf(&FactoryPairingFor54InternetBar::setRollerType), 20},
        {"Cafe setSendPackageType", slotOf(&FactoryPairingFor54InternetBar::setSendPackageType), 21},
        {"Telink updateDongleRFAddress", slotOf(&FactoryPairingForTelink::updateDongleRFAddress), 17},
        {"Telink SetParameters", slotOf(&FactoryPairingForTelink::SetParameters), 13},
        {"Ch584 writeDongleMemory", slotOf(&FactoryPairingForCh584::writeDongleMemory), 23},
        {"Ch585 updateDeviceRFAddress", slotOf(&FactoryPairingForCh585::updateDeviceRFAddress), 16},
        {"NearLink run", slotOf(&FactoryPairingForNearLink::run), RunSlot},
        {"test mode writeDongleMemory", slotOf(&DeviceTestModeFor54::writeDongleMemory), 23},
        {"test mode ChangePid", slotOf(&DeviceTestModeFor54::ChangePid), 18},
        {"Cafe ChangePid", slotOf(&FactoryPairingFor54InternetBar::ChangePid), 18},
    };
    // QVERIFY2 leaves the function at the first mismatch, so the message names one operation and
    // the slot it was found at. A slot of -1 there means the operation is no longer virtual.
    for (const auto& entry : slots_)
        QVERIFY2(entry.slot == entry.expected,
                 qPrintable(QStringLiteral("%1 at %2").arg(QLatin1String(entry.name)).arg(entry.slot)));

    // None of these objects is given parameters or started; they exist so that the virtual
    // metaObject() can be asked on real instances.
    FactoryPairingForRealtek realtek;
    FactoryPairingFor54 nordic;
    FactoryPairingForCh584 ch584;
    FactoryPairingForCh585 ch585;
    FactoryPairingForNearLink nearLink;
    FactoryPairingFor54InternetBar cafe;
    DeviceTestModeFor54 testMode;
    FactoryPairingForTelink telink;
    const struct
    {
        QObject* object;
        // The class name the object reports at run time. A subclass without its own Q_OBJECT
        // reports its nearest base that has one, hence FactoryPairingFor54 for the Ch584 and test
        // mode objects.
        const char* className;
        // Refers to the reported class, not to the object's C++ type. It is true for ch584 because
        // FactoryPairingFor54 declares both signals itself.
        bool ownSignals;
    } metas[] = {
        {&realtek, "FactoryPairingForRealtek", true},
        {&nordic, "FactoryPairingFor54", true},
        {&ch584, "FactoryPairingFor54", true},
        {&ch585, "FactoryPairingForCh585", false},
        {&nearLink, "FactoryPairingForNearLink", false},
        {&cafe, "FactoryPairingFor54InternetBar", true},
        {&testMode, "FactoryPairingFor54", true},
        {&telink, "FactoryPairingForTelink", false},
    };
    for (const auto& entry : metas) {
        // Called through a QObject pointer, so the answer comes from the virtual override and not
        // from the static type.
        const QMetaObject* meta = entry.object->metaObject();
        QCOMPARE(meta->className(), entry.className);
        // methodCount() includes inherited methods and methodOffset() is the index of the first
        // one the class adds, so the difference counts its own. Any extra signal, slot or
        // invokable method would change the count.
        QCOMPARE(meta->methodCount() - meta->methodOffset(), entry.ownSignals ? 2 : 0);
        if (!entry.ownSignals)
            continue;
        // Methods are numbered in declaration order, so this also pins postMsg before
        // pairingFinish.
        const QMetaMethod post = meta->method(meta->methodOffset());
        const QMetaMethod finish = meta->method(meta->methodOffset() + 1);
        QCOMPARE(post.methodSignature(), QByteArray("postMsg(QString)"));
        // The signature holds just the types, so a renamed parameter would slip through without
        // this separate check.
        QCOMPARE(post.parameterNames(), QList<QByteArray>{"msg"});
        QCOMPARE(finish.methodSignature(), QByteArray("pairingFinish(bool)"));
        QCOMPARE(finish.parameterNames(), QList<QByteArray>{"state"});
    }
}

void tst_FactoryPairing::realtekPairsDeviceAndReceiver_data()
{
    // The target id is 0x1200 in both rows. The first row starts at 0x1250 and goes through an id
    // change, the second has nothing to change.
    QTest::addColumn<int>("currentPid");
    QTest::newRow("receiver changes its id") << 0x1250;
    QTest::newRow("receiver already at its id") << 0x1200;
}

// Both parts end with the Realtek record: the device's flag-and-address
// triple at 0x14, the receiver's address/flag run at 0x20 and flag at 0x08.
void tst_FactoryPairing::realtekPairsDeviceAndReceiver()
{
    QFETCH(int, currentPid);
    ProductionRig rig;
    auto device = rig.plugMouse(0x4400);
    auto receiver = rig.plugReceiver(quint16(currentPid),
                                     ProductionRig::protocolInfo(QStringLiteral("KX9Air HSDM"),
                                                                 QStringLiteral("wired"), 1, 0));
    FactoryPairingForRealtek pairing;
    // Parameters and signal connections have to be in place before the run starts, or the first
    // operator line would be lost.
    pairing.SetParameters(realtekDevice(0x4400), realtekReceiver(quint16(currentPid), 0x1200), Rf);
    ToolRecorder tool;
    tool.connectTo(&pairing);

    // Comparing with a one-element list rejects a failed run as well as a run whose finish signal
    // is missing or repeated.
    QCOMPARE(rig.runToEnd(pairing, tool), QList<bool>{true});
    // Covers 0x14 to 0x2B, which is three pairs of eight bytes.
    QCOMPARE(device->memory(0x14, 24), flagged(Rf, 3));
    // The whole triple has to travel in a single write, so a version that sends three short writes
    // fails although the memory would look the same.
    QCOMPARE(framesStartingWith(device->writtenReports(), hex("baffa5")).size(), 1);
    // The frame reads as command ba ff a5, length 18 (24 bytes), address 14 00 00 00 with the low
    // byte first, then the data.
    QVERIFY(device->writtenReports().first().startsWith(hex("baffa518140000005a000000") + le32(Rf)));

    // After an id change the receiver comes back as another simulated device. The old handle keeps
    // the frames sent under the old id, and latest() holds the memory and frames of the new one.
    // When the id stays, the checks below apply to the receiver as it was plugged in.
    auto paired = receiver->latest();
    QCOMPARE(paired->productId(), quint16(0x1200));
    // The run begins and ends with the address: three addresses with two flags between them, 5 x 4
    // = 20 bytes from 0x20 to 0x33.
    QCOMPARE(paired->receiverMemory(0x20, 20),
             le32(Rf) + hex("5a000000") + le32(Rf) + hex("5a000000") + le32(Rf));
    QCOMPARE(paired->receiverMemory(0x08, 4), hex("5a000000"));
    // Positions are checked, not mere presence, so the record has to precede the flag and the
    // reset has to follow both. In the record frame, 14 is the length 20 and 20 00 00 00 the
    // address. The flag frame carries 4 bytes for 0x08.
    const QList<QByteArray> frames = paired->writtenReports();
    QVERIFY(frames.at(0).startsWith(hex("baa085")));                       // MTP
    QVERIFY(frames.at(1).startsWith(hex("baa3a51420000000") + le32(Rf)));   // record
    QVERIFY(frames.at(2).startsWith(hex("baa3a504080000005a000000")));      // flag
    QVERIFY(frames.at(3).startsWith(hex("baaca7")));                        // reset
    // The request went out under the old id, so it is looked up on the original handle. The target
    // 0x1200 appears in the frame low byte first, as 00 12.
    if (currentPid != 0x1200) {
        QCOMPARE(receiver->pidChangeRequests(), 1);
        QVERIFY(framesStartingWith(receiver->writtenReports(), hex("bacc00120330")).size() == 1);
    }
    // The list is compared whole, so any additional operator line fails the test too.
    QCOMPARE(tool.lines(), (QStringList{QStringLiteral("[信息] 进入对码模式."),
                                        QStringLiteral("[信息] 对码成功!")}));
    // Exactly one pause of 2000 ms is expected on the rig's clock, with or without an id change.
    QCOMPARE(rig.clock.count(2000), 1);
}

// The device step comes first and its failure ends the run before the receiver gets any report.
// Each case therefore checks how far the run came as well as the text shown to the operator.
void tst_FactoryPairing::realtekFailures()
{
    const struct Case
    {
        const char* name;
        // Breaks the simulated parts before the run. A refused prefix selects one command: ba a0
        // 85 hits the mode switch, while ba a3 a5 14 hits just the receiver write with 20 data
        // bytes.
        std::function<void(SimFactoryMouse&, SimFactoryReceiver&)> script;
        QVariantMap device;
        QStringList lines;
        // Number of 20 ms pauses taken while looking for the wired device. An absent device costs
        // 12, but product id 0 costs none because it fails without waiting.
        int searchPauses;
        bool receiverTouched;
    } cases[] = {
        {"device absent", [](SimFactoryMouse& m, SimFactoryReceiver&) { m.unplug(); },
         realtekDevice(0x4400),
         {QStringLiteral("[信息] 进入对码模式."), QStringLiteral("[错误] 有线设备对码失败,枚举设备失败。"),
          QStringLiteral("[错误] 有线设备对码失败.")},
         12, false},
        {"device refuses the record", [](SimFactoryMouse& m, SimFactoryReceiver&) { m.refuse(hex("baffa5")); },
         realtekDevice(0x4400),
         {QStringLiteral("[信息] 进入对码模式."), QStringLiteral("[错误] 有线设备对码失败，写入RF地址失败。"),
          QStringLiteral("[错误] 有线设备对码失败.")},
         0, false},
        {"product id 0 opens nothing", [](SimFactoryMouse&, SimFactoryReceiver&) {},
         realtekDevice(0),
         {QStringLiteral("[信息] 进入对码模式."), QStringLiteral("[错误] 有线设备对码失败,枚举设备失败。"),
          QStringLiteral("[错误] 有线设备对码失败.")},
         0, false},
        {"receiver refuses MTP mode", [](SimFactoryMouse&, SimFactoryReceiver& r) { r.refuse(hex("baa085")); },
         realtekDevice(0x4400),
         {QStringLiteral("[信息] 进入对码模式."), QStringLiteral("[错误] 接收器对码失败.")}, 0, true},
        {"receiver refuses the record", [](SimFactoryMouse&, SimFactoryReceiver& r) { r.refuse(hex("baa3a514")); },
         realtekDevice(0x4400),
         {QStringLiteral("[信息] 进入对码模式."), QStringLiteral("[错误] Dongle对码失败，写入RF地址失败。"),
          QStringLiteral("[错误] 接收器对码失败.")},
         0, true},
    };
    for (const Case& c : cases) {
        ProductionRig rig;
        auto device = rig.plugMouse(0x4400);
        // The receiver is already at its target id, which keeps the id change out of these cases.
        auto receiver = rig.plugReceiver(0x1200, ProductionRig::protocolInfo(
                                                     QStringLiteral("KX9Air HSDM"),
                                                     QStringLiteral("wired"), 1, 0));
        c.script(*device, *receiver);
        FactoryPairingForRealtek pairing;
        pairing.SetParameters(c.device, realtekReceiver(0x1200, 0x1200), Rf);
        ToolRecorder tool;
        tool.connectTo(&pairing);
        QCOMPARE(rig.runToEnd(pairing, tool), QList<bool>{false});
        QVERIFY2(tool.lines() == c.lines, qPrintable(QLatin1String(c.name) + tool.lines().join('|')));
        QVERIFY2(rig.clock.count(20) == c.searchPauses, c.name);
        // The negation applies to isEmpty(), so this compares "some report arrived" with the
        // expectation.
        QVERIFY2(!receiver->writtenReports().isEmpty() == c.receiverTouched, c.name);
        // Wrapping the name in QByteArray compares the text; two char pointers would compare
        // addresses. Even after refusing the record the receiver is reset once, unlike a Nordic
        // receiver whose id write failed.
        if (QByteArray(c.name) == "receiver refuses the record")
            QCOMPARE(receiver->resetCount(), 1);
    }

    // A receiver that never takes its new id: every pass asks again, and the
    // search under the new id gives up after twelve tries 200 ms apart.
    ProductionRig rig;
    rig.plugMouse(0x4400);
    auto receiver = rig.plugReceiver(0x1250, ProductionRig::protocolInfo(
                                                 QStringLiteral("KX9Air HSDM"), QStringLiteral("wired"), 1, 0));
    receiver->setPidChangeStatus(0, false);
    FactoryPairingForRealtek pairing;
    pairing.SetParameters(realtekDevice(0x4400), realtekReceiver(0x1250, 0x1200), Rf);
    ToolRecorder tool;
    tool.connectTo(&pairing);
    QCOMPARE(rig.runToEnd(pairing, tool), QList<bool>{false});
    // Twelve passes send twelve requests, so a version that asks once and then just waits would
    // fail here.
    QCOMPARE(receiver->pidChangeRequests(), 12);
    // Twelve pauses belong to the search passes and one more of the same length is taken elsewhere
    // in the run, 13 in total.
    QCOMPARE(rig.clock.count(200), 12 + 1);
    // Dropping the first line skips the entry message. No wired-device error may follow it, which
    // shows that the device step succeeded before the receiver failed.
    QCOMPARE(tool.lines().mid(1), (QStringList{QStringLiteral("[错误] Dongle对码失败，枚举失败。"),
                                               QStringLiteral("[错误] 接收器对码失败.")}));
}

// Slots are 12 bytes apart from 0x80, so index 2 gives 0x80 + 2 x 12 = 0x98. A slotAddress of 0
// stands for no slot at all, which index 3 expects. Target 0x1421 equals the current id of the
// receiver.
void tst_FactoryPairing::nordicWritesMouseAndReceiver_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("slotAddress");
    QTest::addColumn<int>("receiverTarget");
    QTest::newRow("slot 0, receiver changes id") << 0 << 0x80 << 0x1422;
    QTest::newRow("slot 1") << 1 << 0x8C << 0x1422;
    QTest::newRow("slot 2, receiver keeps id") << 2 << 0x98 << 0x1421;
    QTest::newRow("index 3 has no slot") << 3 << 0 << 0x1422;
}

void tst_FactoryPairing::nordicWritesMouseAndReceiver()
{
    QFETCH(int, index);
    QFETCH(int, slotAddress);
    QFETCH(int, receiverTarget);
    ProductionRig rig;
    auto mouse = rig.plugMouse(0x4621);
    auto receiver = rig.plugReceiver(0x1421, nordicReceiverInfo());
    // Fills both id copies at 0x14 and 0x18 with the current id. The row that keeps its id sends
    // fewer writes, and its comparison at 0x14 relies on these values being there already.
    receiver->setReceiverMemory(0x14, le32(0x1421) + le32(0x1421));
    FactoryPairingFor54 pairing;
    pairing.SetParameters(nordicMouse(QStringLiteral("KX3S MAX"), 6, index),
                          nordicReceiver(0x1421, quint16(receiverTarget)), Rf);
    ToolRecorder tool;
    tool.connectTo(&pairing);

    QCOMPARE(rig.runToEnd(pairing, tool), QList<bool>{true});

    // Mouse image.
    QCOMPARE(mouse->memory(0x04, 4), le32(0x4622));
    // The flag at 0x08 and the address at 0x20 lie apart in the mouse image, and the two backup
    // pairs follow directly from 0x24 to 0x33.
    QCOMPARE(mouse->memory(0x08, 4), hex("5a000000"));
    QCOMPARE(mouse->memory(0x20, 4), le32(Rf));
    QCOMPARE(mouse->memory(0x24, 16), flagged(Rf, 2));
    // One record is the number of paired receivers, the index and two zero bytes. Index 1 gives 02
    // 01 00 00, and three copies fill 0x4C to 0x57.
    const QByteArray record = QByteArray(1, char(index + 1)) + QByteArray(1, char(index)) + hex("0000");
    QCOMPARE(mouse->memory(0x4C, 12), record + record + record);
    // The words for key type at 0x58 and roller type at 0x5C are both 0 for this name and chip
    // type; nordicKeyAndRollerTypes covers the other values.
    QCOMPARE(mouse->memory(0x58, 8), hex("0000000000000000"));
    // Walks all three slots, 0x80, 0x8C and 0x98. The chosen one holds the address three times and
    // the others must stay zero. With slotAddress 0 no slot matches, so all three have to be
    // empty.
    for (int slot = 0x80; slot < 0xA4; slot += 12)
        QCOMPARE(mouse->memory(quint32(slot), 12),
                 slot == slotAddress ? le32(Rf) + le32(Rf) + le32(Rf) : QByteArray(12, '\0'));
    // The restart is the 06 ff a7 frame, which is why the loop below admits that prefix next to
    // the a5 memory writes.
    QCOMPARE(mouse->restartCount(), 1);
    // Every mouse write is the 2005 memory write of the mouse's own table.
    for (const QByteArray& frame : mouse->writtenReports())
        QVERIFY2(frame.startsWith(hex("06ffa5")) || frame.startsWith(hex("06ffa7")),
                 frame.left(8).toHex().constData());

    // Receiver image: it reset into its new id.
    auto paired = receiver->latest();
    QCOMPARE(paired->productId(), quint16(receiverTarget));
    QCOMPARE(paired->receiverMemory(0x04, 4), le32(quint32(receiverTarget)));
    QCOMPARE(paired->receiverMemory(0x14, 8), le32(quint32(receiverTarget)) + le32(quint32(receiverTarget)));
    QCOMPARE(paired->receiverMemory(0x08, 4), hex("5a000000"));
    QCOMPARE(paired->receiverMemory(0x20, 20), le32(Rf) + flagged(Rf, 2));
    // Taken from the original handle, because here the id is changed through memory writes and
    // takes effect with the final reset. All frames are therefore sent under the old id, unlike
    // the Realtek run.
    const QList<QByteArray> frames = receiver->writtenReports();
    QVERIFY(frames.first().startsWith(hex("06a085")));
    QVERIFY(frames.last().startsWith(hex("06aca7")));
    // Changing the id costs three more writes, as many as there are id copies in the image: 0x04,
    // 0x14 and 0x18.
    QCOMPARE(framesStartingWith(frames, hex("06a3a5")).size(), receiverTarget == 0x1421 ? 3 : 6);

    const QStringList lines = tool.lines();
    QVERIFY(lines.contains(QStringLiteral("[信息] 修改pid成功 4621->4622")));
    // The line is expected even when the id stays the same, and then reads 1421->1421. Ids are
    // printed in hex without a prefix.
    QVERIFY(lines.contains(QStringLiteral("[信息] 修改pid成功 1421->%1").arg(receiverTarget, 0, 16)));
    // The count follows the index even without a slot: index 3 reports 4 receivers, while the line
    // about the written position below must be missing.
    QVERIFY(lines.contains(QStringLiteral("[信息] 写入已配对的接收器数量: %1").arg(index + 1)));
    QCOMPARE(lines.contains(QStringLiteral("[信息] 写入索引%1位置的RF地址").arg(index)), slotAddress != 0);
    QCOMPARE(lines.last(), QStringLiteral("<font color='#228B22'>[信息] 对码成功!</font>"));
    // One pause of 4000 ms and one of 1000 ms belong to a complete run.
    QCOMPARE(rig.clock.count(4000), 1);
    QCOMPARE(rig.clock.count(1000), 1);
}

// The rows pin how name and chip type select the two values. "KX3S MAX" and "KX3S max" share chip
// type 6 but expect key types 0 and 1, so upper and lower case matter. "KXH20Mouse" on chip type 3
// gets 0 and 1 although its name has neither MAX nor PRO in it.
void tst_FactoryPairing::nordicKeyAndRollerTypes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("chipType");
    QTest::addColumn<int>("keyType");
    QTest::addColumn<int>("rollerType");
    QTest::newRow("MAX without a group word") << "KX3S MAX" << 6 << 0 << 0;
    QTest::newRow("PRO V2") << "KX3S PRO V2" << 6 << 0 << 1;
    QTest::newRow("Air") << "KX0Air MAX" << 6 << 0 << 1;
    QTest::newRow("MAX V2") << "KX2 MAX V2" << 17 << 0 << 1;
    QTest::newRow("KX2K MAX") << "KX2K MAX" << 6 << 0 << 1;
    QTest::newRow("plain name") << "KX3S" << 6 << 1 << 0;
    QTest::newRow("chip type 3") << "KXH20Mouse" << 3 << 0 << 1;
    QTest::newRow("lower-case max") << "KX3S max" << 6 << 1 << 0;
}

// Runs a whole pairing per name and reads the chosen values back from the mouse. The expected
// frame is 06 ff a5, length 04, address 58 00 00 00, then data; offset 8 is thus the first data
// byte, where the key type is patched in.
void tst_FactoryPairing::nordicKeyAndRollerTypes()
{
    QFETCH(QString, name);
    QFETCH(int, chipType);
    QFETCH(int, keyType);
    QFETCH(int, rollerType);
    ProductionRig rig;
    auto mouse = rig.plugMouse(0x4621);
    rig.plugReceiver(0x1421, nordicReceiverInfo());
    FactoryPairingFor54 pairing;
    // Current and target receiver id are equal, so the run contains no receiver id change that
    // could distract from the two values.
    pairing.SetParameters(nordicMouse(name, chipType, 0), nordicReceiver(0x1421, 0x1421), Rf);
    ToolRecorder tool;
    tool.connectTo(&pairing);
    QCOMPARE(rig.runToEnd(pairing, tool), QList<bool>{true});
    // The value sits in the lowest byte of a four-byte word whose other bytes must be zero.
    QCOMPARE(mouse->memory(0x58, 4), QByteArray(1, char(keyType)) + hex("000000"));
    QCOMPARE(mouse->memory(0x5C, 4), QByteArray(1, char(rollerType)) + hex("000000"));
    // The setter frame announces four bytes and carries one.
    QVERIFY(!framesStartingWith(mouse->writtenReports(), hex("06ffa5045800000000")
                                                          .replace(8, 1, QByteArray(1, char(keyType))))
                 .isEmpty());
}

// Each case refuses one step and expects its message, a single failed finish signal and no
// receiver reset. The first three stop at the mouse, the rest at the receiver.
void tst_FactoryPairing::nordicFailures()
{
    const struct Case
    {
        const char* name;
        // The prefixes select a write by length and address: 10 24 is the 16-byte backup at 0x24,
        // 04 04 the mouse id at 0x04 and 04 14 the receiver's id copy at 0x14.
        std::function<void(SimFactoryMouse&, SimFactoryReceiver&)> script;
        QString line;
        // Shows how far the run came. The restart ends the mouse step, so it is true exactly in
        // the cases that fail at the receiver.
        bool mouseRestarted;
    } cases[] = {
        {"backup refused", [](SimFactoryMouse& m, SimFactoryReceiver&) { m.refuse(hex("06ffa51024")); },
         QStringLiteral("[错误] 写入rf备份地址失败"), false},
        {"mouse pid refused", [](SimFactoryMouse& m, SimFactoryReceiver&) { m.refuse(hex("06ffa50404")); },
         QStringLiteral("[错误] 修改pid失败"), false},
        {"mouse restart refused", [](SimFactoryMouse& m, SimFactoryReceiver&) { m.refuse(hex("06ffa7")); },
         QStringLiteral("[错误] 有线设备重启失败。"), false},
        {"receiver absent", [](SimFactoryMouse&, SimFactoryReceiver& r) { r.unplug(); },
         QStringLiteral("[错误] 未发现接收器!"), true},
        {"receiver does not open", [](SimFactoryMouse&, SimFactoryReceiver& r) { r.refuseOpen(r.commandPath()); },
         QStringLiteral("[错误] 打开设备失败!"), true},
        {"receiver second pid copy refused", [](SimFactoryMouse&, SimFactoryReceiver& r) { r.refuse(hex("06a3a50414")); },
         QStringLiteral("[错误] 修改接收器pid two失败"), true},
    };
    for (const Case& c : cases) {
        ProductionRig rig;
        auto mouse = rig.plugMouse(0x4621);
        auto receiver = rig.plugReceiver(0x1421, nordicReceiverInfo());
        c.script(*mouse, *receiver);
        FactoryPairingFor54 pairing;
        pairing.SetParameters(nordicMouse(QStringLiteral("KX3S MAX"), 6, 0),
                              nordicReceiver(0x1421, 0x1422), Rf);
        ToolRecorder tool;
        tool.connectTo(&pairing);
        QCOMPARE(rig.runToEnd(pairing, tool), QList<bool>{false});
        // Looks for the one decisive line among others, so further messages around it do not fail
        // the case.
        QVERIFY2(tool.lines().contains(c.line), qPrintable(QLatin1String(c.name) + tool.lines().join('|')));
        QVERIFY2((mouse->restartCount() == 1) == c.mouseRestarted, c.name);
        // The 4000 ms pause is taken once in each case, including those that stop at the mouse.
        QCOMPARE(rig.clock.count(4000), 1);
        // No reset of a receiver whose pid write failed.
        QVERIFY2(receiver->resetCount() == 0, c.name);
    }
}

// The mouse step's retries: twelve searches 50 ms apart, five opens 20 ms
// apart, each open after a fresh search.
void tst_FactoryPairing::nordicMouseRetries()
{
    // The first pass unplugs the mouse so that searching fails; the second leaves it visible but
    // refuses to open it. This separates the two retry loops.
    for (const bool present : {false, true}) {
        ProductionRig rig;
        auto mouse = rig.plugMouse(0x4621);
        auto receiver = rig.plugReceiver(0x1421, nordicReceiverInfo());
        if (present)
            mouse->refuseOpen(mouse->commandPath());
        else
            mouse->unplug();
        FactoryPairingFor54 pairing;
        pairing.SetParameters(nordicMouse(QStringLiteral("KX3S MAX"), 6, 0), nordicReceiver(0x1421, 0x1422), Rf);
        ToolRecorder tool;
        tool.connectTo(&pairing);
        QCOMPARE(rig.runToEnd(pairing, tool), QList<bool>{false});
        QCOMPARE(tool.lines().at(1), present ? QStringLiteral("[错误] 有线设备对码失败，打开设备失败。")
                                            : QStringLiteral("[错误] 有线设备对码失败,枚举设备失败。"));
        // Pauses lie between tries, not after the last one: 12 searches make 11 pauses of 50 ms. A
        // visible mouse is found on the first search each time, so that pass has none.
        QCOMPARE(rig.clock.count(50), present ? 0 : 11);
        // Five attempts to open leave four gaps of 20 ms.
        QCOMPARE(rig.clock.count(20), present ? 4 : 0);
        // A failed mouse step must end the run before anything is sent to the receiver.
        QVERIFY(receiver->writtenReports().isEmpty());
    }
}

// Calls the query directly, without starting the pairing thread. The mouse map is enough for it,
// so the receiver map stays empty.
void tst_FactoryPairing::nordicSensorCode()
{
    ProductionRig rig;
    auto mouse = rig.plugMouse(0x4621);
    mouse->setSensorCode(0x2A);
    FactoryPairingFor54 pairing;
    pairing.SetParameters(nordicMouse(QStringLiteral("KX3S MAX"), 6, 0), {}, Rf);
    ToolRecorder tool;
    tool.connectTo(&pairing);
    // The code comes back as decimal text: 0x2A reads "42".
    QCOMPARE(pairing.get54MouseSensorCode(), QStringLiteral("42"));
    QCOMPARE(tool.lines(), QStringList{QStringLiteral("[信息] 鼠标传感器类型获取成功 42")});
    QVERIFY(mouse->writtenReports().last().startsWith(hex("06ffa301")));
    // The request is 33 bytes long in total, counting the leading 06.
    QCOMPARE(mouse->writtenReports().last().size(), 33);

    // Unplugged after a successful query, so a remembered code would be noticed. The result has to
    // be an empty string, with the reason given as an operator line.
    mouse->unplug();
    QCOMPARE(pairing.get54MouseSensorCode(), QString());
    QCOMPARE(tool.lines().last(), QStringLiteral("[错误] 未检测到鼠标"));
}

// Checks the static helpers alone, with no rig. Together they turn a serial number into a radio
// address: a CRC-16 first, then an expansion to 32 bits.
void tst_FactoryPairing::telinkChecksumAndAddress()
{
    // The usual test string for CRC routines. The expected 0x6F91 fits a reflected CRC-16 with
    // polynomial 0x1021, start value 0xFFFF and no final inversion.
    const QByteArray digits("123456789");
    QCOMPARE(FactoryPairingForTelink::calcCrc16(0xFFFF, reinterpret_cast<const unsigned char*>(digits.constData()), 9),
             quint16(0x6F91));
    // With length 0 the start value comes back unchanged and the null pointer must not be read.
    QCOMPARE(FactoryPairingForTelink::calcCrc16(0x1234, nullptr, 0), quint16(0x1234));
    // Serial 0 maps to the same address as CRC value 0x0321 below, and neighbouring serials give
    // unrelated addresses.
    const struct
    {
        quint32 serial;
        quint32 address;
    } serials[] = {{0, 0x6393C333}, {1, 0x9969CC63}};
    for (const auto& s : serials)
        QCOMPARE(FactoryPairingForTelink::accessAddressFromSerial(s.serial), s.address);
    // Each pair of CRC bits becomes one hex digit: 00 turns into 3 and 11 into C, so sixteen equal
    // bits give eight equal digits.
    QCOMPARE(FactoryPairingForTelink::expandCrcToRfAddress(0x0000), quint32(0x33333333));
    QCOMPARE(FactoryPairingForTelink::expandCrcToRfAddress(0xFFFF), quint32(0xCCCCCCCC));
    // This value pins the order. From the low end the bit pairs of 0x0321 are 01 00 10 00 11 00 00
    // 00, and from the top the digits are 6 3 9 3 C 3 3 3. So 01 becomes 6, 10 becomes 9, and the
    // lowest pair lands in the highest digit.
    QCOMPARE(FactoryPairingForTelink::expandCrcToRfAddress(0x0321), quint32(0x6393C333));
}

// Device type 1 uses the slot at 0x1A000 with leading byte 01. Type 0 uses the next one, 12 bytes
// on, with 02. An invalid QVariant stands for a map without the key, which has to behave like type
// 0.
void tst_FactoryPairing::telinkReceiverRecord_data()
{
    QTest::addColumn<QVariant>("deviceType");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QByteArray>("copy");
    QTest::newRow("mouse") << QVariant(1) << 0x1A000 << hex("01563412");
    QTest::newRow("keyboard") << QVariant(0) << 0x1A00C << hex("02563412");
    QTest::newRow("no type") << QVariant() << 0x1A00C << hex("02563412");
}

void tst_FactoryPairing::telinkReceiverRecord()
{
    QFETCH(QVariant, deviceType);
    QFETCH(int, slot);
    QFETCH(QByteArray, copy);
    ProductionRig rig;
    auto device = rig.plugMouse(0x4400);
    const QVariantMap info = ProductionRig::protocolInfo(QStringLiteral("KX9Air HSDM"),
                                                         QStringLiteral("wired"), 1, 0);
    auto receiver = rig.plugReceiver(0x1200, info);
    // The slots lie at 0x1A000 and above, so the simulated memory is enlarged to reach past them.
    receiver->setReceiverMemorySize(0x20000);
    QVariantMap deviceMap = realtekDevice(0x4400);
    // The top byte AB must not show up in the result: low byte first the serial is 56 34 12 AB,
    // and the record keeps 56 34 12 behind its type byte.
    deviceMap.insert(QStringLiteral("SN"), 0xAB123456U);
    if (deviceType.isValid())
        deviceMap.insert(QStringLiteral("DeviceType"), deviceType);
    else
        deviceMap.remove(QStringLiteral("DeviceType"));
    QVariantMap receiverMap = realtekReceiver(0x1200, 0x1200);
    // Serial 0 gives the address 0x6393C333 checked in telinkChecksumAndAddress, so the device
    // image can be compared with a known value.
    receiverMap.insert(QStringLiteral("SN"), 0U);

    FactoryPairingForTelink pairing;
    // The address passed here must not reach the device, whose image is compared with the one
    // derived from the receiver's serial.
    pairing.SetParameters(deviceMap, receiverMap, 0xDEADBEEF);
    ToolRecorder tool;
    tool.connectTo(&pairing);
    QCOMPARE(rig.runToEnd(pairing, tool), QList<bool>{true});
    // The device carries the address of the receiver's serial number.
    QCOMPARE(device->memory(0x14, 24), flagged(0x6393C333, 3));
    // The receiver the device's serial without its top byte, at its slot.
    QCOMPARE(receiver->receiverMemory(quint32(slot), 12), copy + copy + copy);
    // The slot of the other device type has to stay untouched, so a record written to both or to
    // the wrong one fails.
    const quint32 other = slot == 0x1A000 ? 0x1A00C : 0x1A000;
    QCOMPARE(receiver->receiverMemory(other, 12), QByteArray(12, '\0'));
    // The Realtek procedure sets a flag at 0x08 of the receiver; the Telink one must leave that
    // word zero.
    QCOMPARE(receiver->receiverMemory(0x08, 4), QByteArray(4, '\0'));
    QVERIFY(!framesStartingWith(receiver->writtenReports(),
                                hex("baa3a50c") + le32(quint32(slot)) + copy).isEmpty());
}

// The same spacing as on the Nordic mouse, 0x80 + 12 x index, but with five slots: index 4 gives
// 0xB0 and index 5 is the first without one. The value -1 means that the key is left out of the
// map.
void tst_FactoryPairing::ch585WritesBehindModuleMemory_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("slotAddress");
    QTest::newRow("no index: slot 0") << -1 << 0x80;
    QTest::newRow("slot 3") << 3 << 0xA4;
    QTest::newRow("slot 4") << 4 << 0xB0;
    QTest::newRow("index 5: no slot") << 5 << 0;
}

// The CH585 device takes its memory writes only through 2023: a procedure that
// sent the device-memory write or read instead leaves the image empty.
void tst_FactoryPairing::ch585WritesBehindModuleMemory()
{
    QFETCH(int, index);
    QFETCH(int, slotAddress);
    ProductionRig rig;
    auto device = rig.plugMouse(0x4822, SimFactoryMouse::MemoryWrite::ModuleMemory);
    rig.plugReceiver(0x1421, nordicReceiverInfo());
    // Starts from the Nordic map and replaces its product id, since this device is plugged in as
    // 0x4822 and would not be found under 0x4621.
    QVariantMap deviceMap = nordicMouse(QStringLiteral("N67"), 8, index);
    deviceMap.insert(QStringLiteral("Pid"), 0x4822);
    deviceMap.insert(QStringLiteral("DeviceType"), 0);
    if (index < 0)
        deviceMap.remove(QStringLiteral("index"));
    FactoryPairingForCh585 pairing;
    pairing.SetParameters(deviceMap, nordicReceiver(0x1421, 0x1421), Rf);
    ToolRecorder tool;
    tool.connectTo(&pairing);
    QCOMPARE(rig.runToEnd(pairing, tool), QList<bool>{true});

    // A missing index has to act like index 0, which the expected record and slot rely on.
    const int i = index < 0 ? 0 : index;
    const QByteArray group = QByteArray(1, char(i + 1)) + QByteArray(1, char(i)) + hex("0000");
    // This image has its own layout: flag at 0x0C, address at 0x10, two backup pairs from 0x14 and
    // the three records from 0x24. The Nordic addresses do not apply here.
    QCOMPARE(device->memory(0x0C, 4), hex("5a000000"));
    QCOMPARE(device->memory(0x10, 4), le32(Rf));
    QCOMPARE(device->memory(0x14, 16), flagged(Rf, 2));
    QCOMPARE(device->memory(0x24, 12), group + group + group);
    // Covers the five slots from 0x80 to 0xB0; for index 5 all of them must remain empty.
    for (int slot = 0x80; slot < 0xBC; slot += 12)
        QCOMPARE(device->memory(quint32(slot), 12),
                 slot == slotAddress ? le32(Rf) + le32(Rf) + le32(Rf) : QByteArray(12, '\0'));
    const QList<QByteArray> frames = device->writtenReports();
    // Four writes fill the fixed areas and the restart makes five frames; a slot write adds the
    // sixth.
    QCOMPARE(frames.size(), slotAddress ? 6 : 5);
    // Stops before the last frame, which is the restart and carries another command.
    for (int f = 0; f + 1 < frames.size(); ++f)
        QVERIFY2(frames.at(f).startsWith(hex("06ffe4")), frames.at(f).left(8).toHex().constData());
    QVERIFY(frames.at(2).startsWith(hex("06ffe41014000000") + flagged(Rf, 2)));
    QVERIFY(frames.last().startsWith(hex("06ffa7")));
    QCOMPARE(device->restartCount(), 1);
}

// Needs no simulated device, because the lists and lookups are answered by the objects themselves.
// The expected ids and counts have to be updated together with the model tables.
void tst_FactoryPairing::modelListsAndLookups()
{
    FactoryPairingFor54 nordic;
    FactoryPairingForCh584 ch584;
    FactoryPairingForCh585 ch585;
    FactoryPairingForNearLink nearLink;
    DeviceTestModeFor54 testMode;

    const struct
    {
        const char* name;
        QStringList list;
        int size;
        // Expected first entries, which pin the order of the list without repeating it in full. An
        // empty head matches any list, leaving the size as the check.
        QStringList head;
    } lists[] = {
        {"L15", nordic.extractKXNordicL15Models(), 39, {"KX0", "KX0 MAX", "KX0Air MAX", "KX1"}},
        {"H20", nordic.extractKXNordicH20Models(), 12, {"KX0 MAX MASTER", "KX0Air MAX MASTER V2"}},
        {"LM20", nordic.extractKXNordicLM20Models(), 18, {"KX1S MAX V2", "KX2 MAX V2"}},
        {"CH584 mice", ch584.extractCh584MosueModels(), 1, {"KX7SE"}},
        {"CH584 keyboards", ch584.extractCh584KeyboardModels(), 1, {"T9950L"}},
        {"CH585 keyboards", ch585.extractCh585KeyboardModels(), 3, {"N67", "N67-Old", "Z80"}},
        {"nRF54 mice", ch585.extractNordic54MouseModels(), 51, {"KX0", "KX0 MAX", "KX0 MAX MASTER"}},
        {"NearLink mice", nearLink.extractNearLinkMouseModels(), 1, {"KX7ULTRA NL"}},
        {"test mode chip 17", testMode.extractChipModels({17}), 18, {"KX1S MAX V2"}},
        {"test mode no chips", testMode.extractChipModels({}), 0, {}},
    };
    // The sizes fit together: the nRF54 list has 39 + 12 = 51 entries, the L15 and H20 counts, and
    // chip type 17 alone gives the same 18 as the LM20 list.
    for (const auto& l : lists) {
        QVERIFY2(l.list.size() == l.size, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(l.name)).arg(l.list.join(','))));
        QVERIFY2(l.list.mid(0, l.head.size()) == l.head, l.name);
    }
    QCOMPARE(nordic.extractKXNordicL15Models().last(), QStringLiteral("KXL15MouseNew"));

    // Names must match exactly: lower case or a trailing blank is a miss. A miss gives -1 for a
    // chip type and 0 for a product id, so callers have to test for different values.
    const struct
    {
        const char* name;
        int value;
        int expected;
    } lookups[] = {
        {"L15 mouse pid", nordic.getMsPidFromDeviceName(QStringLiteral("KX3S MAX")), 0x4621},
        {"L15 receiver pid", nordic.getDgPidFromDeviceName(QStringLiteral("KXL15MouseAir")), 0x1410},
        {"H20 chip", nordic.getChipTypeByDeviceName(QStringLiteral("KXH20Mouse")), 3},
        {"unknown chip", nordic.getChipTypeByDeviceName(QStringLiteral("kx3s max")), -1},
        {"unknown pid", nordic.getMsPidFromDeviceName(QStringLiteral("KX3S MAX ")), 0},
        {"N67 chip", ch585.getChipTypeByDeviceName(QStringLiteral("N67")), 8},
        {"CH585 unknown", ch585.getDevicePidFromDeviceName(QStringLiteral("nothing")), 0},
        {"CH585 unknown receiver", ch585.getDgPidFromDeviceName(QStringLiteral("nothing")), 0},
        {"NearLink chip", nearLink.getChipTypeByDeviceName(QStringLiteral("KX7ULTRA NL")), 4},
    };
    for (const auto& l : lookups)
        QVERIFY2(l.value == l.expected, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(l.name)).arg(l.value, 0, 16)));
    // The product ids of every nRF54-class mouse and its receiver.
    const struct
    {
        const char* name;
        int pid;
        // The receiver id is the mouse id with its leading 4 replaced by 1, as in 0x4620 and
        // 0x1420. The three KXL15 names are the exception: they share 0x1410 with KX0, so a
        // receiver id does not always identify one model.
        int wirelessPid;
    } models[] = {
    {"KX0", 0x4610, 0x1410},
    {"KX0 MAX", 0x4620, 0x1420},
    {"KX0Air MAX", 0x46A1, 0x14A1},
    {"KX1", 0x4615, 0x1415},
    {"KX1 MAX", 0x4644, 0x1444},
    {"KX1S V2", 0x466A, 0x146A},
    {"KX2", 0x4622, 0x1422},
    {"KX2 MAX", 0x4623, 0x1423},
    {"KX2 V2", 0x4668, 0x1468},
    {"KX2K MAX", 0x46A4, 0x14A4},
    {"KX2S V2", 0x465D, 0x145D},
    {"KX3", 0x4612, 0x1412},
    {"KX3 PRO V2", 0x46A5, 0x14A5},
    {"KX3 V2", 0x4662, 0x1462},
    {"KX3MAX", 0x4617, 0x1417},
    {"KX3S", 0x4611, 0x1411},
    {"KX3S MAX", 0x4621, 0x1421},
    {"KX3S PRO V2", 0x46A6, 0x14A6},
    {"KX3S V2", 0x4664, 0x1464},
    {"KX3SAir MAX", 0x46A2, 0x14A2},
    {"KX4 V2", 0x465B, 0x145B},
    {"KX6", 0x4651, 0x1451},
    {"KX6 MAX", 0x4652, 0x1452},
    {"KX7", 0x4613, 0x1413},
    {"KX7 PRO V2", 0x46A7, 0x14A7},
    {"KX7 V2", 0x4660, 0x1460},
    {"KX7MAX", 0x4616, 0x1416},
    {"KX7S PRO V2", 0x46A8, 0x14A8},
    {"KX7S V2", 0x4659, 0x1459},
    {"KX8 V2", 0x466C, 0x146C},
    {"KX9", 0x4614, 0x1414},
    {"KX9 PRO V2", 0x46A9, 0x14A9},
    {"KX9 V2", 0x4666, 0x1466},
    {"KX9MAX", 0x4618, 0x1418},
    {"KX9S PRO V2", 0x46AA, 0x14AA},
    {"KX9S V2", 0x4653, 0x1453},
    {"KXL15Mouse", 0x4427, 0x1410},
    {"KXL15MouseAir", 0x46A0, 0x1410},
    {"KXL15MouseNew", 0x4680, 0x1410},
    {"KX0 MAX MASTER", 0x464A, 0x144A},
    {"KX0Air MAX MASTER V2", 0x4647, 0x1447},
    {"KX2Air MAX MASTER V2", 0x4649, 0x1449},
    {"KX3 MAX MASTER V2", 0x466D, 0x146D},
    {"KX3S MAX MASTER", 0x464B, 0x144B},
    {"KX3S MAX MASTER V2", 0x466E, 0x146E},
    {"KX3SAir MAX MASTER V2", 0x4648, 0x1448},
    {"KX7 MAX MASTER V2", 0x4670, 0x1470},
    {"KX7S MAX MASTER V2", 0x4671, 0x1471},
    {"KX9 MAX MASTER V2", 0x4673, 0x1473},
    {"KX9S MAX MASTER V2", 0x4674, 0x1474},
    {"KXH20Mouse", 0x4629, 0x1429},
    {"KX1S MAX V2", 0x4B0A, 0x1B0A},
    {"KX2 MAX V2", 0x4B09, 0x1B09},
    {"KX2S MAX V2", 0x4B04, 0x1B04},
    {"KX3 MAX V2", 0x4B06, 0x1B06},
    {"KX3Air MAX V2", 0x4B0C, 0x1B0C},
    {"KX3S MAX V2", 0x4B07, 0x1B07},
    {"KX3SAir MAX V2", 0x4B0D, 0x1B0D},
    {"KX4 MAX V2", 0x4B03, 0x1B03},
    {"KX7 MAX V2", 0x4B05, 0x1B05},
    {"KX7Air MAX V2", 0x4B0E, 0x1B0E},
    {"KX7S MAX V2", 0x4B02, 0x1B02},
    {"KX7SAir MAX V2", 0x4B0F, 0x1B0F},
    {"KX8 MAX V2", 0x4B0B, 0x1B0B},
    {"KX9 MAX V2", 0x4B08, 0x1B08},
    {"KX9Air MAX V2", 0x4B10, 0x1B10},
    {"KX9S MAX V2", 0x4B01, 0x1B01},
    {"KX9SAir MAX V2", 0x4B11, 0x1B11},
    {"KXLM20Mouse", 0x4B00, 0x1B00},

    };
    // An unknown name yields 0, which no row expects, so a model dropped from the tables is
    // reported by name.
    for (const auto& model : models) {
        const QString name = QString::fromLatin1(model.name);
        QVERIFY2(nordic.getMsPidFromDeviceName(name) == model.pid, model.name);
        QVERIFY2(nordic.getDgPidFromDeviceName(name) == model.wirelessPid, model.name);
    }
    // A miss adds no row.
    QCOMPARE(ch585.extractNordic54MouseModels().size(), 51);
}

// The class has its Q_OBJECT in this .cpp, so the generated moc code is included after it; without
// that the test would not link.
KBAY_TEST_GUILESS_MAIN(tst_FactoryPairing)
#include "tst_FactoryPairing.moc"
