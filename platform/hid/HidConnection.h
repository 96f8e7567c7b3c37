#pragma once

#include "ZorviHidGlobal.h"

#include <QString>

#include <cstddef>

// One open HID collection. Results follow hidapi: a byte count, 0 for a read that
// timed out, -1 on failure. Destroying the connection closes the collection.
class ZORVIHID_EXPORT HidConnection
{
public:
    virtual ~HidConnection();

    virtual int write(const unsigned char* data, std::size_t length) = 0;
    virtual int readTimeout(unsigned char* data, std::size_t length, int milliseconds) = 0;
    virtual int getInputReport(unsigned char* data, std::size_t length) = 0;
    virtual int sendFeatureReport(const unsigned char* data, std::size_t length) = 0;
    virtual int getFeatureReport(unsigned char* data, std::size_t length) = 0;
    virtual QString errorText() const = 0;
};
