/*
 * Simulates a receiver base station on top of the Nordic-54 mouse: it answers lighting, channel,
 * version, reset and screen commands from state held in memory and pushes notices on demand. A
 * host report enters at handleFamilyCommand, which leaves the mouse prefix to the base class,
 * answers refused commands with status 0 and passes the rest to handleStationCommand; screen
 * commands go on from there to screenAnswer. Outside callers reach the same state through
 * accessors that lock the pump mutex, while the command handlers and the flash save and restore
 * take no lock themselves.
 */
#include "SimStation.h"

#include "SimMemoryFrames.h"
#include "SimScenario.h"

#include <QColor>
#include <QJsonArray>
#include <QMutexLocker>
#include <QThread>

namespace {

constexpr int StationCommandByte = 1;
constexpr int PayloadByte = 2;
// Screen answers carry their data from byte 4, whereas the other station answers built here start
// theirs at byte 1, right behind the status.
constexpr int AnswerByte = 4;
// Where the station keeps the product id of its paired mouse.
constexpr quint32 PairedMousePidAddress = 0x0004;

// Station command bytes.
constexpr quint8 UpdateStrip = 0xC0;
constexpr quint8 GetStripInfo = 0xC1;
constexpr quint8 ChangeStrip = 0xC2;
constexpr quint8 GetCurrent = 0xC3;
constexpr quint8 SingleLedWrite = 0xC4; // also the configuration report of types 5 and 6
constexpr quint8 SingleLedRead = 0xC5;  // also the charge-light write
constexpr quint8 OnOffScreen = 0xC6;
constexpr quint8 OnOffPlain = 0xD0;    // type 4; the LCD transfer on types 5 and 6
constexpr quint8 UpdateLogo = 0xF0;
constexpr quint8 GetLogoInfo = 0xF1;
constexpr quint8 ChangeLogo = 0xF2;
constexpr quint8 GetLogoCurrent = 0xF3;
constexpr quint8 SetChannel = 0xD1;
constexpr quint8 GetChannel = 0xD2;
constexpr quint8 LightTest = 0xA0;
constexpr quint8 VersionPlain = 0xA1;
constexpr quint8 ResetPlain = 0xB2;
constexpr quint8 VersionScreen = 0xB0;
constexpr quint8 PairedMouseSelector = 1;
constexpr quint8 ResetCommon = 0xAD;
// The handlers compare the device type with this value only, so every other type is treated as a
// station with a screen.
constexpr int PlainStationType = 4;

// Notice codes for byte 1 of a status report from the station. 0xB0 is also VersionScreen, but
// that one is a command from the host, so the two do not meet.
constexpr quint8 CafeStatus = 0xB0;
constexpr quint8 CafeMouse = 0xB1;
constexpr quint8 CafeCodeOnly = 0xB3;

// Reads past the end give 0, so a short report is handled as if it were padded with zeros and the
// handlers need no length checks of their own.
quint8 at(const QByteArray& report, int index)
{
    return index < report.size() ? quint8(report.at(index)) : 0;
}

// A full-length report, zero except for the status in byte 0. Callers fill in data behind it;
// answer(0) is the refusal.
QByteArray answer(quint8 status = SimDevice::StatusDone)
{
    QByteArray a(SimDevice::ReportSize, '\0');
    a[0] = char(status);
    return a;
}

} // namespace

