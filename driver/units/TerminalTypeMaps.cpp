#include "TerminalTypeMaps.h"

#include "DriverInterfaces.h"

uint32_t TerminalTypeMaps::outputDescriptorType(uint16_t usbType)
{
    switch (usbType) {
    case 0x0101: return TerminalStream;
    case 0x0302: return TerminalHeadphone;
    case 0x0306: return TerminalCommunicationSpeaker;
    case 0x0401: return TerminalHandSet;
    case 0x0402: return TerminalHeadSet;
    case 0x0404: return TerminalEchoSuppressingSpeakerphone;
    case 0x0601:
    case 0x0603: return TerminalLine;
    case 0x0605: return TerminalSPDIF;
    default: return TerminalSpeaker;
    }
}

uint32_t TerminalTypeMaps::inputCurrentType(uint16_t usbType)
{
    if (usbType >= 0x0201 && usbType <= 0x0206)
        return TerminalMicrophone;
    switch (usbType) {
    case 0x0101: return TerminalStream;
    case 0x0401:
    case 0x0402: return TerminalHeadSet;
    case 0x0403:
    case 0x0405: return TerminalSpeakerphone;
    case 0x0404: return TerminalEchoSuppressingSpeakerphone;
    case 0x0603: return TerminalLine;
    case 0x0605: return TerminalSPDIF;
    default: return TerminalAux;
    }
}

uint32_t TerminalTypeMaps::inputRecordType(uint16_t usbType)
{
    switch (usbType) {
    case 0x0201: return TerminalMicrophone;
    case 0x0202: return TerminalFrontMicrophone;
    case 0x0302: return TerminalHeadphone;
    case 0x0401: return TerminalHandSet;
    case 0x0402: return TerminalHeadSet;
    case 0x0404: return TerminalEchoSuppressingSpeakerphone;
    case 0x0605: return TerminalSPDIF;
    default: return TerminalLine;
    }
}
