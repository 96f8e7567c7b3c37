#pragma once

#include "BaseStation.h"

// The internet-café base stations (RQPR5, RQPR7, RQPR7PRO, RQPR8, RQPR8PRO). Over
// the station they read and write the receiver's radio channel with the
// Nordic-54 channel commands, keep eight named configurations (four user, four
// factory; the two groups share the device indexes 0 to 3 of the station's
// configuration word at 0x10C), estimate battery life from the café tables and
// read their notices one byte later than the plain station: byte 1 of every
// notice is a code.
class ZORVIDEVICE_EXPORT BaseStationForInternet : public BaseStation
{
    Q_OBJECT
public:
    static constexpr int CafeConfigCount = 8;
    static constexpr int GroupSize = 4;
    static constexpr quint32 ConfigWordAddress = 0x10C;
    static constexpr quint8 StatusCode = 0xB0;
    static constexpr quint8 MouseCode = 0xB1;
    static constexpr quint8 CodeOnly = 0xB3;

    BaseStationForInternet(QString deviceName, QString connectType, QObject* parent = nullptr);
    ~BaseStationForInternet() override;

    int getDgChannel() override;
    bool setDgChannel(unsigned char channel) override;
    bool setCurConfig(int id) override;
    bool setDefaultConfig(int id) override;
    bool setOnlyDefaultConfig(int id) override;
    ResultMap getDefaultConfig() override;
    ResultMap getConfigInfo() override;
    ResultMap getSupportParaInfo() override;
    QString getBatteryLife(int returnRate, int modeId, int rfStrengthSwitch, int keyScanRate,
                           int sendPackageType) override;
    void RecvSlot(const QByteArray& report) override;

    static QString configName(int id);

private:
    int deviceIndex(int id) const;
    // Reads the configuration word into m_dataBuf (bytes at 4 to 7); the caller
    // holds the exchange lock.
    bool readConfigWord();
    bool writeConfigWord(quint8 current, quint8 defaults);
    int addressedConfig() const;
};