SimStation::SimStation(quint16 vendorId, quint16 productId, const QString& serialNumber,
                       quint8 prefix, int deviceType)
    : SimNordic54Mouse(vendorId, productId, serialNumber, prefix)
    , m_deviceType(deviceType)
{
    // Screen code 0x0E writes the same 24 bytes of 0xFF when it clears a slot, so a slot never
    // written and a cleared one look alike.
    for (QByteArray& name : m_screen.names)
        name = QByteArray(24, char(0xFF));
    // A 4-LED gradient of the light strip on every mode: a start and an end colour.
    for (int mode = 1; mode <= 6; ++mode) {
        // The red part is 40 for mode 1 and 240 for mode 6. A seventh mode would give 280, which
        // wraps to 24 in a quint8.
        m_lighting.strip.insert(mode, LightParams{100, 50, quint8(40 * mode), 0x80, 0xFF});
        m_lighting.logo.insert(mode, LightParams{80, 30, 0xFF, quint8(30 * mode), 0x10});
        m_lighting.leds.insert({mode, 0x00}, Led{0xFF, 0x00, 0x00, 90});
        m_lighting.leds.insert({mode, 0x0F}, Led{0x00, 0x00, 0xFF, 90});
    }
}

// On stations other than type 4 these values come back in bytes 1 to 3 of every answer to command
// 0xC4.
void SimStation::setConfiguration(quint8 screen, quint8 network, quint8 battery)
{
    QMutexLocker lock(&pumpMutex());
    m_config[0] = screen;
    m_config[1] = network;
    m_config[2] = battery;
}

// The id has no member of its own. It lives in the mouse map's memory, so whichever write to that
// address comes last decides it.
void SimStation::setPairedMousePid(quint16 pid)
{
    setMemory(PairedMousePidAddress, SimMemoryFrames::le32Bytes(pid));
}

void SimStation::setVersion(quint8 p1, quint8 p2, quint8 p3, quint8 p4)
{
    QMutexLocker lock(&pumpMutex());
    m_version[0] = p1;
    m_version[1] = p2;
    m_version[2] = p3;
    m_version[3] = p4;
}

void SimStation::setChannel(quint8 channel)
{
    QMutexLocker lock(&pumpMutex());
    m_channel = channel;
}

quint8 SimStation::channel() const
{
    QMutexLocker lock(&pumpMutex());
    return m_channel;
}

// Returns a copy taken under the lock. Changing one field means editing the copy and handing it to
// setLighting; the two calls lock separately, so a lighting command handled between them is
// overwritten.
SimStation::Lighting SimStation::lighting() const
{
    QMutexLocker lock(&pumpMutex());
    return m_lighting;
}

void SimStation::setLighting(const Lighting& lighting)
{
    QMutexLocker lock(&pumpMutex());
    m_lighting = lighting;
}

SimStation::Screen SimStation::screen() const
{
    QMutexLocker lock(&pumpMutex());
    return m_screen;
}

void SimStation::setScreen(const Screen& screen)
{
    QMutexLocker lock(&pumpMutex());
    m_screen = screen;
}

int SimStation::resets() const
{
    QMutexLocker lock(&pumpMutex());
    return m_resets;
}

int SimStation::lightTests() const
{
    QMutexLocker lock(&pumpMutex());
    return m_lightTests;
}

// Adds up the per-thread counts that handleStationCommand keeps for command 0xC4 with a zero
// payload byte.
int SimStation::configurationAsks() const
{
    QMutexLocker lock(&pumpMutex());
    int asks = 0;
    for (int fromThread : m_configurationAsks)
        asks += fromThread;
    return asks;
}

// The pointer serves only as a key and is not dereferenced; a thread that has not asked gives 0.
int SimStation::configurationAsksFrom(const QThread* thread) const
{
    QMutexLocker lock(&pumpMutex());
    return m_configurationAsks.value(thread);
}

// The command is still answered, but with status 0 and without any change of state. The prefix
// byte cannot be refused this way, because handleFamilyCommand hands it to the base class before
// it looks at this set.
void SimStation::refuseCommand(quint8 commandByte)
{
    QMutexLocker lock(&pumpMutex());
    m_refused.insert(commandByte);
}

void SimStation::refuseScreenCommand(quint8 code)
{
    QMutexLocker lock(&pumpMutex());
    m_refusedScreen.insert(code);
}

void SimStation::refuseNameRead(int slot)
{
    QMutexLocker lock(&pumpMutex());
    m_refusedNameSlot = slot;
}

