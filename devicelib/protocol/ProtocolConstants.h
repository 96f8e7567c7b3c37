#pragma once

#include <cstdint>

// The command protocol's vocabulary and the byte order of its fields, shared by
// the protocol layer, the device classes and the pairing procedures.
namespace ProtocolConstants {

// Byte 0 of a reply is the device's status: 1 done, 2 busy (the transport
// retries), anything else a failed command. A memory read's reply carries the
// memory bytes from byte 4 on.
constexpr int ReplyStatusByte = 0;
constexpr int ReplyDataByte = 4;
constexpr unsigned char StatusDone = 1;
constexpr unsigned char StatusBusy = 2;

// The chip type whose devices answer by interrupt report, and the device types
// of the keyboards and the mice, as the model table numbers them.
constexpr int ChipInterrupt = 18;
constexpr int DeviceTypeKeyboard = 0;
constexpr int DeviceTypeMouse = 1;

// The authentication-code report of the mice: report id and prefix byte.
constexpr unsigned char AuthReportId = 0xBA;
constexpr unsigned char AuthPrefix = 0xA5;

// Command ids: the device's command table maps each to its report header.
constexpr uint16_t CmdDgMode = 1001;
constexpr uint16_t CmdDgPairState = 1002;
constexpr uint16_t CmdDgWorkMode = 1003;
constexpr uint16_t CmdDgMemoryRead = 1004;
constexpr uint16_t CmdDgMemoryWrite = 1005;
constexpr uint16_t CmdDgCurrentMode = 1008;
constexpr uint16_t CmdDgReset = 1009;
constexpr uint16_t CmdDgDefaults = 1010;
constexpr uint16_t CmdDgVersion = 1011;
constexpr uint16_t CmdDgBootLoader = 1012;
constexpr uint16_t CmdDgPid = 1013;
constexpr uint16_t CmdWorkMode = 2001;
constexpr uint16_t CmdVersion = 2003;
constexpr uint16_t CmdMemoryRead = 2004;
constexpr uint16_t CmdMemoryWrite = 2005;
constexpr uint16_t CmdReset = 2007;
constexpr uint16_t CmdBootLoader = 2008;
constexpr uint16_t CmdElectricity = 2010;
constexpr uint16_t CmdDefaults = 2011;
constexpr uint16_t CmdLightMcuInfo = 2013;
constexpr uint16_t CmdLightMcu = 2014;
constexpr uint16_t CmdDeleteConfig = 2015;
constexpr uint16_t CmdAddConfig = 2016;
constexpr uint16_t CmdDeleteCustomLight = 2017;
constexpr uint16_t CmdSwitchPairDongle = 2018;
constexpr uint16_t CmdSetMatrix = 2019;
constexpr uint16_t CmdGetMatrix = 2020;
constexpr uint16_t CmdCleanMatrix = 2021;
constexpr uint16_t CmdModuleRead = 2022;
constexpr uint16_t CmdModuleWrite = 2023;
constexpr uint16_t CmdReleaseCalib = 2051;
constexpr uint16_t CmdExitReleaseCalib = 2052;
constexpr uint16_t CmdPressCalib = 2053;
constexpr uint16_t CmdExitPressCalib = 2054;
constexpr uint16_t CmdAtiCalib = 2055;
constexpr uint16_t CmdExitAtiCalib = 2056;
constexpr uint16_t CmdDemoMode = 2057;
constexpr uint16_t CmdExitDemoMode = 2058;
constexpr uint16_t CmdKeyRelease = 2059;
constexpr uint16_t CmdKeyPressed = 2060;
constexpr uint16_t CmdSaveKeyCalib = 2061;
constexpr uint16_t CmdKeyLevel = 2062;
constexpr uint16_t CmdTestMode = 2070;
constexpr uint16_t CmdLightColor = 2071;
constexpr uint16_t CmdBleMessage = 3001;
constexpr uint16_t CmdUpdateLightMode = 4001;
constexpr uint16_t CmdGetLightModel = 4002;
constexpr uint16_t CmdChangeCurLight = 4003;
constexpr uint16_t CmdGetCurLight = 4004;
constexpr uint16_t CmdLcdData = 4005;
constexpr uint16_t CmdGetSingleLight = 4006;
constexpr uint16_t CmdUpdateSingleLight = 4007;
constexpr uint16_t CmdStandVersion = 4008;
constexpr uint16_t CmdStationDefaults = 4009;
constexpr uint16_t CmdStationConfig = 4010;
constexpr uint16_t CmdUpdateLogoLight = 4011;
constexpr uint16_t CmdGetLogoLight = 4012;
constexpr uint16_t CmdChangeLogoCurLight = 4013;
constexpr uint16_t CmdGetLogoCurLight = 4014;
constexpr uint16_t CmdChargeLight = 4015;
constexpr uint16_t CmdLightOnOff = 4016;
constexpr uint16_t CmdSetChannelNordic54 = 4017;
constexpr uint16_t CmdGetChannelNordic54 = 4018;
constexpr uint16_t CmdSetLightInfo = 5001;
constexpr uint16_t CmdGetLightInfo = 5002;
constexpr uint16_t CmdIntWorkMode = 6001;
constexpr uint16_t CmdIntNormalMode = 6002;
constexpr uint16_t CmdIntDefaults = 6009;
constexpr uint16_t CmdIntElectricityData = 6013;
constexpr uint16_t CmdIntMousePid = 6015;
constexpr uint16_t CmdIntDonglePid = 6016;
constexpr uint16_t CmdIntElectricity = 6017;

// Addresses and values travel low byte first.
inline void putLittleEndian32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

inline void putLittleEndian16(uint8_t* at, uint16_t value)
{
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

} // namespace ProtocolConstants
