/*
 * Plays the device end of a framed screen upload. acceptsWrite decides whether a write succeeds,
 * and handleOutputReport checks each frame it is given, moves the picture or firmware state on and
 * acknowledges the frame if it was good. Image chunks count only after a valid picture header,
 * which m_receiving keeps track of. The setters and getters lock pumpMutex, while the two
 * protected handlers touch the same fields without locking, so their caller must hold it.
 */
#include "SimScreenController.h"

#include "SimScenario.h"

#include <QMutexLocker>

namespace {

constexpr int FrameStart = 1;
constexpr int LengthByte = 4;
constexpr int ScreenCommandByte = 6;
constexpr int ParameterByte = 7;
constexpr quint8 PictureHeader = 0x00;
constexpr quint8 ImageData = 0x01;
constexpr quint8 FirmwareData = 0x12;
constexpr int FrameBytes = 512;

} // namespace

SimScreenController::SimScreenController(quint16 vendorId, quint16 productId,
                                         const QString& serialNumber, int interfaceNumber)
    : SimDevice(vendorId, productId, serialNumber)
    , m_interface(interfaceNumber)
{
    setManufacturer(QStringLiteral("WCH"));
    // Unnumbered 511-byte reports: the host writes 512 bytes, report id 0 first.
    SimCollection collection = vendorCollection(0x01, {0}, {0});
    collection.inputBytes = FrameBytes - 1;
    collection.outputBytes = FrameBytes - 1;
    addInterface(interfaceNumber, QList<SimCollection>{collection});
}

QByteArray SimScreenController::path() const
{
    return commandPath();
}

void SimScreenController::staySilentOn(const QList<int>& frames)
{
    QMutexLocker lock(&pumpMutex());
    m_silentFrames = frames;
}

void SimScreenController::staySilent(bool always)
{
    QMutexLocker lock(&pumpMutex());
    m_alwaysSilent = always;
}

void SimScreenController::failWritesOn(const QList<int>& frames)
{
    QMutexLocker lock(&pumpMutex());
    m_failedWrites = frames;
}

void SimScreenController::vanishAfter(int frame)
{
    QMutexLocker lock(&pumpMutex());
    m_vanishAfter = frame;
}

int SimScreenController::frames() const
{
    QMutexLocker lock(&pumpMutex());
    return m_frames;
}

int SimScreenController::badFrames() const
{
    QMutexLocker lock(&pumpMutex());
    return m_badFrames;
}

QList<SimScreenController::Header> SimScreenController::headers() const
{
    QMutexLocker lock(&pumpMutex());
    return m_headers;
}

QList<SimScreenController::Picture> SimScreenController::pictures() const
{
    QMutexLocker lock(&pumpMutex());
    return m_pictures;
}

QByteArray SimScreenController::firmware() const
{
    QMutexLocker lock(&pumpMutex());
    return m_firmware;
}

QList<QByteArray> SimScreenController::frameLog() const
{
    QMutexLocker lock(&pumpMutex());
    return m_log;
}

void SimScreenController::clear()
{
    QMutexLocker lock(&pumpMutex());
    // The counters restart but the scripted failures stay, so failWritesOn({2}) applies again to
    // the second write after a clear. m_current can keep old data, because chunks are taken only
    // once a header has replaced it.
    m_frames = m_writes = m_badFrames = m_expectedChunk = 0;
    m_headers.clear();
    m_pictures.clear();
    m_firmware.clear();
    m_log.clear();
    m_receiving = false;
}

bool SimScreenController::acceptsWrite(int, const QByteArray&)
{
    // A refused attempt is counted too, so a repeat has the next number: with failWritesOn({3}),
    // write 3 fails and its repeat, write 4, passes.
    ++m_writes;
    // Zero turns this off. With vanishAfter(3), writes 1 to 3 pass this test and the fourth
    // unplugs the device.
    if (m_vanishAfter > 0 && m_writes > m_vanishAfter) {
        unplugLocked();
        return false;
    }
    return !m_failedWrites.contains(m_writes);
}