// Slot -1 means that no name read is refused: the slot in a report is an unsigned byte and can
// never equal it.
void SimStation::clearRefusals()
{
    QMutexLocker lock(&pumpMutex());
    m_refusedNameSlot = -1;
    m_refused.clear();
    m_refusedScreen.clear();
}

// The product id goes out low byte first: 0x24AE puts 0xAE in byte 13 and 0x24 in byte 14.
void SimStation::pushStationStatus(const MouseStatus& s)
{
    QByteArray report(ReportSize, '\0');
    report[0] = char(StatusReportId);
    report[2] = char(s.dpiLevel);
    report[7] = char(s.batteryState);
    report[8] = char(s.battery);
    report[11] = char(s.rateCode);
    report[12] = char(s.configuration);
    report[13] = char(s.mousePid & 0xFF);
    report[14] = char(s.mousePid >> 8);
    report[18] = char(s.connected ? 0x80 : 0x00);
    pushReport(report);
}

// Byte 1 holds the notice code, which moves the fields one place on from pushStationStatus. The
// connected flag of the status is not sent in this layout.
void SimStation::pushCafeStatus(const MouseStatus& s)
{
    QByteArray report(ReportSize, '\0');
    report[0] = char(StatusReportId);
    report[1] = char(CafeStatus);
    report[3] = char(s.dpiLevel);
    report[8] = char(s.batteryState);
    report[9] = char(s.battery);
    report[12] = char(s.rateCode);
    report[13] = char(s.configuration);
    report[14] = char(s.mousePid & 0xFF);
    report[15] = char(s.mousePid >> 8);
    pushReport(report);
}

// The product id sits in bytes 14 and 15 as in pushCafeStatus; the other status fields stay zero.
void SimStation::pushCafeMouse(quint16 mousePid)
{
    QByteArray report(ReportSize, '\0');
    report[0] = char(StatusReportId);
    report[1] = char(CafeMouse);
    report[14] = char(mousePid & 0xFF);
    report[15] = char(mousePid >> 8);
    pushReport(report);
}

void SimStation::pushCafeCodeOnly()
{
    QByteArray report(ReportSize, '\0');
    report[0] = char(StatusReportId);
    report[1] = char(CafeCodeOnly);
    pushReport(report);
}

// The number takes byte 1, where the café notices have their code. Under the status report id, the
// numbers 0xB0, 0xB1 and 0xB3 therefore cannot be told from those notices by that byte.
void SimStation::pushLightNumber(quint8 reportId, quint8 number)
{
    QByteArray report(ReportSize, '\0');
    report[0] = char(reportId);
    report[1] = char(number);
    pushReport(report);
}

// The prefix is tested first, so a station command whose byte equals the prefix would never reach
// the station's own handling.
bool SimStation::handleFamilyCommand(const QByteArray& report)
{
    const quint8 command = at(report, StationCommandByte);
    if (command == prefix())
        return SimNordic54Mouse::handleFamilyCommand(report);
    if (m_refused.contains(command)) {
        reply(answer(0));
        return true;
    }
    return handleStationCommand(command, report);
}

// Shared by the strip and the nameplate. The mode is echoed in byte 1, and brightness, speed and
// colour follow in bytes 2 to 6, one place lower than in the update command.
QByteArray SimStation::lightReply(const LightParams& p, int mode) const
{
    QByteArray a = answer();
    a[1] = char(mode);
    a[2] = char(p.brightness);
    a[3] = char(p.speed);
    a[4] = char(p.r);
    a[5] = char(p.g);
    a[6] = char(p.b);
    return a;
}

