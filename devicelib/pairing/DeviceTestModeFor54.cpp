#include "DeviceTestModeFor54.h"

#include "BaseProtocol.h"
#include "PairingPrivate.h"
#include "ProtocolConstants.h"
#include "UHid.h"

#include <QDebug>

#include <algorithm>
#include <cstring>

using namespace PairingPrivate;
using namespace ProtocolConstants;

namespace {

constexpr int TestFrameLength = 3;
constexpr int FccFrameLength = 4;
constexpr int MouseTestFrameLength = 6;
constexpr int EepromReadLength = 5;
constexpr int EepromWriteLength = 11;
constexpr unsigned char WirelessByte = 0x05;
constexpr unsigned char WiredByte = 0xFF;

// EEPROM words of the receiver's boot-loader product id.
constexpr unsigned char BootloadPidAddresses[] = {0x1C, 0x3C, 0x40};

// The erased pairing record: every flag word FF FF FF FF, every address word
// the receiver's default address.
constexpr unsigned int ReceiverFlagWords[] = {0x08, 0x24, 0x2C};
constexpr unsigned int ReceiverAddressWords[] = {0x20, 0x28, 0x30};
constexpr quint32 DefaultReceiverAddress = 0xFDEDB311;

} // namespace

DeviceTestModeFor54::DeviceTestModeFor54(QObject* parent)
    : FactoryPairingFor54(parent), m_modelTable(DeviceInfoManager::getDeviceInfoTable(MainLine))
{
}

DeviceTestModeFor54::~DeviceTestModeFor54()
{
    m_modelTable.clear();
}

bool DeviceTestModeFor54::openDevice(QMap<QString, QVariant> map)
{
    const int vid = map.value(QStringLiteral("Vid")).toInt();
    const int pid = map.value(QStringLiteral("Pid")).toInt();
    const int iface = map.value(QStringLiteral("Iface")).toInt();
    const int usage = map.value(QStringLiteral("Usage")).toInt();
    m_isWireless = map.value(QStringLiteral("ConnectType")).toString() == QLatin1String("wireless");
    qDebug() << "无线? " << (m_isWireless ? "true" : "false");

    replaceConnection(map);
    const QVariantList found = hasZeroId({vid, pid})
        ? QVariantList()
        : m_passage->getDeviceList(quint16(vid), quint16(pid), iface, quint16(usage));
    if (found.size() != 1) {
        post(QStringLiteral("[错误] 未检测到设备"));
        return false;
    }
    const bool opened = m_passage->openDevicePath(
        found.first().toMap().value(QStringLiteral("path")).toString());
    post(opened ? QStringLiteral("[信息] 设备打开成功") : QStringLiteral("[错误] 设备访问失败"));
    return opened;
}

bool DeviceTestModeFor54::exchangeFrame(std::initializer_list<unsigned char> frame, int length,
                                        unsigned char* reply)
{
    unsigned char localReply[BaseProtocol::BufferSize] = {};
    unsigned char* answer = reply ? reply : localReply;
    std::memset(answer, 0, BaseProtocol::BufferSize);
    if (!m_protocol)
        return false;
    unsigned char command[BaseProtocol::FrameSize] = {};
    std::copy(frame.begin(), frame.end(), command);
    m_protocol->sendAndReceive(answer, command, uint8_t(length), true);
    return answer[ReplyStatusByte] == StatusDone;
}

void DeviceTestModeFor54::runTestCommand(std::initializer_list<unsigned char> frame, int length,
                                         const char* start, const char* success,
                                         const char* failure)
{
    post(QString::fromUtf8(start));
    post(QString::fromUtf8(exchangeFrame(frame, length) ? success : failure));
}

void DeviceTestModeFor54::enterMouseBootload()
{
    runTestCommand({0x06, 0xFF, 0xA8}, TestFrameLength, "\n[信息] 鼠标-执行进入bootload",
                   "[信息] 鼠标-执行进入bootload成功\n", "[错误] 鼠标-执行进入bootload失败\n");
}

void DeviceTestModeFor54::enterDongleBootload()
{
    runTestCommand({0xBA, 0xB1, 0x00}, TestFrameLength, "\n[信息] 接收器-执行进入bootload",
                   "[信息] 接收器-执行进入bootload成功\n",
                   "[错误] 接收器-执行进入bootload失败\n");
}

void DeviceTestModeFor54::enterNXPBootload()
{
    runTestCommand({0x06, 0xB1, 0x00}, TestFrameLength, "\n[信息] 接收器NXP-执行进入bootload",
                   "[信息] 接收器NXP-执行进入bootload成功\n",
                   "[错误] 接收器NXP-执行进入bootload失败\n");
}

void DeviceTestModeFor54::writeWorkModelBreakTest()
{
    runTestCommand({0x06, 0xA2, 0x8E}, TestFrameLength, "\n[信息] 接收器-退出测试模式",
                   "[信息] 接收器-执行退出测试模式成功\n", "[错误] 接收器-执行退出测试模式失败\n");
}

