#pragma once

#include "Mouse.h"

// Mice with the Nordic 52 chip family (chip type 9). They keep the generic
// memory map and one configuration, the factory one, which the configuration
// queries answer without asking the mouse; their firmware version reads as two
// hexadecimal numbers. Their macros have no names on the device: a slot is
// "Macro1"... while it holds an image.
class ZORVIDEVICE_EXPORT MouseForNordic52 : public Mouse
{
    Q_OBJECT
public:
    MouseForNordic52(QString deviceName, QString connectType, QObject* parent = nullptr);
    ~MouseForNordic52() override;

    ResultMap getFWVersion() override;
    bool setCurConfig(int id) override;
    ResultMap getCurConfig() override;
    bool setDefaultConfig(int id) override;
    ResultMap getDefaultConfig() override;
    ResultMap getConfigInfo() override;
    QString getConfigName(int id) override;
    bool deleteConfigInfo(int id) override;
    ResultMap getSupportParameterInfo() override;
    ResultMap getMacroInfo() override;
    ResultMap getMacro(int id) override;
    bool setMacro(QVariantMap macro) override;
    bool setMacroName(int id, QString name) override;
    bool deleteMacro(int id) override;
};