// Returns true once a reply has been sent. It returns false, with nothing sent and no state
// changed, for a command this device type does not have, so each type check has to come before the
// change it guards.
bool SimStation::handleStationCommand(quint8 command, const QByteArray& report)
{
    const bool plain = m_deviceType == PlainStationType;
    const quint8 p0 = at(report, PayloadByte);
    // The update commands carry the mode in byte 2 and these values behind it. Bytes 2 to 7 of 02
    // 64 32 FF 80 00 set mode 2 to brightness 100, speed 50 and colour 255, 128, 0.
    auto params = [&report] {
        return LightParams{at(report, 3), at(report, 4), at(report, 5), at(report, 6),
                           at(report, 7)};
    };
    // Cases that only store a value leave this as it is, and the host gets a bare StatusDone.
    QByteArray a = answer();
    switch (command) {
    case UpdateStrip:
        m_lighting.strip[p0] = params();
        break;
    case UpdateLogo:
        m_lighting.logo[p0] = params();
        break;
    // value() does not add an entry: a mode never set reads as the LightParams defaults,
    // brightness 100, speed 50 and black.
    case GetStripInfo:
        a = lightReply(m_lighting.strip.value(p0), p0);
        break;
    case GetLogoInfo:
        a = lightReply(m_lighting.logo.value(p0), p0);
        break;
    case ChangeStrip:
        m_lighting.stripMode = p0;
        break;
    case ChangeLogo:
        m_lighting.logoMode = p0;
        break;
    case GetCurrent:
        a[1] = char(m_lighting.stripMode);
        a[2] = char(m_lighting.chargeMode);
        a[3] = char(m_lighting.onOff);
        break;
    case GetLogoCurrent:
        a[1] = char(m_lighting.logoMode);
        break;
    case SingleLedRead: {
        // The charge-light write shares this byte: a 0 or 1 with nothing behind
        // it sets the charge light; the light modes are numbered from 1 and the
        // single-LED read names LED 0 or 15.
        const quint8 led = at(report, 3);
        if (p0 <= 1 && led == 0)
            m_lighting.chargeMode = p0;
        // A mode and LED pair that was never stored reads as four zeros.
        const Led value = m_lighting.leds.value({p0, led});
        a[1] = char(value.r);
        a[2] = char(value.g);
        a[3] = char(value.b);
        a[4] = char(value.brightness);
        break;
    }
    case SingleLedWrite:
        // Here the configuration goes into the reply whether the command asks for the report or
        // writes an LED; a payload byte other than 0 goes on to the write below. On type 4 there
        // is no report, and 0 is taken as a mode like any other.
        if (!plain) {
            a[1] = char(m_config[0]);
            a[2] = char(m_config[1]);
            a[3] = char(m_config[2]);
            if (p0 == 0) {
                // The report is asked on the sender's thread.
                ++m_configurationAsks[QThread::currentThread()];
                break; // the configuration report asks with a single zero byte
            }
        }
        // The key is mode and LED number. Bytes 2 to 7 of 02 0F 00 00 FF 5A store blue at
        // brightness 90 for LED 15 of mode 2, which 0xC5 reads back under the same pair.
        m_lighting.leds[{p0, at(report, 3)}] =
            Led{at(report, 4), at(report, 5), at(report, 6), at(report, 7)};
        break;
    case OnOffScreen:
        if (plain)
            return false;
        m_lighting.onOff = p0;
        break;
    case OnOffPlain:
        if (plain) {
            m_lighting.onOff = p0;
            break;
        }
        {
            bool ok = true;
            // A refused or unknown screen code still gets a reply, since screenAnswer then returns
            // an answer with status 0.
            a = screenAnswer(report, &ok);
        }
        break;
    case SetChannel:
        m_channel = p0;
        break;
    case GetChannel:
        a[1] = char(m_channel);
        break;
    case LightTest:
        if (p0 != 0x82)
            return false;
        ++m_lightTests;
        break;
    case VersionPlain:
    case VersionScreen:
        // Each version byte belongs to one kind of station: 0xA1 on type 5 compares true with
        // false and is turned down, while 0xB0 on type 5 compares false with false and goes on.
        if ((command == VersionPlain) != plain)
            return false;
        // The screen station's version command is the receiver version query:
        // selector 1 asks for the paired mouse behind it, in the receiver's
        // layout; selector 0 for the station's own version parts.
        if (p0 == PairedMouseSelector) {
            a = versionReply(Query::Receiver, p0);
            break;
        }
        for (int i = 0; i < 4; ++i)
            a[1 + i] = char(m_version[i]);
        break;
    // Both reset bytes are accepted on every device type and only counted for resets(); lighting,
    // screen and memory keep their values.
    case ResetPlain:
    case ResetCommon:
        ++m_resets;
        break;
    default:
        return false;
    }
    reply(a);
    return true;
}

