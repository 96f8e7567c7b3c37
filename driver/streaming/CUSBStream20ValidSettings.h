#pragma once
// The valid-alternate-settings control of a USB Audio Class 2.0 streaming
// interface (GET CUR, control 2): a size byte and a bitmap; alternate
// setting 0 is always valid. Shared by the 2.0 render and capture streams.
#include "DriverInterfaces.h"

namespace CUSBStream20ValidSettings {
bool Check(IUsbDev* usb, uint8_t interfaceNumber, uint8_t alternateSetting);
}
