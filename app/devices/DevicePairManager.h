#pragma once

#include "DeviceModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>


class ClockTimer;
class DevicePairing;
class DeviceRecordSource;
struct DeviceRecordEntry;

// Pairs a wireless keyboard, mouse or headset with its receiver again, step by
// step as the user plugs the receiver in and the cable out; published to QML as
// "pairmanager".
class DevicePairManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int pairState READ pairState WRITE setPairState NOTIFY pairStateChanged)
    Q_PROPERTY(bool pairingResult READ pairingResult NOTIFY pairingResultChanged)
    Q_PROPERTY(int deviceType READ deviceType WRITE setDeviceType NOTIFY deviceTypeChanged)
    Q_PROPERTY(int chipType READ chipType WRITE setChipType NOTIFY chipTypeChanged)
    Q_PROPERTY(QString deviceName READ deviceName WRITE setDeviceName NOTIFY deviceNameChanged)
    Q_PROPERTY(DeviceModel* deviceModel READ deviceModel NOTIFY deviceModelChanged)
    Q_PROPERTY(QVariantList deviceIdList READ deviceIdList WRITE setDeviceIdList NOTIFY deviceIdListChanged)
    Q_PROPERTY(int deviceId READ deviceId WRITE setDeviceId NOTIFY deviceIdChanged)
    Q_PROPERTY(bool firstPair READ firstPair WRITE setFirstPair NOTIFY firstPairChanged)
public:
    // Builds the pairing procedure for a receiver of that chip type; null when
    // none is available. By default the device library's class for the chip.
    using ProcedureFactory
        = std::function<DevicePairing*(int receiverChipType, const QString& deviceName, const QString& connectType)>;

    // How long the receiver gets after a result before the scan resumes, on a
    // timer of the program's clock; sigPairStatus(false) ends the pause.
    static constexpr int SettleAfterResultMs = 500;

    DevicePairManager(DeviceRecordSource* handler, QObject* parent = nullptr);
    ~DevicePairManager() override;

    // The device library's pairing class for a receiver chip type, unstarted.
    static DevicePairing* createPairing(int receiverChipType, const QString& deviceName,
                                        const QString& connectType);
    void setProcedureFactory(ProcedureFactory factory);
    DevicePairing* procedure() const;

    Q_INVOKABLE void devicePairing(QVariantMap map);
    Q_INVOKABLE void startPairing(int id);
    Q_INVOKABLE void init();
    Q_INVOKABLE void setIsFilterDevices(bool isFilterDevices);
    Q_INVOKABLE void setCurrentPath(QString path);
    Q_INVOKABLE void setPairState(int newPairState);
    Q_INVOKABLE void setDeviceId(int newDeviceId);

    int pairState() const;
    bool pairingResult() const;
    int deviceType() const;
    void setDeviceType(int value);
    int chipType() const;
    void setChipType(int value);
    QString deviceName() const;
    void setDeviceName(const QString& value);
    DeviceModel* deviceModel() const;
    QVariantList deviceIdList() const;
    void setDeviceIdList(const QVariantList& value);
    int deviceId() const;
    bool firstPair() const;
    void setFirstPair(bool value);

public slots:
    void slotDeviceListChanged();
    void slotPairingStateChanged(bool state);

signals:
    void pairStateChanged();
    void pairingResultChanged();
    void deviceTypeChanged();
    void chipTypeChanged();
    void deviceNameChanged();
    void deviceModelChanged();
    void deviceIdListChanged();
    void deviceIdChanged();
    void firstPairChanged();
    void pairManyDongle();
    void pairOneDongle();
    void sigPairStatus(bool status);

private:
    bool isTelinkMouse() const;
    bool isFittingReceiver(const DeviceRecordEntry& entry) const;
    int countFittingReceivers() const;
    bool chosenDeviceOnCable() const;
    // Ends the procedure and waits for every earlier one (the end of the manager).
    void stopProcedure();
    // Lets the procedure go without waiting: it is deleted once its thread ends.
    void releaseProcedure();
    // A procedure let go whose thread has ended (or that is gone).
    void procedureEnded(const QPointer<DevicePairing>& ending);
    // Starts the waiting procedure once no earlier one runs: two procedures never
    // speak to a receiver at once, and the window does not wait for a thread.
    void startWhenEarlierEnded();
    void startProcedure(int receiverChip, const QString& connectType, int currentPid, bool keepPid, int id);
    // After the pause that follows a result: the scan resumes, sigPairStatus(false).
    void resumeAfterResult();
    void finishWithoutProcedure();

    DeviceRecordSource* m_handler = nullptr;
    QPointer<DeviceModel> m_deviceModel;
    QString m_selectedName;
    int m_selectedChipType = 0;
    QString m_receiverName;
    QString m_currentPath;
    DevicePairing* m_procedure = nullptr;
    QList<QPointer<DevicePairing>> m_endingProcedures;
    std::function<void()> m_waitingStart;
    ClockTimer* m_settleTimer = nullptr;
    ProcedureFactory m_factory;

    int m_pairState = 0;
    bool m_pairingResult = false;
    int m_deviceType = 0;
    int m_chipType = 0;
    QString m_deviceName;
    QVariantList m_deviceIdList;
    int m_deviceId = 0;
    bool m_firstPair = false;
};