// Byte 2 is the length, which is not checked, byte 3 the code, and the arguments start at byte 4.
// The caller sends whatever is returned, so a refusal has to be a complete answer with status 0
// and not an empty array.
QByteArray SimStation::screenAnswer(const QByteArray& report, bool* ok)
{
    // The screen command sits behind the two header bytes: length, code, arguments.
    const int base = PayloadByte;
    const quint8 code = at(report, base + 1);
    auto arg = [&report, base](int i) { return at(report, base + 2 + i); };
    QByteArray a = answer();
    // Refusals are tested before the switch, so a refused command changes nothing. Code 0x0C can
    // also be refused for a single slot, leaving the other names readable.
    if (m_refusedScreen.contains(code) || (code == 0x0C && arg(0) == m_refusedNameSlot)) {
        *ok = false;
        return answer(0);
    }
    switch (code) {
    case 0x03:
        m_screen.interval = arg(0);
        break;
    case 0x05:
        m_screen.testMode = true;
        break;
    case 0x06:
        m_screen.brightness = arg(0);
        break;
    case 0x18:
        a[AnswerByte] = char(m_screen.brightness);
        break;
    case 0x08:
        m_screen.background = arg(0);
        break;
    case 0x10:
        a[AnswerByte] = char(m_screen.background);
        break;
    // The order ends at the first 0xFF or after 16 entries. Arguments 02 03 01 FF set shown to 2
    // and the order to slots 3 and 1.
    case 0x09:
        m_screen.shown = arg(0);
        m_screen.order.clear();
        for (int i = 0; i < 16 && arg(1 + i) != 0xFF; ++i)
            m_screen.order.append(arg(1 + i));
        break;
    case 0x0A:
        // fill() with a size also resizes, so the answer shrinks to 21 bytes of 0xFF. The first
        // four bytes are then set again, the order is written over the filler, and zeros bring the
        // report back to full length. Places left at 0xFF mark the end of the order, as in code
        // 0x09.
        a.fill(char(0xFF), AnswerByte + 1 + 16);
        a[0] = char(StatusDone);
        a[1] = a[2] = a[3] = 0;
        a[AnswerByte] = char(m_screen.shown);
        for (int i = 0; i < m_screen.order.size() && i < 16; ++i)
            a[AnswerByte + 1 + i] = char(m_screen.order.at(i));
        a.append(QByteArray(ReportSize - a.size(), '\0'));
        break;
    // The slot is argument 0 and the name the 24 bytes from byte 5 on. A slot of 8 or more is
    // acknowledged with StatusDone but stores nothing; the check keeps the index inside the array.
    case 0x0B:
        if (arg(0) < 8)
            m_screen.names[arg(0)] = report.mid(base + 3, 24);
        break;
    // Only the first 16 of the 24 stored bytes are returned. Replacing 16 bytes with 16 keeps the
    // report at its full length.
    case 0x0C:
        if (arg(0) < 8)
            a.replace(AnswerByte, 16, m_screen.names[arg(0)].left(16));
        break;
    case 0x0E:
        if (arg(0) < 8)
            m_screen.names[arg(0)] = QByteArray(24, char(0xFF));
        break;
    case 0x19:
        m_screen.replacement = arg(0) == 1;
        break;
    // Eight times of two bytes each, low byte first, fill bytes 4 to 19.
    case 0x1B:
        for (int i = 0; i < 8; ++i) {
            a[AnswerByte + 2 * i] = char(m_screen.times[size_t(i)] & 0xFF);
            a[AnswerByte + 2 * i + 1] = char(m_screen.times[size_t(i)] >> 8);
        }
        break;
    // The time comes low byte first: arguments 02 2C 01 set slot 2 to 0x012C, which is 300.
    case 0x1A:
        if (arg(0) < 8)
            m_screen.times[arg(0)] = quint16(arg(1) | (arg(2) << 8));
        break;
    case 0x11:
        m_screen.updateMode = arg(0) == 1;
        break;
    case 0x13:
        m_screen.updateMode = false;
        break;
    case 0x14:
        a[AnswerByte] = char(m_screen.versionMinor);
        a[AnswerByte + 1] = char(m_screen.versionMajor);
        break;
    case 0x17:
        a[AnswerByte] = char(m_screen.bootFlag);
        break;
    default:
        *ok = false;
        return answer(0);
    }
    return a;
}

