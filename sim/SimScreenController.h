#pragma once

#include "SimDevice.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>

#include <memory>

// The controller of a station's screen on its own HID interface: the station's
// vendor and product ids, one vendor collection (usage page 0xFF00, usage 0x01)
// with unnumbered 512-byte reports. It checks every frame (marker, length, check
// byte, terminator, the chunk counter of the image data), reassembles pictures
// (a header, then the 64,814-byte image block per still picture or animation
// frame) and firmware (command 0x12), and answers each good frame with one input
// report.
//
// Scripted failures: frames that go unanswered (the host's read times out),
// writes that fail, vanishing after a given frame (the next write fails), and
// refusing the open (SimDevice::refuseOpen). A second controller with the same
// ids makes the interface appear twice.
class SimScreenController : public SimDevice
{
public:
    static constexpr int ImageBlockBytes = 14 + 240 * 135 * 2;

    struct Header
    {
        int pictureId = 0;
        int kind = 0;
        int frameIndex = 0;
        int frameCount = 0;
    };
    struct Picture
    {
        Header header;
        QByteArray block; // the image block as received
    };

    SimScreenController(quint16 vendorId, quint16 productId, const QString& serialNumber,
                        int interfaceNumber = 3);

    QByteArray path() const;

    // Frames are counted from 1 in the order the host wrote them.
    void staySilentOn(const QList<int>& frames);
    void staySilent(bool always);
    void failWritesOn(const QList<int>& frames);
    void vanishAfter(int frame);

    int frames() const;
    int badFrames() const;
    QList<Header> headers() const;
    // Every complete image block, in the order received.
    QList<Picture> pictures() const;
    QByteArray firmware() const;
    QList<QByteArray> frameLog() const;
    void clear();

    // The scenario family "screen": "vid", "pid", "serial", "interface".
    static std::shared_ptr<SimDevice> fromScenario(const QJsonObject& description);
    static void registerScenarioFamily();

protected:
    void handleOutputReport(const QByteArray& path, const QByteArray& report) override;
    bool acceptsWrite(int interfaceNumber, const QByteArray& report) override;

private:
    bool checkFrame(const QByteArray& report, quint8* command, QByteArray* parameters) const;

    int m_interface;
    QList<int> m_silentFrames;
    bool m_alwaysSilent = false;
    QList<int> m_failedWrites;
    int m_vanishAfter = 0;
    int m_frames = 0;
    int m_writes = 0;
    int m_badFrames = 0;
    int m_expectedChunk = 0;
    QList<Header> m_headers;
    QList<Picture> m_pictures;
    Picture m_current;
    bool m_receiving = false;
    QByteArray m_firmware;
    QList<QByteArray> m_log;
};