bool SimScreenController::checkFrame(const QByteArray& report, quint8* command,
                                     QByteArray* parameters) const
{
    if (report.size() < FrameBytes || report.at(0) != 0 || report.mid(FrameStart, 3) != QByteArray("\x55\x10\x3A", 3))
        return false;
    const int length = quint8(report.at(LengthByte)) | (quint8(report.at(LengthByte + 1)) << 8);
    // The length covers the command, the parameters and the check byte, hence at least 2. At most
    // 504 keeps the two terminator bytes inside the 512.
    if (length < 2 || ScreenCommandByte + length + 2 > FrameBytes)
        return false;
    // A picture header has 6 parameters and so length 8: the check byte lies at 13, the terminator
    // at 14 and 15, and bytes 4 to 12 are summed modulo 256.
    const int check = ScreenCommandByte + length - 1;
    quint8 sum = 0;
    for (int i = LengthByte; i < check; ++i)
        sum = quint8(sum + quint8(report.at(i)));
    if (quint8(report.at(check)) != sum || report.at(check + 1) != 0x0D
        || report.at(check + 2) != 0x0A)
        return false;
    // Bytes left over from a longer frame in a reused host buffer make the frame bad.
    for (int i = check + 3; i < FrameBytes; ++i) {
        if (report.at(i) != 0)
            return false;
    }
    *command = quint8(report.at(ScreenCommandByte));
    *parameters = report.mid(ParameterByte, length - 2);
    return true;
}

void SimScreenController::handleOutputReport(const QByteArray& path, const QByteArray& report)
{
    // Bad frames are counted and logged as well. staySilentOn goes by this number, failWritesOn by
    // m_writes.
    ++m_frames;
    m_log.append(report);
    quint8 command = 0;
    QByteArray parameters;
    bool good = checkFrame(report, &command, &parameters);
    if (good && command == PictureHeader && parameters.size() == 6) {
        m_current = Picture{};
        m_current.header = Header{quint8(parameters.at(0)), quint8(parameters.at(1)),
                                  quint8(parameters.at(2)), quint8(parameters.at(3))};
        // With other closing bytes the header still appears in headers(), but the chunks after it
        // are refused.
        good = quint8(parameters.at(4)) == 0x00 && quint8(parameters.at(5)) == 0xFE;
        m_headers.append(m_current.header);
        m_expectedChunk = 0;
        m_receiving = good;
    } else if (good && command == ImageData && m_receiving && !parameters.isEmpty()) {
        // A chunk out of sequence (one whose predecessor was lost) is taken and
        // answered, but the picture is then not whole.
        if (quint8(parameters.at(0)) != quint8(m_expectedChunk & 0xFF)) {
            // If 5 was expected and 7 arrives, one bad frame is counted and 8 is expected next;
            // good stays true.
            ++m_badFrames;
            m_expectedChunk = quint8(parameters.at(0));
        }
        ++m_expectedChunk;
        m_current.block.append(parameters.mid(1));
        if (m_current.block.size() >= ImageBlockBytes) {
            m_pictures.append(m_current);
            m_current.block.clear();
            m_receiving = false;
        }
    } else if (good && command == FirmwareData) {
        m_firmware.append(parameters);
    } else {
        good = false;
    }
    if (!good)
        ++m_badFrames;
    // The frame has already taken effect here, so silence only withholds the answer.
    const bool silent = m_alwaysSilent || m_silentFrames.contains(m_frames) || !good;
    if (!silent) {
        QByteArray ack(64, '\0');
        ack[1] = 0x55;
        ack[2] = 0x10;
        ack[3] = 0x3A;
        ack[4] = 0x01;
        pushLocked(path, ack);
    }
}

std::shared_ptr<SimDevice> SimScreenController::fromScenario(const QJsonObject& description)
{
    // An entry without "interface" gets 3 here, not the default of 1 that other scenario entries
    // have.
    return std::make_shared<SimScreenController>(
        quint16(SimScenario::number(description.value("vid"), 0x24AE)),
        quint16(SimScenario::number(description.value("pid"))),
        description.value("serial").toString(),
        int(SimScenario::number(description.value("interface"), 3)));
}

void SimScreenController::registerScenarioFamily()
{
    SimScenario::registerFamily(QStringLiteral("screen"), &SimScreenController::fromScenario);
}
