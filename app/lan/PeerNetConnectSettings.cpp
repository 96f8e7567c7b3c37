#include "PeerNetConnectSettings.h"

#include "PeerNetReceivedFiles.h"

void PeerNetConnectSettings::setFilePathProviderToDefaultDir()
{
    // The folder is taken now, as the provider is set.
    setFilePathProviderToDir(PeerNetReceivedFiles::defaultFolder());
}

void PeerNetConnectSettings::setFilePathProviderToDir(const QString& folder)
{
    filePathProvider = [folder](const ConnectPointer&, const PackagePointer&, const QString& fileName) {
        return PeerNetReceivedFiles::filePathIn(folder, fileName);
    };
}
