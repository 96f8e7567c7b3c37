// The remap page's key pairs: W with S and A with D bound as rapid-trigger (RS)
// or opposing-direction (SOCD) pairs, their switches and the settings that
// rewrite the pairs that are on.

#include "KBRemapManager.h"

#include "KBServiceManager.h"
#include "KeyInfoMap.h"
#include "ProfileWriteBatch.h"

#include <QDebug>

#include <cmath>

// True stands for the W and S pair, false for A and D; setSOCD() and setPair() read the flag the
// same way.
bool KBRemapManager::setRS(bool ifSetWOrSKey)
{
    return setPair(RapidTriggerPair, ifSetWOrSKey);
}

bool KBRemapManager::setSOCD(bool ifSetWOrSKey)
{
    return setPair(OpposingDirections, ifSetWOrSKey);
}

// Finds both keys by alias, then writes each with the other's layout key as its partner. The
// result is true only if both writes succeeded. The batch object spans both writes and the
// rollback, and the selection is borrowed for the writes and settled on every way out.
bool KBRemapManager::setPair(int keyType, bool ifSetWOrSKey)
{
    // Both keys' profile entries: one write of the profile.
    const ProfileWriteBatch batch;
    const QString firstAlias = ifSetWOrSKey ? QStringLiteral("W") : QStringLiteral("A");
    const QString secondAlias = ifSetWOrSKey ? QStringLiteral("S") : QStringLiteral("D");
    const QPointer<QQuickItem> saved = m_currentKeyItem;
    QPointer<QQuickItem> first;
    QPointer<QQuickItem> second;
    // Both keys are read completely before the first write, because each entry needs the layout
    // key of the other. -1 stands for a key that was not found.
    int firstType = -1, firstCode = -1, firstLayout = -1;
    int secondType = -1, secondCode = -1, secondLayout = -1;
    if (m_keyboardView) {
        for (const QPointer<QQuickItem>& item : m_keyboardView->keyItems()) {
            if (!item)
                continue;
            const QString alias = item->property("alias").toString();
            if (alias == firstAlias) {
                firstType = item->property("type").toInt();
                firstCode = item->property("keyCode").toInt();
                firstLayout = item->property("layoutKey").toInt();
                first = item;
            } else if (alias == secondAlias) {
                secondType = item->property("type").toInt();
                secondCode = item->property("keyCode").toInt();
                secondLayout = item->property("layoutKey").toInt();
                second = item;
            }
        }
    }
    const bool socd = keyType == OpposingDirections;
    // 0 favours the first key and 1 the second. With m_priorityTrigger1 at 0, W is written with
    // priorityTrigger 1 and S with 0.
    const int priority = ifSetWOrSKey ? m_priorityTrigger1 : m_priorityTrigger2;
    // Writes one half of the pair. The entry, the type and the target key are passed to
    // setKeyInfo() through members, so all three are set before the call.
    auto writeOne = [&](QQuickItem* item, int type, int code, int partner, bool priorityKey) {
        QVariantMap entry{{QStringLiteral("keyType"), type},
                          {QStringLiteral("keyCode"), code},
                          {QStringLiteral("correlationKeyID"), partner}};
        if (socd)
            entry.insert(QStringLiteral("priorityTrigger"), priorityKey ? 1 : 0);
        m_moduleMaps[keyType] = entry;
        setType(keyType);
        m_currentKeyItem = item;
        return setKeyInfo();
    };
    // Nothing has been bound yet when the first write fails, so giving the selection back is
    // enough.
    if (!writeOne(first, firstType, firstCode, secondLayout, priority == 0)) {
        m_currentKeyItem = saved;
        return false;
    }
    if (!writeOne(second, secondType, secondCode, firstLayout, priority == 1)) {
        // A pair the keyboard holds only half of would leave the first key bound
        // to nothing and refused by the key click: it gets its own function back.
        if (first && !restoreKeyByName(first->property("name").toString()))
            qDebug().noquote() << "KBRemapManager: the" << firstAlias << "key keeps its half of the pair";
        m_currentKeyItem = saved;
        return false;
    }
    // Without this the second key would remain the selected one, though the user had selected
    // none.
    if (!saved) {
        m_currentKeyItem = nullptr;
    } else {
        const QString name = saved->property("name").toString();
        // A selected key that has just become part of the pair is deselected, so the next click on
        // a function does not go to it. Any other selection survives.
        if (name == firstAlias || name == secondAlias) {
            saved->setProperty("selected", false);
            m_currentKeyItem = nullptr;
        } else {
            m_currentKeyItem = saved;
        }
    }
    return true;
}

