#pragma once

#include "KeyBoard.h"

// The Y700DIY keyboard class: it answers its support flags, light modes, key
// matrix and macros from data of its own and takes the light, key, macro and
// calibration writes without sending anything. Its current-light-mode record
// lies at 0xA081 and is written whole by updateCurLightModeInfo. The factory
// creates a KBForTelink for the Y700diy models; this class is built directly.
class ZORVIDEVICE_EXPORT KBForY700DIY : public KeyBoard
{
    Q_OBJECT
public:
    KBForY700DIY(QString deviceName, QString connectType, QObject* parent = nullptr);

    ResultMap getSupportParameterInfo() override;
    ResultMap getCurLightModel() override;
    bool changeCurLightModel(int id) override;
    ResultMap getTrendLightModelInfo() override;
    bool updateTrendLightModeInfo(QVariantMap info) override;
    ResultMap getCustomLightModelInfo() override;
    bool addCustomLightModeInfo(QVariantMap info) override;
    bool updateCustomLightModeInfo(QVariantMap info) override;
    ResultMap getCustomLightModel(int index, QVariantList keys) override;
    using KeyBoard::getCustomLightModel;
    bool updateCustomLightMode(QVariantMap info) override;
    bool deleteCustomLighMode(int index) override;
    ResultMap getKeyInfoList(QVariantList keyIds, int mode) override;
    bool setKey(QVariantMap key) override;
    bool inCalibration(int mode, bool second, bool third) override;
    bool inMaxDeltaCalib() override;
    bool saveMaxDeltaCalib(QSet<int> keys) override;
    bool inAtiCalib(QVariantMap params) override;
    bool saveAtiCalib(QSet<int> keys) override;
    ResultMap getMacroInfo() override;
    ResultMap getMacro(int id) override;
    bool setMacro(QVariantMap macro) override;
    bool setMacroName(int id, QString name) override;
    bool deleteMacro(int id) override;

    // Writes the eight bytes of the current-light-mode record: "ModelID",
    // "Brightness", "Speed", "Direction", "ColorFlag", "R", "G", "B".
    virtual bool updateCurLightModeInfo(QVariantMap info);
};
