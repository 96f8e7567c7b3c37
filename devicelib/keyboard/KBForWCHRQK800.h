#pragma once

#include "KeyBoard.h"

// The inductive-switch keyboard of the RQK800 line. Its keys are read by four
// sensing chips: chips 0 to 2 with 32 channels each, chip 3 with 20, in register
// windows 0x7000 apart from 0x40000. A 32-channel chip keeps its diagnostic
// arrays at its own offsets (0x2000 on); chip 3 keeps the 20-channel layout of
// the other analog keyboards. Every 32-channel array moves in reads of 32 or
// 33 bytes, which only a 64-byte reply carries (data from reply byte 4 on).
//
// No model name selects this class; it answers as the keyboard family does
// except for its version reads (receiver: single bytes; keyboard: command 2003
// at the version address), its feature report, the light colour as a work mode
// command, and its notices with report id 0x07 (general status layout, key
// diagnostics, AI key).
class ZORVIDEVICE_EXPORT KBForWCHRQK800 : public KeyBoard
{
    Q_OBJECT
public:
    static constexpr int WideChips = 3;
    static constexpr int WideChannels = 32;
    static constexpr int NarrowChip = 3;
    static constexpr int NarrowChannels = 20;
    static constexpr quint32 ChipWindowStride = 0x7000;

    KBForWCHRQK800(QString deviceName, QString connectType, QObject* parent = nullptr);

    ResultMap getDgFWVersion() override;
    ResultMap getFWVersion() override;
    ResultMap getSupportParameterInfo() override;
    bool setLightColor(unsigned char color) override;
    ResultMap getEffectiveMaxDelta(int chip) override;
    ResultMap getSamplesMaxDelta(int index) override;
    ResultMap getDelta(int chip) override;
    ResultMap getNormalisedDelta() override;
    ResultMap getWASDNormalisedDelta(int chip) override;
    ResultMap getActivationThresholds() override;
    ResultMap getReferenceHaltThresholds() override;
    ResultMap getNegativeMovementThresholds() override;
    ResultMap getPositiveMovementThresholds() override;
    ResultMap getCounts(int chip) override;
    ResultMap getLTA(int chip) override;
    ResultMap getRawCounts(int chip) override;
    ResultMap getMovement() override;
    void RecvSlot(const QByteArray& report) override;

private:
    // One byte array per chip: offsets and request sizes for the wide chips and
    // for chip 3.
    struct ByteArrayRegister
    {
        const char* operation;
        const char* successMsg;
        const char* failMsg;
        quint32 wideOffset;
        quint8 wideRead;
        quint32 narrowOffset;
        quint8 narrowRead;
    };
    // One 16-bit array of one chip.
    struct WordArrayRegister
    {
        const char* operation;
        const char* successMsg;
        const char* failMsg;
        quint32 wideOffset;
        quint32 narrowOffset;
        bool isSigned;
    };
    quint32 chipWindow(int chip) const;
    ResultMap readAllChips(const ByteArrayRegister& reg);
    ResultMap readChipWords(const WordArrayRegister& reg, int chip);
};