// Stops at the first failure: if the first key cannot be restored, the second is not attempted.
bool KBRemapManager::restorePair(const QString& first, const QString& second)
{
    // The switch goes off only when both keys have their own function again.
    return restoreKeyByName(first) && restoreKeyByName(second);
}

// The flag follows the keyboard: it changes only when the write or the restore succeeded. The
// signal at the end is emitted even if it did not, so a switch already moved on the page returns
// to the real state.
void KBRemapManager::setRsBtn1On(bool value)
{
    if (value == m_rsBtn1On)
        return;
    if (value) {
        // At most one RS pair.
        if (m_rsBtn2On)
            setRsBtn2On(false);
        if (setRS(true)) {
            // Set directly, not through setSocdBtn1On(false): m_rsBtn1On is still false here, so
            // that setter would restore W and S and undo the pair just written.
            m_socdBtn1On = false;
            emit socdBtn1OnChanged();
            m_rsBtn1On = true;
        }
    } else if (m_socdBtn1On || restorePair(QStringLiteral("W"), QStringLiteral("S"))) {
        m_rsBtn1On = false;
    }
    emit rsBtn1OnChanged();
}

// The A and D counterpart of setRsBtn1On(). The two call each other only with false, and that
// branch never calls back, so the exclusion cannot recurse.
void KBRemapManager::setRsBtn2On(bool value)
{
    if (value == m_rsBtn2On)
        return;
    if (value) {
        if (m_rsBtn1On)
            setRsBtn1On(false);
        if (setRS(false)) {
            m_socdBtn2On = false;
            emit socdBtn2OnChanged();
            m_rsBtn2On = true;
        }
    } else if (m_socdBtn2On || restorePair(QStringLiteral("A"), QStringLiteral("D"))) {
        m_rsBtn2On = false;
    }
    emit rsBtn2OnChanged();
}

// Works like the RS switches but without turning the other pair off: both SOCD pairs may be on
// together. It replaces an RS pair on the same two keys.
void KBRemapManager::setSocdBtn1On(bool value)
{
    if (value == m_socdBtn1On)
        return;
    if (value) {
        if (setSOCD(true)) {
            // Dropped directly for the same reason as in setRsBtn1On(): the RS setter would
            // restore the keys.
            m_rsBtn1On = false;
            emit rsBtn1OnChanged();
            m_socdBtn1On = true;
        }
    } else if (m_rsBtn1On || restorePair(QStringLiteral("W"), QStringLiteral("S"))) {
        m_socdBtn1On = false;
    }
    emit socdBtn1OnChanged();
}

void KBRemapManager::setSocdBtn2On(bool value)
{
    if (value == m_socdBtn2On)
        return;
    if (value) {
        if (setSOCD(false)) {
            m_rsBtn2On = false;
            emit rsBtn2OnChanged();
            m_socdBtn2On = true;
        }
    } else if (m_rsBtn2On || restorePair(QStringLiteral("A"), QStringLiteral("D"))) {
        m_socdBtn2On = false;
    }
    emit socdBtn2OnChanged();
}

// Rewrites the RS pairs that are on with the current settings; with none on it writes nothing and
// returns true. The write stands left of &&, so a failure of the first pair does not skip the
// second.
bool KBRemapManager::reapplyRs()
{
    bool written = true;
    if (m_rsBtn1On)
        written = setRS(true) && written;
    if (m_rsBtn2On)
        written = setRS(false) && written;
    return written;
}

bool KBRemapManager::reapplySocd()
{
    bool written = true;
    if (m_socdBtn1On)
        written = setSOCD(true) && written;
    if (m_socdBtn2On)
        written = setSOCD(false) && written;
    return written;
}

void KBRemapManager::moveRsActuation(int level)
{
    moveActuation(level, &KBRemapManager::m_rsLevel, &KBRemapManager::m_rsActuationHeight,
                  &KBRemapManager::rsLevelChanged, &KBRemapManager::rsActuationHeightChanged,
                  &KBRemapManager::reapplyRs);
}

void KBRemapManager::moveSocdActuation(int level)
{
    moveActuation(level, &KBRemapManager::m_socdLevel, &KBRemapManager::m_socdActuationHeight,
                  &KBRemapManager::socdLevelChanged, &KBRemapManager::socdActuationHeightChanged,
                  &KBRemapManager::reapplySocd);
}

