#pragma once

// Shared by the bridge's tests: the fake clock, registry, endpoints, programs
// and single-instance names, the simulated kit device (present or not) on the
// simulator's HID backend, and the system's own shared memory, in which the
// rig publishes packets the way the device library does.

#include "FakeAudioEndpoints.h"
#include "FakeClock.h"
#include "FakeProcessRunner.h"
#include "FakeRegistry.h"
#include "FakeSingleInstance.h"
#include "HidBackend.h"
#include "KitBridge.h"
#include "KitCrc32.h"
#include "KitEqualizer.h"
#include "KitParamPacket.h"
#include "SharedBlock.h"
#include "SharedMemory.h"
#include "SimHidBackend.h"
#include "SimKitDevice.h"

#include <QtEndian>

#include <cstring>
#include <memory>

class BridgeRig
{
public:
    explicit BridgeRig(bool kitPresent = true)
    {
        Clock::install(&clock);
        HidBackend::install(&backend);
        AudioEndpoints::install(&audio);
        Registry::install(&registry);
        ProcessRunner::install(&programs);
        SingleInstance::install(&names);
        SharedMemory::install(nullptr);
        if (kitPresent)
            backend.addDevice(std::make_shared<SimKitDevice>());
        audio.setMasterLevel(AudioEndpoints::Flow::Render, 0.75f);
        audio.setMasterLevel(AudioEndpoints::Flow::Capture, 0.4f);
        clearPacket();
    }
    ~BridgeRig()
    {
        SingleInstance::install(nullptr);
        ProcessRunner::install(nullptr);
        Registry::install(nullptr);
        AudioEndpoints::install(nullptr);
        HidBackend::install(nullptr);
        Clock::install(nullptr);
    }
    BridgeRig(const BridgeRig&) = delete;
    BridgeRig& operator=(const BridgeRig&) = delete;

    // A packet as the device library writes it: the blocks at their offsets,
    // the head as the bridge's defaults have it.
    void clearPacket()
    {
        std::memset(packet, 0, sizeof packet);
        qToLittleEndian<qint32>(48000, packet + KitParamPacket::Header + KitHeaderBlock::SampleRate);
        unsigned char* block = head();
        qToLittleEndian<qint32>(48000, block + KitProcessingBlock::SampleRate);
        block[KitProcessingBlock::MainVolume] = block[KitProcessingBlock::LeftVolume] =
            block[KitProcessingBlock::RightVolume] = 75;
        block[KitProcessingBlock::InitFlag] = block[KitProcessingBlock::RoomType] = 1;
    }
    unsigned char* head() { return packet + KitParamPacket::Processing; }
    void setGain(int band, int gain) { packet[KitParamPacket::EqGains + band] = uchar(qint8(gain)); }
    // The CRC of bytes 0-930, little-endian, then the whole packet published.
    void publish(bool validCrc = true)
    {
        quint32 crc = KitCrc32::Update(KitCrc32::Seed, packet, KitParamPacket::Checksum);
        if (!validCrc)
            crc ^= 0x1;
        qToLittleEndian<quint32>(crc, packet + KitParamPacket::Checksum);
        if (!writer.IsCreated())
            writer.Create(KitParamPacket::MappingSize, KitBridge::BridgeMappingName);
        writer.Write(packet, 0, KitParamPacket::Size);
    }
    // The plug-in's mapping as the plug-in reads it.
    QByteArray apoBytes(int offset, int length)
    {
        SharedBlock apo;
        if (!apo.OpenExisting(ApoParamMapping::BridgeSize))
            return QByteArray();
        QByteArray bytes(length, '\0');
        apo.Read(bytes.data(), offset, length);
        return bytes;
    }

    FakeClock clock;
    SimHidBackend backend;
    FakeAudioEndpoints audio;
    FakeRegistry registry;
    FakeProcessRunner programs;
    FakeSingleInstance names;
    unsigned char packet[KitParamPacket::Size] = {};
    SharedBlock writer;
};
