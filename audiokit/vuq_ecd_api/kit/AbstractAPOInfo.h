#pragma once

#include <QString>

// One audio endpoint as the kit's installation sees it: what it is, whether the
// kit's plug-in is on it, and the operations that put it on and take it off.
class AbstractAPOInfo
{
public:
    virtual ~AbstractAPOInfo() = default;

    virtual QString getDeviceName() const = 0;
    virtual QString getConnectionName() const = 0;
    virtual QString getEndpointId() const = 0;
    virtual QString getDescription() const = 0;
    virtual quint32 getChannelCount() const = 0;
    virtual quint32 getSampleRate() const = 0;
    virtual quint32 getChannelMask() const = 0;
    virtual bool isCapture() const = 0;
    virtual bool isInstalled() const = 0;
    virtual bool matchesDevice(quint32 first, quint32 second, quint32 third) const = 0;
    virtual bool hasOldInstallation() const = 0;
    virtual bool needsReinstall() const = 0;
    virtual bool isFxPropertiesMissing() const = 0;
    virtual bool isSysFxDisabled() const = 0;
    virtual bool isDefaultDevice() const = 0;
    virtual void install() = 0;
    virtual void uninstall() = 0;
    virtual void reinstall() = 0;
};
