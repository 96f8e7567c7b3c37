#pragma once

#include "KitCommonGlobal.h"

#include <QString>

// The parameter blocks the kit starts from when the machine key holds none: the
// header and the processing block as the kit library and the bridge both
// create them, and the stored copy that replaces them once one exists. The
// bridge adds its own fields on top (its header default, the equaliser bands
// and their filters), which the library's blocks leave empty.
class KITCOMMON_EXPORT KitDefaultBlocks
{
public:
    // The header block: the kit's sample rate, the first voice type, the
    // endpoints' microphone and playback volumes and the noise reduction at 50.
    static void fillHeader(unsigned char* header, int renderVolume, int micVolume);
    // The processing block: the three volumes at the playback volume, the
    // sample rate, the initialised flag and the first room type.
    static void fillProcessing(unsigned char* processing, int renderVolume);
    // The block stored under `name` in the kit's machine key over `bytes` when
    // it exists, else `bytes` stored as the default. Registry failures throw
    // RegistryException; the caller decides whether it runs on without.
    static void loadOrStore(const QString& name, unsigned char* bytes, int size);
};
