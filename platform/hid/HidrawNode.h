#pragma once

#include "ZorviHidGlobal.h"

#include <QString>

#include <cstddef>

// What an open hidraw node belongs to, read from the node itself after the open.
struct HidrawNodeIdentity
{
    quint16 vendorId = 0;
    quint16 productId = 0;
    int interfaceNumber = -1;
    // Different every time a device is plugged in, even on the same port.
    QString deviceKey;
};

// One open hidraw node: a whole USB HID interface, every top-level collection of
// it. Every input report of the interface arrives on the node, report id first
// when the interface numbers its reports. Results follow hidapi: a byte count, 0
// for a read that timed out, -1 on failure.
//
// HidrawSharedNode lets only one thread read at a time; the other operations are
// serialised among themselves but may run while a read waits.
class ZORVIHID_EXPORT HidrawNode
{
public:
    virtual ~HidrawNode();

    virtual HidrawNodeIdentity identity() const = 0;
    virtual int write(const unsigned char* data, std::size_t length) = 0;
    virtual int readTimeout(unsigned char* data, std::size_t length, int milliseconds) = 0;
    // Byte 0 names the report; the device's answer overwrites the buffer from byte 0 on.
    virtual int getInputReport(unsigned char* data, std::size_t length) = 0;
    virtual int sendFeatureReport(const unsigned char* data, std::size_t length) = 0;
    virtual int getFeatureReport(unsigned char* data, std::size_t length) = 0;
    virtual QString errorText() const = 0;
};