// Builds the station with its defaults and then applies the keys that are present. Memory blocks
// go in before "mousePid", so the paired mouse's id wins over a block that covers the same
// address.
std::shared_ptr<SimDevice> SimStation::fromScenario(const QJsonObject& description)
{
    auto station = std::make_shared<SimStation>(
        quint16(SimScenario::number(description.value("vid"), 0x24AE)),
        quint16(SimScenario::number(description.value("pid"))),
        description.value("serial").toString(),
        quint8(SimScenario::number(description.value("prefix"), 0xFF)),
        int(SimScenario::number(description.value("deviceType"), 5)));
    for (const QJsonValue& value : description.value("memory").toArray()) {
        const QJsonObject block = value.toObject();
        station->setMemory(SimScenario::number(block.value("address")),
                           QByteArray::fromHex(block.value("hex").toString().toLatin1()));
    }
    // The list counts only with exactly three entries; any other length leaves the defaults in
    // place. The version below needs exactly four.
    const QJsonArray config = description.value("config").toArray();
    if (config.size() == 3)
        station->setConfiguration(quint8(config.at(0).toInt()), quint8(config.at(1).toInt()),
                                  quint8(config.at(2).toInt()));
    const QJsonArray version = description.value("version").toArray();
    if (version.size() == 4)
        station->setVersion(quint8(version.at(0).toInt()), quint8(version.at(1).toInt()),
                            quint8(version.at(2).toInt()), quint8(version.at(3).toInt()));
    station->setChannel(quint8(SimScenario::number(description.value("channel"))));
    if (description.contains("mousePid"))
        station->setPairedMousePid(quint16(SimScenario::number(description.value("mousePid"))));
    const QJsonObject light = description.value("lighting").toObject();
    if (!light.isEmpty()) {
        // Starting from the current lighting lets each absent key keep its default. The strip mode
        // has to be settled before the colour, because the colour is stored under that mode.
        Lighting lighting = station->lighting();
        lighting.stripMode = quint8(light.value("strip").toInt(lighting.stripMode));
        lighting.logoMode = quint8(light.value("logo").toInt(lighting.logoMode));
        lighting.onOff = quint8(light.value("onOff").toInt(lighting.onOff));
        lighting.chargeMode = quint8(light.value("charge").toInt(lighting.chargeMode));
        const QColor colour(light.value("colour").toString());
        // A missing or unreadable colour gives an invalid QColor and leaves the stored colours
        // alone. A valid one changes only red, green and blue, so brightness and speed stay.
        if (colour.isValid()) {
            LightParams& p = lighting.strip[lighting.stripMode];
            p.r = quint8(colour.red());
            p.g = quint8(colour.green());
            p.b = quint8(colour.blue());
            // A gradient station (U5 PLUS, U6 PLUS) shows the strip's mode in the
            // colours of its first and last LED: both take the colour.
            for (quint8 led : {quint8(0x00), quint8(0x0F)}) {
                Led& shown = lighting.leds[{lighting.stripMode, led}];
                shown.r = quint8(colour.red());
                shown.g = quint8(colour.green());
                shown.b = quint8(colour.blue());
            }
        }
        station->setLighting(lighting);
    }
    const QJsonArray names = description.value("screenNames").toArray();
    if (!names.isEmpty()) {
        Screen screen = station->screen();
        for (int i = 0; i < names.size() && i < 8; ++i) {
            // The cut to 24 counts UTF-8 bytes, not characters. Shorter names are filled with
            // zeros, which keeps them distinct from an empty slot's 0xFF.
            QByteArray name = names.at(i).toString().toUtf8().left(24);
            name.append(QByteArray(24 - name.size(), '\0'));
            screen.names[size_t(i)] = name;
            screen.order.append(quint8(i));
        }
        // Three names give the order 0, 1, 2 and a shown value of 3.
        screen.shown = quint8(screen.order.size());
        station->setScreen(screen);
    }
    return station;
}

