#pragma once

#include "AbstractAPOInfo.h"

#include <QString>

// One endpoint of the audio endpoint tree, read into memory (load, refresh),
// with what the installation must record, and the installation itself
// (DeviceAPOInfoInstall.cpp). One object serves one endpoint after another.
class DeviceAPOInfo : public AbstractAPOInfo
{
public:
    enum EffectMode { PrePostMix = 0, StreamMode = 1, StreamEndpoint = 2 };

    struct Options
    {
        bool usePreMix = true;
        bool usePostMix = true;
        bool recordPreMixChild = true;
        bool recordPostMixChild = true;
        int effectMode = PrePostMix;
        bool allowSilentBufferModification = false;
        bool operator==(const Options& other) const
        {
            return usePreMix == other.usePreMix && usePostMix == other.usePostMix
                && recordPreMixChild == other.recordPreMixChild && recordPostMixChild == other.recordPostMixChild
                && effectMode == other.effectMode
                && allowSilentBufferModification == other.allowSilentBufferModification;
        }
    };

    // Reads the endpoint from the tree usePreviousOsTree chooses: false when
    // it is under neither direction. Raises RegistryException ("Unsupported
    // version of APO installation detected!" for a backup of another version).
    bool load(const QString& endpointId, const QString& unused = QString());
    // As load, from the endpoint tree only: false for an endpoint not present;
    // tells the default endpoint; takes an older backup form over.
    bool refresh(const QString& endpointId, const QString& defaultGuid);
    QString selectPreMixChild() const;
    QString selectPostMixChild() const;

    QString getDeviceName() const override { return deviceName; }
    QString getConnectionName() const override { return connectionName; }
    QString getEndpointId() const override { return endpointId; }
    QString getDescription() const override;
    quint32 getChannelCount() const override { return channelCount; }
    quint32 getSampleRate() const override { return sampleRate; }
    quint32 getChannelMask() const override { return channelMask; }
    bool isCapture() const override { return capture; }
    bool isInstalled() const override { return kitInstalled; }
    bool matchesDevice(quint32 first, quint32 second, quint32 third) const override;
    bool hasOldInstallation() const override;
    bool needsReinstall() const override;
    bool isFxPropertiesMissing() const override;
    bool isSysFxDisabled() const override { return sysFxDisabled; }
    bool isDefaultDevice() const override { return isDefault; }
    void install() override;
    void uninstall() override;
    void reinstall() override;

    // The endpoint's key in the chosen tree.
    QString endpointKey() const;

    bool usePreviousOsTree = false;
    QString connectionName;
    QString deviceName;
    QString endpointId;
    QString instancePath;
    quint32 channelCount = 0;
    quint32 sampleRate = 0;
    quint32 channelMask = 0;
    bool isDefault = false;
    bool sysFxDisabled = false;
    QString preMixChild;
    QString postMixChild;
    QString priorEffects[5];
    bool capture = false;
    bool kitInstalled = false;
    QString backupVersion = QStringLiteral("0");
    Options wanted;
    Options applied;

private:
    bool read(const QString& id, bool refreshing, const QString& defaultGuid);
    QString childOf(int mode, bool preMix) const;
    bool absent(int slot) const;
};
