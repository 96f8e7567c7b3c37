#include "KitLifecycle.h"

#include "HidChannel.h"
#include "KitDefaultBlocks.h"
#include "KitApoInstaller.h"
#include "KitEndpointKeys.h"
#include "KitEndpointVolume.h"
#include "KitEqualizer.h"
#include "KitHost.h"
#include "KitParamPacket.h"
#include "KitPlugin.h"
#include "KitRegistry.h"
#include "KitStoredBlocks.h"
#include "ServiceException.h"
#include "ServiceRestart.h"
#include "SharedBlock.h"
#include "SupportedDeviceTable.h"

#include <QDebug>
#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <cstring>

using namespace KitRegistry;

namespace {
const QString HeaderValue = KitStoredBlocks::headerValue();
const QString ProcessingValue = KitStoredBlocks::processingValue();
const QString GainsValue = KitStoredBlocks::gainsValue();
const QString InstallPathValue = KitStoredBlocks::installPathValue();

// The blocks this library handed out: only one of them is ever closed and
// freed through a record's pointer, whatever else the record holds.
QMutex blocksMutex;
QSet<SharedBlock*>& handedOut()
{
    static QSet<SharedBlock*> blocks;
    return blocks;
}

SharedBlock* blockOf(const unsigned char* record)
{
    SharedBlock* block = nullptr;
    std::memcpy(&block, record + KitDeviceRecord::SharedBlockPointer, sizeof block);
    QMutexLocker lock(&blocksMutex);
    return handedOut().contains(block) ? block : nullptr;
}

void setBlock(unsigned char* record, SharedBlock* block)
{
    std::memcpy(record + KitDeviceRecord::SharedBlockPointer, &block, sizeof block);
}

void writeMapping(SharedBlock* block, const unsigned char* bytes, int offset, int size)
{
    if (block)
        block->Write(bytes, offset, size);
}
} // namespace

int KitLifecycle::init()
{
    const int changed = KitApoInstaller::applyKitApo(true, true, true, true);
    if (changed == KitApoInstaller::ServiceRestartFailed)
        qWarning().noquote() << "kit installed, but the audio service was not restarted";
    createRegKey(KitEndpointKeys::kitKey());
    writeRegString(KitEndpointKeys::kitKey(), InstallPathValue,
                   QDir::toNativeSeparators(KitHost::directoryOf(KitHost::executablePath())));
    return 0;
}

int KitLifecycle::getDeviceCount()
{
    int count = 0;
    for (const SupportedDeviceTable::Entry& entry : SupportedDeviceTable::entries()) {
        bool opened = false;
        HidChannel::FindFirst(quint16(entry.vendorId), quint16(entry.productId), entry.interfaceNumber,
                              quint8(entry.reportId), [&opened](const QByteArray& path) {
                                  HidChannel channel;
                                  opened = channel.OpenPath(path);
                                  channel.Close();
                              });
        if (opened)
            ++count;
    }
    return count;
}

int KitLifecycle::getDeviceInfo(int deviceIndex, unsigned char* record)
{
    Q_UNUSED(deviceIndex) // every device shares one parameter set
    // A record that still holds a mapping of ours gives it back first.
    releaseDeviceInfo(record);
    unsigned char* header = record + KitParamPacket::Header;
    const int renderVolume = KitEndpointVolume::GetEndpointVolume(0);
    KitDefaultBlocks::fillHeader(header, renderVolume, KitEndpointVolume::GetEndpointVolume(1));
    KitDefaultBlocks::loadOrStore(HeaderValue, header, KitHeaderBlock::Size);

    unsigned char* processing = record + KitParamPacket::Processing;
    KitDefaultBlocks::fillProcessing(processing, renderVolume);
    KitDefaultBlocks::loadOrStore(ProcessingValue, processing, KitProcessingBlock::Size);

    unsigned char* gains = record + KitParamPacket::EqGains;
    std::memset(gains, 0, KitEqGains::Size);
    KitDefaultBlocks::loadOrStore(GainsValue, gains, KitEqGains::Size);
    KitEqualizer::SetEqBandGains(record, gains);

    auto* block = new SharedBlock;
    block->Create(ApoParamMapping::LibrarySize, QString(), true);
    block->Write(header, ApoParamMapping::Header, KitHeaderBlock::Size);
    block->Write(processing, ApoParamMapping::Processing, KitProcessingBlock::Size);
    {
        QMutexLocker lock(&blocksMutex);
        handedOut().insert(block);
    }
    setBlock(record, block);
    return 1;
}

int KitLifecycle::setDeviceProperty(unsigned char* record, int type, const unsigned char* source)
{
    SharedBlock* block = blockOf(record);
    const QString key = KitEndpointKeys::kitKey();
    unsigned char* processing = record + KitParamPacket::Processing;
    switch (type) {
    case 3:
        std::memcpy(record + KitParamPacket::EqGains, source, KitEqGains::Size);
        KitEqualizer::SetEqBandGains(record, source);
        writeRegBinary(key, GainsValue, record + KitParamPacket::EqGains, KitEqGains::Size);
        writeRegBinary(key, ProcessingValue, processing, KitProcessingBlock::Size);
        writeMapping(block, processing, ApoParamMapping::Processing, KitProcessingBlock::Size);
        return 1;
    case 2:
        std::memcpy(processing, source, KitProcessingBlock::Size);
        writeRegBinary(key, ProcessingValue, processing, KitProcessingBlock::Size);
        writeMapping(block, processing, ApoParamMapping::Processing, KitProcessingBlock::Size);
        return 1;
    case 1:
        std::memcpy(record + KitParamPacket::Header, source, KitHeaderBlock::Size);
        writeRegBinary(key, HeaderValue, record + KitParamPacket::Header, KitHeaderBlock::Size);
        writeMapping(block, record + KitParamPacket::Header, ApoParamMapping::Header, KitHeaderBlock::Size);
        return 1;
    default:
        return -2;
    }
}

int KitLifecycle::releaseDeviceInfo(unsigned char* record)
{
    if (SharedBlock* block = blockOf(record)) {
        {
            QMutexLocker lock(&blocksMutex);
            handedOut().remove(block);
        }
        block->Close();
        delete block;
    }
    setBlock(record, nullptr);
    return 1;
}

int KitLifecycle::unInit()
{
    // The audio engine lets go of the plug-in when its service restarts; no
    // process is ended by its name.
    try {
        ServiceRestart::restartServiceWithDependents(KitApoInstaller::AudioService);
    } catch (const ServiceException& exception) {
        qWarning().noquote() << "kit not removed, the audio service did not restart:" << exception.message();
        return RestartFailed;
    }
    if (!KitPlugin::registerComServer(KitPlugin::pathBesideHost(), false))
        return PluginNotUnregistered;
    KitApoInstaller::applyKitApo(true, false, true, true);
    const QString key = KitEndpointKeys::kitKey();
    if (hasRegKey(key)) {
        for (const QString& name : {HeaderValue, ProcessingValue, GainsValue, InstallPathValue}) {
            if (hasRegValue(key, name))
                deleteRegValue(key, name);
        }
    }
    return 1;
}