void SimStation::registerScenarioFamily()
{
    SimScenario::registerFamily(QStringLiteral("station"), &SimStation::fromScenario);
}

namespace {
// Writes each mode as a decimal key with ten hex digits for brightness, speed, red, green and
// blue. The constructor's strip mode 1 becomes "64322880ff". readStationLightTable expects the
// same order.
QJsonObject stationLightTable(const QMap<int, SimStation::LightParams>& table)
{
    QJsonObject json;
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        const SimStation::LightParams& p = it.value();
        json.insert(QString::number(it.key()), QString::fromLatin1(SimMemoryFrames::raw({int(p.brightness), int(p.speed),
                                                                            int(p.r), int(p.g), int(p.b)}).toHex()));
    }
    return json;
}

// Entries are inserted as they are read, so a failure can leave the table partly filled; callers
// should pass one they can throw away. An empty object is valid and adds nothing.
bool readStationLightTable(const QJsonValue& value, QMap<int, SimStation::LightParams>* table)
{
    if (!value.isObject())
        return false;
    const QJsonObject json = value.toObject();
    for (auto it = json.constBegin(); it != json.constEnd(); ++it) {
        bool ok = false;
        const int mode = it.key().toInt(&ok);
        const QByteArray b = QByteArray::fromHex(it.value().toString().toLatin1());
        if (!ok || b.size() != 5)
            return false;
        table->insert(mode, SimStation::LightParams{quint8(b[0]), quint8(b[1]), quint8(b[2]), quint8(b[3]), quint8(b[4])});
    }
    return true;
}
} // namespace

// Adds to the object the base class has already filled. Channel, configuration, version parts,
// counters and refusals are not written, nor are the screen's boot flag, update mode, replacement
// and test mode.
void SimStation::saveFlashLocked(QJsonObject& state) const
{
    SimNordic54Mouse::saveFlashLocked(state);
    QJsonObject leds;
    for (auto it = m_lighting.leds.constBegin(); it != m_lighting.leds.constEnd(); ++it) {
        const Led& led = it.value();
        // LED 15 of mode 2 gets the key "2:15". Brightness is the last of the four bytes here, but
        // the first in the light tables.
        leds.insert(QStringLiteral("%1:%2").arg(it.key().first).arg(it.key().second),
                    QString::fromLatin1(SimMemoryFrames::raw({int(led.r), int(led.g), int(led.b), int(led.brightness)}).toHex()));
    }
    state.insert(QStringLiteral("lighting"), QJsonObject{
        {QStringLiteral("modes"), QString::fromLatin1(SimMemoryFrames::raw({int(m_lighting.stripMode), int(m_lighting.chargeMode),
                                                                  int(m_lighting.onOff), int(m_lighting.logoMode)}).toHex())},
        {QStringLiteral("strip"), stationLightTable(m_lighting.strip)},
        {QStringLiteral("logo"), stationLightTable(m_lighting.logo)},
        {QStringLiteral("leds"), leds},
    });
    QJsonArray names;
    QJsonArray times;
    for (size_t i = 0; i < m_screen.names.size(); ++i) {
        names.append(flashBytes(m_screen.names[i]));
        times.append(int(m_screen.times[i]));
    }
    QByteArray order;
    for (quint8 slot : m_screen.order)
        order.append(char(slot));
    state.insert(QStringLiteral("screen"), QJsonObject{
        {QStringLiteral("names"), names},
        {QStringLiteral("times"), times},
        {QStringLiteral("order"), flashBytes(order)},
        {QStringLiteral("shown"), int(m_screen.shown)},
        {QStringLiteral("background"), int(m_screen.background)},
        {QStringLiteral("brightness"), int(m_screen.brightness)},
        {QStringLiteral("interval"), int(m_screen.interval)},
    });
}

