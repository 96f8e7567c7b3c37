#pragma once

#include "Mouse.h"

// Mice with the Realtek chip family. Like the Nordic 52 mice they keep the
// generic memory map and only the factory configuration, and they refuse to add,
// name or delete configurations; their macros have no names on the device.
class ZORVIDEVICE_EXPORT MouseForRealtek : public Mouse
{
    Q_OBJECT
public:
    MouseForRealtek(QString deviceName, QString connectType, QObject* parent = nullptr);
    ~MouseForRealtek() override;

    bool setCurConfig(int id) override;
    ResultMap getCurConfig() override;
    bool setDefaultConfig(int id) override;
    ResultMap getDefaultConfig() override;
    ResultMap getConfigInfo() override;
    bool addConfigInfo(QVariantMap info) override;
    bool setConfigName(int id, QString name) override;
    bool deleteConfigInfo(int id) override;
    ResultMap getSupportParameterInfo() override;
    ResultMap getMacroInfo() override;
    ResultMap getMacro(int id) override;
    bool setMacro(QVariantMap macro) override;
    bool setMacroName(int id, QString name) override;
    bool deleteMacro(int id) override;
};
