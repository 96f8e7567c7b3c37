#pragma once

#include <QString>
#include <QThread>

#include <atomic>

// The device library's pairing procedure of one receiver, as the pairing page
// drives it: a thread that finds the receiver, changes its product id from
// m_curPid to m_pid when they differ, pairs, and reports once by sigPairing.
class PairingProcedure : public QThread
{
    Q_OBJECT
public:
    // Which of the library's procedures serves the receiver's chip.
    enum class Kind { Generic, Telink, Telink83Mouse, TelinkMouse, NearLink, NordicL15 };
    Q_ENUM(Kind)

    PairingProcedure(const QString& deviceName, const QString& connectType, QObject* parent = nullptr);
    ~PairingProcedure() override;

    // The receiver slot to pair (receivers with several slots).
    virtual void setDeviceId(int deviceId);
    int deviceId() const;
    QString deviceName() const;
    QString connectType() const;

    // The product id the receiver must have for pairing; equal to m_curPid when
    // no change is wanted.
    int m_pid = 0;
    // The product id the receiver has now.
    int m_curPid = 0;
    // Set at construction; the procedure clears it when it has a result, the
    // pairing page clears it to stop the procedure.
    std::atomic_bool m_isRunning{true};

signals:
    void sigPairing(bool paired);

private:
    QString m_deviceName;
    QString m_connectType;
    int m_deviceId = 0;
};
