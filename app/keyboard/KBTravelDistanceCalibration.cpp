// KBTravelDistanceManager: calibration of the magnetic switches, the live key
// level of demo mode and the adaptive WASD compensation.

#include "KBTravelDistanceManager.h"

#include "BaseDevice.h"
#include "KBServiceManager.h"

#include <QCoreApplication>
#include <QQuickItem>

// Runs the calibration of the switches and interprets the key notices that calibration and demo
// mode share. Starting puts the keyboard into calibration and then into its maximum-delta stage;
// each notice then updates the key items and collects the finished keys, which saving hands back
// to the keyboard. m_calibrationKind tells the handler and the save how to act, while
// m_isCalibration tells the page and the exit whether a calibration is open. The notices have to
// be connected while a mode runs, and the device must exist before the inner steps are called.
bool KBTravelDistanceManager::startCalib()
{
    if (!m_device)
        return false;
    if (!m_device->inCalibration(0, true, false)) {
        prompt(tr2("Failed to start calibration"));
        return false;
    }
    m_calibrationKind = 2;
    if (!beginMaxDeltaCalibration())
        return false;
    setIsCalibration(true);
    return true;
}

// The notices are connected and the old captions and finished keys dropped before the keyboard
// enters the stage, so the first notice already meets a clean state. m_device must be set;
// startCalib() has checked it.
bool KBTravelDistanceManager::beginMaxDeltaCalibration()
{
    connectCalibrationData();
    clearKeyCaptions();
    m_calibratedKeys.clear();
    if (m_device->inMaxDeltaCalib())
        return true;
    prompt(tr2("Failed to start calibration"));
    // Takes back the calibration that startCalib() has already opened, so the keyboard does not
    // stay in it.
    m_device->exitCalibration();
    return false;
}

bool KBTravelDistanceManager::saveCalib()
{
    if (!m_device)
        return false;
    // The handler is cut off first, so no late notice changes the set of finished keys or the
    // captions while it is being saved.
    disconnectCalibrationData();
    if (m_calibrationKind == 2)
        return saveMaxDeltaCalibration();
    setIsCalibration(false);
    m_calibrationKind = 0;
    return true;
}

// The keyboard is given only the keys collected in m_calibratedKeys, that is those whose full
// press was sampled. The key items leave their judged states only after it has accepted them.
bool KBTravelDistanceManager::saveMaxDeltaCalibration()
{
    const bool saved = m_device->saveMaxDeltaCalib(m_calibratedKeys);
    if (!saved) {
        prompt(tr2("Failed to save calibration"));
        // The calibration stays open, and so do its notices: the user can press
        // more keys and save again.
        connectCalibrationData();
        return false;
    }
    setIsCalibration(false);
    m_calibrationKind = 0;
    for (QQuickItem* item : items())
        item->setProperty("state", QStringLiteral("default"));
    return true;
}

// The flags change only once the keyboard has agreed, so a refused exit leaves the page in
// calibration and the callers stop there. Callers check m_device.
bool KBTravelDistanceManager::leaveCalibration()
{
    if (!m_device->exitCalibration()) {
        prompt(tr2("Failed to exit calibration"));
        return false;
    }
    setIsCalibration(false);
    m_calibrationKind = 0;
    return true;
}

void KBTravelDistanceManager::exitCalibOrDemoMode(bool quitCalibMode, bool quitDemoMode)
{
    if (!m_device)
        return;
    // A refused exit ends the call here, which leaves a running demo mode untouched as well.
    if (m_isCalibration && quitCalibMode && !leaveCalibration())
        return;
    if (m_demoActive && quitDemoMode) {
        setPressKeyLevel(0);
        emit emitExitDemoMode();
        m_demoActive = false;
    }
}

void KBTravelDistanceManager::onEmitCalibrationData(QVariantList dataList)
{
    // Demo mode comes first: while it is active no notice reaches the calibration part. Only the
    // first key of the notice is shown, its level capped at 255.
    if (m_demoActive && !dataList.isEmpty()) {
        const QVariantMap first = dataList.first().toMap();
        updateTTravelForKey(first.value(QStringLiteral("KeyID")).toInt());
        setPressKeyLevel(qMin(first.value(QStringLiteral("NormalisedDelta")).toInt(), 255));
        return;
    }
    if (m_calibrationKind != 2)
        return;
    for (const QVariant& entry : dataList) {
        const QVariantMap m = entry.toMap();
        const int key = m.value(QStringLiteral("KeyID")).toInt();
        const int delta = m.value(QStringLiteral("NormalisedDelta")).toInt();
        // A key is finished only when both conditions hold. Status 2 with a delta of 240 merely
        // shows 240; with 255 the key is judged and joins the set to be saved.
        const bool sampled = m.value(QStringLiteral("MaxDeltaStatus")).toInt() == 2 && delta == 255;
        for (QQuickItem* item : items()) {
            if (item->property("layoutKey").toInt() != key)
                continue;
            if (sampled) {
                judgeKey(item, m.value(QStringLiteral("SampleMaxDelta")).toInt());
                item->setProperty("traveltext", 255);
                m_calibratedKeys.insert(key);
            } else {
                item->setProperty("traveltext", delta);
            }
        }
    }
}

// W, A, S and D on the two named boards have their own threshold and keep their present state when
// they miss it. The other keys are marked either way, calibration1 above the threshold and
// calibration2 at or below it.
void KBTravelDistanceManager::judgeKey(QQuickItem* item, int sampleMaxDelta) const
{
    static const QStringList wasd = {QStringLiteral("W"), QStringLiteral("A"), QStringLiteral("S"), QStringLiteral("D")};
    const bool lowThreshold = (m_deviceName == QLatin1String("N67") || m_deviceName == QLatin1String("Z80"))
        && wasd.contains(item->property("name").toString());
    if (lowThreshold) {
        if (sampleMaxDelta > WasdThreshold)
            item->setProperty("state", QStringLiteral("calibration1"));
        return;
    }
    item->setProperty("state", sampleMaxDelta > CalibrationThreshold ? QStringLiteral("calibration1")
                                                                      : QStringLiteral("calibration2"));
}

// When no key item has this layoutKey the answer is -1 and the travel shown before stays.
int KBTravelDistanceManager::updateTTravelForKey(int layoutKey)
{
    for (QQuickItem* item : items()) {
        if (item->property("layoutKey").toInt() == layoutKey) {
            const int travel = item->property("TTravel").toInt();
            setTtTravel(travel);
            return travel;
        }
    }
    return -1;
}

void KBTravelDistanceManager::onGetWasdShake(QVariantMap result)
{
    if (result.value(QStringLiteral("code")).toString() != QLatin1String("1"))
        return;
    const QVariantMap d = result.value(QStringLiteral("DataMap")).toMap();
    // The four keys share one switch on the page, so a single value other than zero turns it on:
    // 0, 3, 0, 0 gives 1.
    const bool any = d.value(QStringLiteral("aShake")).toInt() != 0 || d.value(QStringLiteral("wShake")).toInt() != 0
        || d.value(QStringLiteral("sShake")).toInt() != 0 || d.value(QStringLiteral("dShake")).toInt() != 0;
    setWasdShake(any ? 1 : 0);
}

// A changed value goes to the worker and to the page; an equal one does neither, so an answer that
// agrees with the stored value causes no write.
bool KBTravelDistanceManager::setWasdShake(int newWasdShake)
{
    if (newWasdShake != m_wasdShake) {
        m_wasdShake = newWasdShake;
        emit emitSetWASDShake(newWasdShake);
        emit wasdShakeChanged();
    }
    return true;
}
