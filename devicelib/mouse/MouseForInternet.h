#pragma once

#include "MouseForNordic54.h"

// Internet-café mice of chip type 9: a user configuration in block 1 and the
// factory configuration in block 2, chosen in the object only; fixed parameter,
// key-support and DPI answers (the models whose name ends in "S" with the finer
// silent heights and the wider DPI range); one performance mode per report rate
// in the 4-byte table at block + 732; their own key entries; 12 unnamed macro
// slots of 4096 bytes from 0x1000; the receiver's radio channel at its 0x70; and
// the status report 0xBB, which RecvSlot turns into the battery, custom,
// internet-café and DPI change signals.
class ZORVIDEVICE_EXPORT MouseForInternet : public MouseForNordic54
{
    Q_OBJECT
public:
    static constexpr quint8 StatusReportId = 0xBB;

    MouseForInternet(QString deviceName, QString connectType, QObject* parent = nullptr);

    ResultMap getDgFWVersion() override;
    int getDgChannel() override;
    bool setDgChannel(unsigned char channel) override;
    ResultMap getFWVersion() override;
    bool setCurConfig(int id) override;
    ResultMap getCurConfig() override;
    bool setDefaultConfig(int id) override;
    ResultMap getDefaultConfig() override;
    ResultMap getConfigInfo() override;
    bool addConfigInfo(QVariantMap info) override;
    bool setConfigName(int id, QString name) override;
    bool deleteConfigInfo(int id) override;
    ResultMap getSleepTime() override;
    QString getCurPerformanceModeName() override;
    ResultMap getLowPowerSwitch() override;
    ResultMap getParameterListInfo() override;
    ResultMap getSupportParameterInfo() override;
    bool setSensorMode(int rateIndex, int mode) override;
    ResultMap getSensorModeInfo() override;
    bool setKey(QVariantMap keyMap) override;
    ResultMap getKeySupportInfo() override;
    ResultMap getMacroInfo() override;
    bool setMacro(QVariantMap macro) override;
    bool setMacroName(int id, QString name) override;
    bool deleteMacro(int id) override;
    ResultMap getDPISupportInfo() override;
    void RecvSlot(const QByteArray& report) override;

private:
    // The models whose name ends in "S".
    bool isSModel() const;
    // The selected configuration: 0 user, 1 factory, -1 neither.
    int selectedConfig() const;
    ResultMap versionResult(int exchange, const char* failLog, const QString& failMsg,
                            const char* timeoutLog, const QString& timeoutMsg,
                            const char* errorLog, const QString& errorMsg, const QString& okMsg);
};
