#pragma once
// Turns a stereo, 5.1 or 7.1 render stream into a binaural pair for
// headphones: every speaker channel is convolved with a left-ear and a
// right-ear response of the chosen set, a common late tail follows, an
// optional room filter colours the result, and the pair replaces channels 0
// and 1. Disabled, without a core, or for a stream the engine cannot run
// (another ratio than 1 or 2, a channel count other than 2, 6, 8) the channels
// take the plain down-mix. Everything is allocated by the constructor and
// SetFormat; Process allocates nothing.
#include "WaveFormat.h"

class CSurroundHeadPhoneCore;

class CSurroundHeadPhone
{
public:
    CSurroundHeadPhone();
    virtual ~CSurroundHeadPhone();
    CSurroundHeadPhone(const CSurroundHeadPhone&) = delete;
    CSurroundHeadPhone& operator=(const CSurroundHeadPhone&) = delete;

    // -1 without a core (or without its cross-fade buffers), else 1.
    int SetFormat(const WAVEFORMATEXTENSIBLE& format);
    void Process(float** channels, int frames);

    void SetEnable(int enable) { m_enable = enable; }
    int GetEnable() const { return m_enable; }
    void SetCoreFlag(int flag);
    int GetCoreFlag() const { return m_coreFlag; }
    void SetRoomEnable(int on);
    int GetRoomEnable() const { return m_roomOn; }
    void SetRoomType(int type);
    int GetRoomType() const { return m_roomType; }
    void SetHrtfMode(int mode);
    void SetHrtfVariant(int variant);
    void SetHrtfSet(int selector);
    void SetRoomHrtfMode(int mode);
    void SetRoomHrtfVariant(int variant);
    void SetRoomHrtfSet(int selector);
    int GetHrtfMode() const { return m_hrtfMode; }
    int GetHrtfVariant() const { return m_hrtfVariant; }
    int GetRoomHrtfMode() const { return m_roomHrtfMode; }
    int GetRoomHrtfVariant() const { return m_roomHrtfVariant; }
    int Channels() const { return m_channels; }

    // The set id of a variant flag and a selector; 24 for a selector without a set.
    static int HrtfSetId(int variant, int selector);
    // The engine type of a mode: 0 -> 3, 2 -> 1, any other -> 2.
    static int EngineType(int mode);

    CSurroundHeadPhoneCore* Core() const { return m_core; }

private:
    CSurroundHeadPhoneCore* m_core = nullptr;
    int m_roomOn = 0;
    int m_enable = 0;
    int m_coreFlag = 1;
    int m_hrtfMode = 1;
    int m_hrtfVariant = 0;
    int m_hrtfSelector = 40;
    int m_roomHrtfMode = 1;
    int m_roomHrtfVariant = 0;
    int m_roomHrtfSelector = 40;
    int m_roomType = 20;
    int m_channels = 8;

    void selectPlainSet();
    void selectRoomSet();
    void applyRoom();
    void plainDownMix(float** channels, int frames) const;
};