// Everything is read into local copies first, and the members change only after the base class has
// accepted the state too. A false return therefore leaves the station's lighting and screen as
// they were.
bool SimStation::restoreFlashLocked(const QJsonObject& state)
{
    const QJsonObject light = state.value(QStringLiteral("lighting")).toObject();
    const QJsonObject screen = state.value(QStringLiteral("screen")).toObject();
    // Starts with empty tables, so modes and LEDs that the saved state does not name are gone
    // after a restore.
    Lighting lighting;
    const QByteArray modes = QByteArray::fromHex(light.value(QStringLiteral("modes")).toString().toLatin1());
    if (modes.size() != 4 || !readStationLightTable(light.value(QStringLiteral("strip")), &lighting.strip)
        || !readStationLightTable(light.value(QStringLiteral("logo")), &lighting.logo))
        return false;
    lighting.stripMode = quint8(modes[0]);
    lighting.chargeMode = quint8(modes[1]);
    lighting.onOff = quint8(modes[2]);
    lighting.logoMode = quint8(modes[3]);
    const QJsonObject leds = light.value(QStringLiteral("leds")).toObject();
    for (auto it = leds.constBegin(); it != leds.constEnd(); ++it) {
        const QStringList key = it.key().split(QLatin1Char(':'));
        const QByteArray b = QByteArray::fromHex(it.value().toString().toLatin1());
        if (key.size() != 2 || b.size() != 4)
            return false;
        lighting.leds.insert({key.at(0).toInt(), key.at(1).toInt()}, Led{quint8(b[0]), quint8(b[1]), quint8(b[2]), quint8(b[3])});
    }
    // Starts from the current screen instead of a fresh one, so the fields that are not saved,
    // such as the boot flag and the screen's version, keep their present values.
    Screen kept = m_screen;
    const QJsonArray names = screen.value(QStringLiteral("names")).toArray();
    const QJsonArray times = screen.value(QStringLiteral("times")).toArray();
    QByteArray order;
    if (names.size() != int(kept.names.size()) || times.size() != int(kept.times.size())
        || !readFlashBytes(screen.value(QStringLiteral("order")), -1, &order))
        return false;
    for (size_t i = 0; i < kept.names.size(); ++i) {
        // No name may exceed the 24 bytes of a slot; a longer one rejects the whole state.
        if (!readFlashBytes(names.at(int(i)), -1, &kept.names[i]) || kept.names[i].size() > 24)
            return false;
        kept.times[i] = quint16(times.at(int(i)).toInt());
    }
    kept.order.clear();
    for (char slot : order)
        kept.order.append(quint8(slot));
    kept.shown = quint8(screen.value(QStringLiteral("shown")).toInt());
    kept.background = quint8(screen.value(QStringLiteral("background")).toInt());
    kept.brightness = quint8(screen.value(QStringLiteral("brightness")).toInt());
    kept.interval = quint8(screen.value(QStringLiteral("interval")).toInt());
    // Comes after all the checks above, so the base class is not restored from a state whose
    // station part is unusable, and before the two assignments, so its own refusal leaves them
    // undone.
    if (!SimNordic54Mouse::restoreFlashLocked(state))
        return false;
    m_lighting = lighting;
    m_screen = kept;
    return true;
}