void DeviceTestModeFor54::writeWorkModeRF()
{
    runTestCommand({0x06, 0xA2, 0x83}, TestFrameLength, "\n[信息] 接收器-发射RF数据测试",
                   "[信息] 接收器-执行发射RF数据测试成功\n",
                   "[错误] 接收器-执行发射RF数据测试失败\n");
}

void DeviceTestModeFor54::writeWorkModeSingle()
{
    runTestCommand({0x06, 0xA2, 0x81}, TestFrameLength, "\n[信息] 接收器-测试单载波",
                   "[信息] 接收器-设定测试单载波成功\n", "[错误] 接收器-设定测试单载波失败\n");
}

void DeviceTestModeFor54::writeWorkModelLF()
{
    runTestCommand({0x06, 0xA2, 0x84}, TestFrameLength, "\n[信息] 接收器-低频道测试",
                   "[信息] 接收器-进入低频道测试成功\n", "[错误] 接收器-进入低频道测试失败\n");
}

void DeviceTestModeFor54::writeWorkModelIF()
{
    runTestCommand({0x06, 0xA2, 0x85}, TestFrameLength, "\n[信息] 接收器-中频道测试",
                   "[信息] 接收器-进入中频道测试成功\n", "[错误] 接收器-进入中频道测试失败\n");
}

void DeviceTestModeFor54::writeWorkModelHF()
{
    runTestCommand({0x06, 0xA2, 0x86}, TestFrameLength, "\n[信息] 接收器-高频道测试",
                   "[信息] 接收器-进入高频道测试成功\n", "[错误] 接收器-进入高频道测试失败\n");
}

void DeviceTestModeFor54::writeWorkModelIntervalAdd()
{
    runTestCommand({0x06, 0xA2, 0x87}, TestFrameLength,
                   "\n[信息] 接收器-间隔加RF频道从0->82->0循环",
                   "[信息] 接收器-设定间隔加RF频道从0->82->0循环成功\n",
                   "[错误] 接收器-设定间隔加RF频道从0->82->0循环失败\n");
}

void DeviceTestModeFor54::writeWorkModelIntervalReduce()
{
    runTestCommand({0x06, 0xA2, 0x88}, TestFrameLength,
                   "\n[信息] 接收器-间隔加RF频道从82->0->82循环",
                   "[信息] 接收器-设定间隔加RF频道从82->0->82循环成功\n",
                   "[错误] 接收器-设定间隔加RF频道从82->0->82循环失败\n");
}

void DeviceTestModeFor54::writeWorkModelIntervalStop()
{
    runTestCommand({0x06, 0xA2, 0x89}, TestFrameLength, "\n[信息] 接收器-停止间隔加/减 RF",
                   "[信息] 接收器-停止间隔加/减 RF成功\n", "[错误] 接收器-停止间隔加/减 RF失败\n");
}

void DeviceTestModeFor54::writeWorkModelOutputReduce12dbm()
{
    runTestCommand({0x06, 0xA2, 0x8D}, TestFrameLength, "\n[信息] 接收器-设定输出功率-12DBM",
                   "[信息] 接收器-设定输出功率-12DBM成功\n",
                   "[错误] 接收器-设定输出功率-12DBM失败\n");
}

void DeviceTestModeFor54::writeWorkModelOutputReduce6dbm()
{
    runTestCommand({0x06, 0xA2, 0x8C}, TestFrameLength, "\n[信息] 接收器-设定输出功率-6DBM",
                   "[信息] 接收器-执行设定输出功率-6DBM成功\n",
                   "[错误] 接收器-执行设定输出功率-6DBM失败\n");
}

void DeviceTestModeFor54::writeWorkModelOutput()
{
    runTestCommand({0x06, 0xA2, 0x8B}, TestFrameLength, "\n[信息] 接收器-设定输出功率0DBM",
                   "[信息] 接收器-设定输出功率0DBM成功\n", "[错误] 接收器-设定输出功率0DBM失败\n");
}

void DeviceTestModeFor54::writeWorkModelOutputAdd5dbm()
{
    runTestCommand({0x06, 0xA2, 0x8A}, TestFrameLength, "\n[信息] 接收器-设定输出功率+5DBM",
                   "[信息] 接收器-设定输出功率+5DBM成功\n", "[错误] 接收器-设定输出功率+5DBM失败\n");
}

void DeviceTestModeFor54::writeWorkModel1Mbps()
{
    runTestCommand({0x06, 0xA2, 0x93}, TestFrameLength, "\n[信息] 接收器-切换到1MBPS",
                   "[信息] 接收器-切换到1MBPS成功\n", "[错误] 接收器-进切换到1MBPS失败\n");
}

void DeviceTestModeFor54::writeWorkModel2Mbps()
{
    runTestCommand({0x06, 0xA2, 0x92}, TestFrameLength, "\n[信息] 接收器-切换到2MBPS",
                   "[信息] 接收器-切换到2MBPS成功\n", "[错误] 接收器-切换到2MBPS失败\n");
}

void DeviceTestModeFor54::testEntryMTPMode()
{
    runTestCommand({0x06, 0xA0, 0x85}, TestFrameLength, "\n[信息] 接收器-进入MTP模式",
                   "[信息] 接收器-进入MTP模式成功\n", "[错误] 接收器-进入MTP模式失败\n");
}

