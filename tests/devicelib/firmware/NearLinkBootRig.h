#pragma once

// The NearLink boot mode as the burner meets it, on the simulator's HID
// backend with the fake clock: one interface (usage page 0xFFB2, usage 1) of
// 1,024-byte output and 64-byte input reports that checks every command
// frame (start word, length, CRC-16, the payload size of its command), takes
// the image length a frame announces in chunks of at most 1,024 bytes,
// answers the last chunk with its CRC-16 of the image and writes it at the
// frame's burn address; the finish frame ends the session. Faults: a wrong
// CRC for the next images, silence or a vanish at a report.

#include "BurnCtrlHidDfu.h"
#include "DataConvertor.h"
#include "FakeClock.h"
#include "HidBackend.h"
#include "NearLinkBurnFrame.h"
#include "SimHidBackend.h"

#include <QMap>
#include <QMutexLocker>
#include <QtEndian>

class NearLinkBootModel : public SimDevice
{
public:
    enum class Fault { None, Stall, Vanish };

    NearLinkBootModel(quint16 vendorId, quint16 productId, FakeClock* clock)
        : SimDevice(vendorId, productId, QStringLiteral("NLBOOTMODEL")), m_clock(clock)
    {
        SimCollection collection = vendorCollection(BurnCtrlHidDfu::BootUsage, {0}, {0});
        collection.usagePage = BurnCtrlHidDfu::BootUsagePage;
        collection.inputBytes = BurnCtrlHidDfu::InputReportBytes - 1;
        collection.outputBytes = BurnCtrlHidDfu::MaxExchangeBytes;
        addInterface(0, QList<SimCollection>{collection});
        m_path = collections().last().path;
        setReadsOnClock(true);
    }

    // Scripting, before the burn.
    void answerWrongCrc(int images) { m_wrongCrcLeft = images; }
    void faultAtReport(int report, Fault fault) { m_faults.insert(report, fault); }
    // Each report the device takes moves the test clock on (the device's
    // own time per report).
    void setMsPerReport(int ms) { m_msPerReport = ms; }

    // What the device took, for the checks.
    QList<quint16> commands() const { return locked(m_commands); }
    QList<int> chunkSizes() const { return locked(m_chunkSizes); }
    QList<bool> crcAnswered() const { return locked(m_crcAnswered); }
    QMap<quint32, QByteArray> burned() const { return locked(m_burned); }
    int badFrames() const { return locked(m_badFrames); }
    int finishes() const { return locked(m_finishes); }

protected:
    void handleOutputReport(const QByteArray&, const QByteArray& report) override
    {
        const int index = m_reports++;
        if (m_clock && m_msPerReport > 0)
            m_clock->advanceUs(qint64(m_msPerReport) * 1000);
        const Fault fault = m_faults.value(index, Fault::None);
        if (fault == Fault::Vanish) {
            unplugLocked();
            return;
        }
        if (fault == Fault::Stall)
            return;
        const QByteArray data = report.mid(1);
        QByteArray answer(BurnCtrlHidDfu::InputReportBytes - 1, '\0');
        if (m_announced > 0) {
            takeChunk(data, answer);
        } else if (!takeFrame(data)) {
            ++m_badFrames;
            answer[0] = char(0xFF);
            answer[1] = char(0xFF);
        }
        pushLocked(m_path, answer);
    }

private:
    template <typename T>
    T locked(const T& value) const
    {
        QMutexLocker lock(&pumpMutex());
        return value;
    }

    static quint32 word(const QByteArray& data, int offset)
    {
        return qFromLittleEndian<quint32>(data.constData() + offset);
    }

    bool takeFrame(const QByteArray& data)
    {
        if (word(data, 0) != NearLinkBurnFrame::StartWord)
            return false;
        const int length = qFromLittleEndian<quint16>(data.constData() + 4);
        const quint16 command = qFromLittleEndian<quint16>(data.constData() + 6);
        if (length < 12 || length > NearLinkBurnFrame::MaxFrameBytes)
            return false;
        const quint16 crc = DataConvertor::Crc16(reinterpret_cast<const unsigned char*>(data.constData()),
                                                 unsigned(length - 2));
        if (crc != qFromLittleEndian<quint16>(data.constData() + length - 2))
            return false;
        const QMap<quint16, int> lengths = {{NearLinkBurnFrame::LengthCommand, 14},
                                            {NearLinkBurnFrame::LengthCommandType7, 14},
                                            {NearLinkBurnFrame::EraseFlagCommand, 24},
                                            {NearLinkBurnFrame::WideEraseCommand, 26},
                                            {NearLinkBurnFrame::BurnCommand, 24},
                                            {NearLinkBurnFrame::FinishCommand, 12}};
        if (lengths.value(command) != length)
            return false;
        m_commands.append(command);
        if (command == NearLinkBurnFrame::FinishCommand) {
            ++m_finishes;
            return true;
        }
        const bool addressed = length >= 24;
        m_address = addressed ? word(data, 8) : 0;
        m_announced = addressed ? word(data, 12) : word(data, 8);
        m_image.clear();
        return true;
    }

    void takeChunk(const QByteArray& data, QByteArray& answer)
    {
        const int take = int(qMin<quint32>(m_announced - quint32(m_image.size()), 1024));
        m_image.append(data.left(take));
        m_chunkSizes.append(take);
        const bool last = quint32(m_image.size()) == m_announced;
        m_crcAnswered.append(last);
        if (!last) {
            // Only the last chunk's answer carries the CRC.
            answer.fill(char(0xA5));
            return;
        }
        quint16 crc = DataConvertor::Crc16(reinterpret_cast<const unsigned char*>(m_image.constData()),
                                           unsigned(m_image.size()));
        if (m_wrongCrcLeft > 0) {
            --m_wrongCrcLeft;
            crc = quint16(crc ^ 0x0101);
        } else {
            m_burned.insert(m_address, m_image);
        }
        answer[0] = char(crc & 0xFF);
        answer[1] = char(crc >> 8);
        m_announced = 0;
    }

    FakeClock* m_clock = nullptr;
    QByteArray m_path;
    int m_reports = 0;
    int m_msPerReport = 0;
    int m_wrongCrcLeft = 0;
    QMap<int, Fault> m_faults;
    quint32 m_announced = 0;
    quint32 m_address = 0;
    QByteArray m_image;
    QList<quint16> m_commands;
    QList<int> m_chunkSizes;
    QList<bool> m_crcAnswered;
    QMap<quint32, QByteArray> m_burned;
    int m_badFrames = 0;
    int m_finishes = 0;
};

// A NearLink part in its normal mode as the upgrader meets it: one vendor
// interface that takes the boot-mode command (any output report) and then
// leaves the bus, or refuses every write.
class NearLinkNormalModel : public SimDevice
{
public:
    NearLinkNormalModel(quint16 vendorId, quint16 productId, quint16 usage)
        : SimDevice(vendorId, productId, QStringLiteral("NLNORMALMODEL"))
    {
        addInterface(0, QList<SimCollection>{vendorCollection(usage, {0}, {0})});
    }

    void refuseWrites() { m_refuse = true; }
    QList<QByteArray> commands() const
    {
        QMutexLocker lock(&pumpMutex());
        return m_commands;
    }

protected:
    bool acceptsWrite(int interfaceNumber, const QByteArray& report) override
    {
        return !m_refuse && SimDevice::acceptsWrite(interfaceNumber, report);
    }
    void handleOutputReport(const QByteArray&, const QByteArray& report) override
    {
        m_commands.append(report);
        unplugLocked();
    }

private:
    bool m_refuse = false;
    QList<QByteArray> m_commands;
};
