#pragma once
// One class or vendor control request to an entity (unit or terminal) of the
// AudioControl interface, sent synchronously through the adapter's `IUsbDev`
// (queried on the hardware class for the request and released after it):
// wIndex is the entity id in the high byte and the AudioControl interface
// number in the low byte. An IN reply shorter than asked for is
// STATUS_UNSUCCESSFUL, so that no caller reads bytes the device did not send.
#include "DriverInterfaces.h"

class CHalBase;

// The requests of the audio class and of the devices' vendor blocks.
constexpr uint8_t UacSetCur = 0x01;
constexpr uint8_t UacGetCur = 0x81;
constexpr uint8_t UacGetMin = 0x82;
constexpr uint8_t UacGetMax = 0x83;
constexpr uint8_t UacGetRes = 0x84;
constexpr uint8_t UacGetMem = 0x85;
constexpr uint8_t UacGetTypeList = 0x86;
// The requests of the audio class 2.0 (the direction is in bmRequestType).
constexpr uint8_t Uac20Cur = 0x01;
constexpr uint8_t Uac20Range = 0x02;
constexpr uint8_t Uac20Mem = 0x03;

// function: URB_FUNCTION_CLASS_INTERFACE or URB_FUNCTION_VENDOR_INTERFACE.
NTSTATUS SendUacRequest(CHalBase* hal, uint16_t function, bool in, uint8_t request, uint16_t value, uint8_t entityId,
    void* data, uint32_t length);

// The value name of a node's setting: "Unit" and the node id, then the type
// change value ("%02d" pads it with a zero, "%2d" with a space).
void FormatUnitPrefix(char (&prefix)[20], uint32_t unitId, uint32_t type, bool spacePadded);
// "Unit%02d_": the single value of a selector, output selector or switch node.
void FormatUnitName(char (&name)[20], uint32_t unitId);
// The change record a node announces on the hardware class's callback object (null: none).
void AnnounceUnitChange(KNamedCallback* callbackObject, uint32_t unitId);
