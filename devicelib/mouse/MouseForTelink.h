#pragma once

#include "Mouse.h"
#include "MouseKeyEntry.h"

#include <QVector>

// Mice with the Telink chip family (chip type 7): the "LW760" family; base of the
// NearLink 21E and AI variants. They keep one fixed configuration and their
// settings at fixed places of the settings memory:
//   35       the host the mouse serves now (multi-device switching)
//   52       the RF buffer of the hosts, 32-bit little-endian words
//   0x600    eleven 4-byte key entries, key id k at 0x600 + 4k
//   0x630    report-rate codes: wired (shown as current), wireless, two kept bytes
//   0x638    the 24-byte DPI block of wired and 2.4 GHz connections (level byte 0x648)
//   0x64C    the DPI block of Bluetooth LE (level byte 0x65C)
//   0x1000   twelve macro slots of 4096 bytes
// The arrangement of the hosts lives in the mouse's link bytes (commands 2019
// and 2020), the host switch is command 2018, and the versions of the mouse and
// of its receiver are commands 2003 and 1011.
class ZORVIDEVICE_EXPORT MouseForTelink : public Mouse
{
    Q_OBJECT
public:
    MouseForTelink(QString deviceName, QString connectType, QObject* parent = nullptr);

    ResultMap getDgFWVersion() override;
    QVector<int> getDeviceRFBuffer(int size) override;
    QVector<int> getDeviceArray() override;
    int getDeviceID() override;
    bool setDeviceArray(QVector<int>& order) override;
    bool changeDeviceIndex(const int& index) override;
    ResultMap getFWVersion() override;
    bool setCurConfig(int id) override;
    ResultMap getCurConfig() override;
    bool setDefaultConfig(int id) override;
    ResultMap getDefaultConfig() override;
    ResultMap getConfigInfo() override;
    bool addConfigInfo(QVariantMap info) override;
    bool setConfigName(int id, QString name) override;
    QString getConfigName(int id) override;
    bool deleteConfigInfo(int id) override;
    bool setSleepTime(int value) override;
    ResultMap getSleepTime() override;
    bool setReturnRate(int unused, int index) override;
    ResultMap getReturnRate() override;
    ResultMap getParameterListInfo() override;
    ResultMap getSupportParameterInfo() override;
    ResultMap getKeyInfoList(QVariantList keyIds, int layer) override;
    bool setKey(QVariantMap keyMap) override;
    ResultMap getKeySupportInfo() override;
    ResultMap getMacroInfo() override;
    ResultMap getMacro(int id) override;
    bool setMacro(QVariantMap macro) override;
    bool setMacroName(int id, QString name) override;
    bool deleteMacro(int id) override;
    bool setDPIListInfo(QVariantMap table) override;
    ResultMap getDPIListInfo() override;
    bool setCurDPIGear(int level) override;
    ResultMap getCurDPIGear() override;
    ResultMap getDPISupportInfo() override;
    ResultMap getBleDPISupportInfo() override;

    QVariantMap parseKeyInfo(int& keyType, quint8 p1, quint8 p2, quint8 p3, int keyId) override;

protected:
    // The key entry of one assignment written in the given dialect.
    bool writeKey(const QVariantMap& keyMap, MouseKeyEntry::TelinkKeys keys);
    bool isKeyId(int keyId) const { return keyId >= 0 && keyId < m_keyCount; }
    // The DPI block moved in one piece or in 12-byte pieces; levels the table
    // lacks are stored as `unusedLevel` (in 50-DPI steps).
    bool writeDpiList(const QVariantMap& table, bool inPieces, quint16 unusedLevel = 0);
    ResultMap readDpiList(bool inPieces);
    // The block read as `pieces` (count each, back to back), of which the first
    // `shownLevels` levels are answered.
    ResultMap readDpiList(const QList<int>& pieces, int shownLevels);
    // The stored bytes of a macro slot as the page's macro map.
    virtual QVariantMap decodeMacroRecord(const QByteArray& record, int id);
    // Writes a macro record in 24-byte pieces and gives the mouse time to store it.
    bool writeMacroRecord(int id, const QByteArray& record);
    quint32 dpiBlockAddress() const;
    quint32 dpiLevelAddress() const;

    quint32 m_keyAddr = 0x600;
    quint32 m_returnRateAddr = 0x630;
    quint32 m_dpiAddr = 0x638;
    quint32 m_dpiGearAddr = 0x648;
    quint32 m_bleDpiAddr = 0x64C;
    quint32 m_bleDpiGearAddr = 0x65C;
    quint32 m_rfBufferAddr = 52;
    quint32 m_deviceIdAddr = 35;
    quint32 m_macroAddr = 0x1000;
    int m_keyCount = MouseKeyEntry::TelinkKeyCount;
    // Whether the macro slots are listed over Bluetooth LE too.
    bool m_macroListOverBle = false;
    // The pause after each macro read, in ms.
    int m_macroReadPauseMs = 0;

private:
    ResultMap versionResult(const char* operation, const QString& okMsg,
                            const QString& timeoutMsg, const QString& failMsg);
};
