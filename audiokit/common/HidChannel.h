#pragma once

#include "KitCommonGlobal.h"

#include <QByteArray>

#include <functional>
#include <memory>

class HidConnection;
struct HidDeviceInfo;

// The kit's access to one HID collection of its devices, over the HID seam
// (HidBackend::current(): hidapi on a real machine, the simulator in tests):
// found by vendor id, product id, USB interface number and a report id that
// its report descriptor declares in any direction, opened, and used for single
// reports with time-outs. The report lengths come from the collection's report
// descriptor and include the report id byte.
//
// A channel belongs to one thread at a time.
class KITCOMMON_EXPORT HidChannel
{
public:
    using FoundCallback = std::function<void(const QByteArray& path)>;

    HidChannel();
    // Opens at once (report id 0) when any of the three is non-zero.
    HidChannel(quint16 vendorId, quint16 productId, quint16 interfaceNumber);
    ~HidChannel();
    HidChannel(const HidChannel&) = delete;
    HidChannel& operator=(const HidChannel&) = delete;

    // A vendor or product id of 0 matches any; with interface 0 and report id 0
    // nothing matches. Report id 0 matches any collection of the interface.
    bool Open(quint16 vendorId, quint16 productId, quint16 interfaceNumber, quint8 reportId);
    bool OpenPath(const QByteArray& path);
    // Opens the collection at `index` of the system's listing of every HID
    // collection and gives its path; past the last one atEnd() is set.
    bool OpenInterfaceAt(int index, QByteArray* path);
    // The first collection of exactly these ids whose interface and report id
    // match as in Open: the callback gets its path. 1 when one was found.
    static int FindFirst(quint16 vendorId, quint16 productId, quint16 interfaceNumber, quint8 reportId,
                         const FoundCallback& callback);
    // Whether the collection declares the report id (0: any) as an input,
    // output or feature report.
    static bool HasReportId(const HidDeviceInfo& info, quint8 reportId);

    // Writes one output report: the id, then outputLength - 1 bytes of `data`.
    bool WriteReport(const unsigned char* data, quint8 reportId, int timeoutMs);
    // Reads one input report and copies the bytes after its id into
    // `destination` (inputLength - 1 bytes; what the report lacks is zero).
    // The number of bytes read, 0 on failure or when nothing came in time;
    // a timeout of 0 waits without limit.
    int ReadReport(unsigned char* destination, quint8 reportId, int timeoutMs);
    void Close();
    bool IsOpen() const { return m_open; }
    int InputReportLength() const { return m_open ? m_inputLength : 0; }
    int OutputReportLength() const { return m_open ? m_outputLength : 0; }
    int FeatureReportLength() const { return m_open ? m_featureLength : 0; }
    // An enumeration by index ran past the last collection.
    bool atEnd() const { return m_end; }

private:
    static bool matches(const HidDeviceInfo& info, quint16 vendorId, quint16 productId, quint16 interfaceNumber,
                        quint8 reportId);
    void setUp(std::unique_ptr<HidConnection> connection, const HidDeviceInfo& info);

    bool m_end = false;
    std::unique_ptr<HidConnection> m_connection;
    int m_inputLength = 0;
    int m_outputLength = 0;
    int m_featureLength = 0;
    bool m_open = false;
};