void DeviceTestModeFor54::enterFCC()
{
    const unsigned char link = m_isWireless ? WirelessByte : WiredByte;
    runTestCommand({0x06, link, 0xA1, 0x04}, FccFrameLength, "\n[信息] 执行进入FCC",
                   "[信息] 执行进入FCC成功", "[错误] 执行进入FCC失败");
}

void DeviceTestModeFor54::enterMouseTest(int a, int b, char c, int)
{
    const unsigned char link = m_isWireless ? WirelessByte : WiredByte;
    runTestCommand({0x06, link, 0xD1, static_cast<unsigned char>(a),
                    static_cast<unsigned char>(b), static_cast<unsigned char>(c)},
                   MouseTestFrameLength, "\n[信息] 进入测试模式", "[信息] 执行进入测试模式成功",
                   "[错误] 执行进入测试模式失败");
}

void DeviceTestModeFor54::testReadCmdWithBootloadPid(unsigned char address, unsigned char)
{
    post(QStringLiteral("\n[信息] 接收器-读取BOOTLOAD PID"));
    unsigned char reply[BaseProtocol::BufferSize] = {};
    const bool done = exchangeFrame({0x06, 0xA3, 0xA4, 0x04, address}, EepromReadLength, reply);
    for (int i = 0; i < 10; ++i)
        qDebug().noquote() << "pbuf[" + QString::number(i) + "] " << "0x" + QString::number(reply[i], 16);
    if (!done) {
        post(QStringLiteral("[错误] 测试读取EEPROM命令发送失败"));
        return;
    }
    post(QStringLiteral("[信息] 读取成功,addr:0x") + QString::number(address, 16)
         + QStringLiteral(" 测试读取EEPROM命令:0x") + QString::number(reply[5], 16)
         + QStringLiteral(" 0x") + QString::number(reply[4], 16));
}

void DeviceTestModeFor54::testWriteCmdWithBootloadPid(unsigned char p1, unsigned char p2,
                                                      unsigned char p3, unsigned char p4)
{
    post(QStringLiteral("\n[信息] 接收器-写入BOOTLOAD PID"));
    const bool done = exchangeFrame({0x06, 0xA3, 0xA5, 0x04, p1, p2, 0x00, 0x00, p3, p4, 0x00},
                                    EepromWriteLength);
    post(done ? QStringLiteral("[信息] 测试写入EEPROM命令成功\n")
              : QStringLiteral("[错误] 测试写入EEPROM命令失败\n"));
}

void DeviceTestModeFor54::testReadCmd1()
{
    for (const unsigned char address : BootloadPidAddresses)
        testReadCmdWithBootloadPid(address, 0);
}

void DeviceTestModeFor54::testWriteCmd1()
{
    for (const unsigned char address : BootloadPidAddresses)
        testWriteCmdWithBootloadPid(address, 0x00, 0x03, 0x30);
}

void DeviceTestModeFor54::testWriteCmd2()
{
    for (const unsigned char address : BootloadPidAddresses)
        testWriteCmdWithBootloadPid(address, 0x00, 0x02, 0x30);
}

void DeviceTestModeFor54::clearDongleRFAddr()
{
    post(QStringLiteral("\n[信息] 接收器-执行擦除RF地址信息"));
    post(QStringLiteral("\n[信息] 接收器-执行进入MTP模式"));
    // Only the exchange counts here: the receiver's status byte is not examined.
    unsigned char command[BaseProtocol::FrameSize] = {0x06, 0xA0, 0x85};
    unsigned char reply[BaseProtocol::BufferSize] = {};
    if (!m_protocol || !m_protocol->sendAndReceive(reply, command, TestFrameLength, true)) {
        post(QStringLiteral("[错误] 接收器进入MTP模式失败\n"));
        return;
    }
    post(QStringLiteral("[信息] 接收器进入MTP模式成功"));
    post(QStringLiteral("[信息] 接收器-执行将对码标志设置为 0xffffffff"));
    for (const unsigned int address : ReceiverFlagWords) {
        if (!writeDongleMemory(address, {0xFF, 0xFF, 0xFF, 0xFF})) {
            post(QStringLiteral("[错误] 接收器将对码标志设置为 0xffffffff 失败\n"));
            return;
        }
    }
    post(QStringLiteral("[信息] 接收器将对码标志设置为 0xffffffff 成功"));
    for (const unsigned int address : ReceiverAddressWords) {
        if (!writeDongleMemory(address, littleEndian(DefaultReceiverAddress))) {
            post(QStringLiteral("[错误] 接收器将将对码地址置为0xFDEDB311 失败\n"));
            return;
        }
    }
    post(QStringLiteral("[信息] 接收器将将对码地址置为0xFDEDB311 成功\n"));
}

QStringList DeviceTestModeFor54::extractChipModels(QVector<int> chipTypes)
{
    return modelNames(m_modelTable, [&chipTypes](const QString& name,
                                                 const DeviceModelRecord& record) {
        return chipTypes.contains(int(record.chipType)) && name.contains(QLatin1String("KX"));
    });
}
