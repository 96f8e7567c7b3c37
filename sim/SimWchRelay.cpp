/*
 * Turns feature reports into whole text lines for a boot loader, and the boot loader's bytes into
 * input reports. It holds no lock and reaches the device only through the callbacks it is given.
 */
#include "SimWchRelay.h"

#include "SimSmpBootLoader.h"

QList<SimCollection> SimWchRelay::collections()
{
    SimCollection output = SimDevice::vendorCollection(OutputUsage, {}, {});
    output.featureIds = {RelayId};
    output.featureBytes = RelayBytes;
    SimCollection input = SimDevice::vendorCollection(InputUsage, {InputId}, {});
    input.inputBytes = 64;
    return {output, input};
}

void SimWchRelay::takeFeature(const QByteArray& report, const Answer& answer,
                              SimSmpBootLoader& loader)
{
    QByteArray ack(RelayBytes + 1, '\0');
    ack[0] = char(RelayId);
    if (refusals > 0) {
        // A refused report is answered with byte 3 still 0; it is not recorded and its piece never
        // reaches the line.
        --refusals;
        answer(ack);
        return;
    }
    taken.append(report);
    ack[3] = 0x01;
    answer(ack);
    // The count includes byte 2: 11 means 10 bytes of text, 0 is raised to no text, and 200 is cut
    // to 30.
    const int length = qBound(0, int(quint8(report.at(1))) - 1, RelayBytes - 2);
    m_line.append(report.mid(3, length));
    // Everything up to the last newline goes on at once: "ab\ncd\nef" passes "ab\ncd\n" and keeps
    // "ef" for the next report.
    const int end = m_line.lastIndexOf('\n');
    if (end < 0)
        return;
    const QByteArray lines = m_line.left(end + 1);
    m_line.remove(0, end + 1);
    loader.receive(lines);
}

void SimWchRelay::sendOutput(const QByteArray& bytes, const Push& push) const
{
    // 130 bytes leave as pieces of 63, 63 and 4.
    for (int start = 0; start < bytes.size(); start += InputData) {
        const QByteArray piece = bytes.mid(start, InputData);
        QByteArray report(SimDevice::ReportSize, '\0');
        report[0] = char(InputId);
        // An oversized count claims more than the report can hold.
        report[1] = char(oversized ? 0xC8 : piece.size());
        report.replace(2, piece.size(), piece);
        push(report);
    }
}

void SimWchRelay::sendStatus(const Push& push) const
{
    QByteArray status(SimDevice::ReportSize, '\0');
    status[0] = char(InputId);
    status[1] = 2;
    status[2] = 0x03;
    status[3] = 0x05;
    push(status);
}
