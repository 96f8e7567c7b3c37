#include "KitDefaultBlocks.h"

#include "KitParamPacket.h"
#include "KitProcess.h"
#include "KitRegistry.h"

#include <QtEndian>

#include <cstring>

namespace {
void putInt32(unsigned char* at, qint32 value)
{
    qToLittleEndian<qint32>(value, at);
}
} // namespace

void KitDefaultBlocks::fillHeader(unsigned char* header, int renderVolume, int micVolume)
{
    std::memset(header, 0, KitHeaderBlock::Size);
    putInt32(header + KitHeaderBlock::SampleRate, KitParamPacket::SampleRateHz);
    header[KitHeaderBlock::MagicVoiceType] = 1;
    putInt32(header + KitHeaderBlock::MicVolume, micVolume);
    putInt32(header + KitHeaderBlock::RenderVolume, renderVolume);
    putInt32(header + KitHeaderBlock::EncIntensity, 50);
}

void KitDefaultBlocks::fillProcessing(unsigned char* processing, int renderVolume)
{
    std::memset(processing, 0, KitProcessingBlock::Size);
    processing[KitProcessingBlock::MainVolume] = uchar(renderVolume);
    processing[KitProcessingBlock::LeftVolume] = uchar(renderVolume);
    processing[KitProcessingBlock::RightVolume] = uchar(renderVolume);
    putInt32(processing + KitProcessingBlock::SampleRate, KitParamPacket::SampleRateHz);
    processing[KitProcessingBlock::InitFlag] = 1;
    processing[KitProcessingBlock::RoomType] = 1;
}

void KitDefaultBlocks::loadOrStore(const QString& name, unsigned char* bytes, int size)
{
    const QString& key = KitProcess::KitKey;
    if (!KitRegistry::hasRegKey(key))
        KitRegistry::createRegKey(key);
    if (KitRegistry::hasRegValue(key, name))
        KitRegistry::readRegBinaryInto(key, name, bytes, size);
    else
        KitRegistry::writeRegBinary(key, name, bytes, size);
}