// Shared move for the RS and SOCD sliders; the member pointers say which level, height, signals
// and rewrite to use. The new values are stored and announced first, then the active pairs are
// rewritten, and a failed rewrite brings both old values back.
void KBRemapManager::moveActuation(int level, int KBRemapManager::*storedLevel, int KBRemapManager::*storedHeight,
                                   void (KBRemapManager::*levelChanged)(), void (KBRemapManager::*heightChanged)(),
                                   bool (KBRemapManager::*reapply)())
{
    // The height a level stands for: level x (physical travel in mm, two
    // decimals) x 100 / 255, rounded.
    const double travelMm = std::round(m_physicalTravel) / 100.0;
    // The travel is a double, so nothing is cut off before the rounding. With 4.0 mm, level 128
    // gives 200.78 and so 201, and level 255 gives the full 400.
    const int height = int(std::round(level * travelMm * 100 / 255));
    const int previousLevel = this->*storedLevel;
    const int previousHeight = this->*storedHeight;
    if (previousLevel != level) {
        this->*storedLevel = level;
        emit(this->*levelChanged)();
    }
    // Neighbouring levels can share a height: with 2.0 mm, levels 2 and 3 both round to 2. The
    // level still moves, but the keyboard needs no write.
    if (previousHeight == height)
        return;
    // Stored before the rewrite, because reapply takes no height as argument.
    this->*storedHeight = height;
    emit(this->*heightChanged)();
    if ((this->*reapply)())
        return;
    this->*storedLevel = previousLevel;
    this->*storedHeight = previousHeight;
    emit(this->*levelChanged)();
    emit(this->*heightChanged)();
}

// Takes a height directly: the level is not recalculated, and unlike in moveActuation() the new
// value stays whatever the rewrite returns.
void KBRemapManager::applyRsActuationHeight(int value)
{
    if (m_rsActuationHeight == value)
        return;
    m_rsActuationHeight = value;
    emit rsActuationHeightChanged();
    reapplyRs();
}

void KBRemapManager::applyRsQuickTrigger(bool value)
{
    if (m_rsQuickTriggerBtnOn == value)
        return;
    m_rsQuickTriggerBtnOn = value;
    emit rsQuickTriggerBtnOnChanged();
    reapplyRs();
}

void KBRemapManager::applySocdActuationHeight(int value)
{
    if (m_socdActuationHeight == value)
        return;
    m_socdActuationHeight = value;
    emit socdActuationHeightChanged();
    reapplySocd();
}

void KBRemapManager::applySocdQuickTrigger(bool value)
{
    if (m_socdQuickTriggerBtnOn == value)
        return;
    m_socdQuickTriggerBtnOn = value;
    emit socdQuickTriggerBtnOnChanged();
    reapplySocd();
}

// The flags of resetSocd() depend on this order: the mode is stored, then only pairs that are
// switched on are rewritten.
void KBRemapManager::applySocdMode(int value)
{
    if (m_socdMode == value)
        return;
    m_socdMode = value;
    emit socdModeChanged();
    reapplySocd();
}

void KBRemapManager::setSimultaneousTriggerBtnOn(bool value)
{
    if (m_simultaneousTriggerBtnOn == value)
        return;
    m_simultaneousTriggerBtnOn = value;
    emit simultaneousTriggerBtnOnChanged();
    reapplySocd();
}

// Belongs to W and S alone, so only that pair is rewritten, and only while it is on. Switched off,
// the value waits for the next setSOCD(true).
void KBRemapManager::setPriorityTrigger1(int value)
{
    if (m_priorityTrigger1 == value)
        return;
    m_priorityTrigger1 = value;
    emit priorityTrigger1Changed();
    if (m_socdBtn1On)
        setSOCD(true);
}

void KBRemapManager::setPriorityTrigger2(int value)
{
    if (m_priorityTrigger2 == value)
        return;
    m_priorityTrigger2 = value;
    emit priorityTrigger2Changed();
    if (m_socdBtn2On)
        setSOCD(false);
}

// Puts the SOCD settings back to their starting values in memory; it does not restore the keys.
// Apart from a mode change, no signals are emitted here.
void KBRemapManager::resetSocd()
{
    // Must come before applySocdMode(): with both flags down its rewrite finds no pair to write.
    m_socdBtn1On = m_socdBtn2On = false;
    m_priorityTrigger1 = m_priorityTrigger2 = 0;
    if (m_socdMode != 1)
        applySocdMode(1);
    m_socdActuationHeight = 49;
    // Derived from the same 49 as the height, so that level and height agree.
    m_socdLevel = travelToLevel(49);
    m_socdQuickTriggerBtnOn = false;
    m_simultaneousTriggerBtnOn = false;
}
