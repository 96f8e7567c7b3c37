// The plain property accessors of the remap page manager: store and notify on change.

#include "KBRemapManager.h"

// The comparison, here and in the setters below, ends the round trip of a property bound in both
// directions: the value coming back is equal and is not announced again. Lists are compared by
// content and order.
void KBRemapManager::setSubmoduleNameList(const QStringList& value)
{
    if (m_submoduleNameList == value)
        return;
    m_submoduleNameList = value;
    emit submoduleNameListChanged();
}

// setPair() goes through here for both of its keys, and the second call is silent because the type
// is already set. Code that assigns m_type directly emits no typeChanged.
void KBRemapManager::setType(int value)
{
    if (m_type == value)
        return;
    m_type = value;
    emit typeChanged();
}

void KBRemapManager::setEnabled(bool value)
{
    if (m_enabled == value)
        return;
    m_enabled = value;
    emit enabledChanged();
}

// Switched on by pickUpProfileFunction() while a function is carried at the pointer.
void KBRemapManager::setDisplayed(bool value)
{
    if (m_displayed == value)
        return;
    m_displayed = value;
    emit displayedChanged();
}

void KBRemapManager::setDisplayText(const QString& value)
{
    if (m_displayText == value)
        return;
    m_displayText = value;
    emit displayTextChanged();
}

void KBRemapManager::setDisplayImage(const QString& value)
{
    if (m_displayImage == value)
        return;
    m_displayImage = value;
    emit displayImageChanged();
}

// pickUpProfileFunction() passes a screen coordinate here. The cursorX property is separate and is
// not moved along.
void KBRemapManager::setX(int value)
{
    if (m_x == value)
        return;
    m_x = value;
    emit xChanged();
}

void KBRemapManager::setY(int value)
{
    if (m_y == value)
        return;
    m_y = value;
    emit yChanged();
}

void KBRemapManager::setClickBtnSelected(bool value)
{
    if (m_clickBtnSelected == value)
        return;
    m_clickBtnSelected = value;
    emit clickBtnSelectedChanged();
}

void KBRemapManager::setLongPressBtnSelected(bool value)
{
    if (m_longPressBtnSelected == value)
        return;
    m_longPressBtnSelected = value;
    emit longPressBtnSelectedChanged();
}

// The button names count from 1 and the array from 0, so button 1 is slot 0. The four are
// independent: activating one does not clear the others.
void KBRemapManager::setRoundBtn1Activated(bool value)
{
    if (m_roundBtn[0] == value)
        return;
    m_roundBtn[0] = value;
    emit roundBtn1ActivatedChanged();
}

void KBRemapManager::setRoundBtn2Activated(bool value)
{
    if (m_roundBtn[1] == value)
        return;
    m_roundBtn[1] = value;
    emit roundBtn2ActivatedChanged();
}

void KBRemapManager::setRoundBtn3Activated(bool value)
{
    if (m_roundBtn[2] == value)
        return;
    m_roundBtn[2] = value;
    emit roundBtn3ActivatedChanged();
}

void KBRemapManager::setRoundBtn4Activated(bool value)
{
    if (m_roundBtn[3] == value)
        return;
    m_roundBtn[3] = value;
    emit roundBtn4ActivatedChanged();
}

void KBRemapManager::setCount(int value)
{
    if (m_count == value)
        return;
    m_count = value;
    emit countChanged();
}

void KBRemapManager::setCursorX(int value)
{
    if (m_cursorX == value)
        return;
    m_cursorX = value;
    emit cursorXChanged();
}

void KBRemapManager::setCursorY(int value)
{
    if (m_cursorY == value)
        return;
    m_cursorY = value;
    emit cursorYChanged();
}

void KBRemapManager::setCursorVisible(bool value)
{
    if (m_cursorVisible == value)
        return;
    m_cursorVisible = value;
    emit cursorVisibleChanged();
}

// Position 1 is slot 0, as with the round buttons, and each slot has its own signal.
void KBRemapManager::setReleasePosition1(int value)
{
    if (m_releasePosition[0] == value)
        return;
    m_releasePosition[0] = value;
    emit releasePosition1Changed();
}

void KBRemapManager::setReleasePosition2(int value)
{
    if (m_releasePosition[1] == value)
        return;
    m_releasePosition[1] = value;
    emit releasePosition2Changed();
}

void KBRemapManager::setReleasePosition3(int value)
{
    if (m_releasePosition[2] == value)
        return;
    m_releasePosition[2] = value;
    emit releasePosition3Changed();
}

void KBRemapManager::setReleasePosition4(int value)
{
    if (m_releasePosition[3] == value)
        return;
    m_releasePosition[3] = value;
    emit releasePosition4Changed();
}

// Stores the level alone. The height is not recalculated and no pair is rewritten; a change that
// has to reach the keyboard goes through moveRsActuation().
void KBRemapManager::setRsLevel(int value)
{
    if (m_rsLevel == value)
        return;
    m_rsLevel = value;
    emit rsLevelChanged();
}

// Level only, as for RS; moveSocdActuation() is the way that also updates height and pairs.
void KBRemapManager::setSocdLevel(int value)
{
    if (m_socdLevel == value)
        return;
    m_socdLevel = value;
    emit socdLevelChanged();
}

// Positions are configuration IDs, with blanks for unused ones. Reading the same names again
// changes nothing and emits nothing.
void KBRemapManager::setProfileNameList(const QStringList& value)
{
    if (m_profileNameList == value)
        return;
    m_profileNameList = value;
    emit profileNameListChanged();
}

void KBRemapManager::setDeviceName(const QString& value)
{
    if (m_deviceName == value)
        return;
    m_deviceName = value;
    emit deviceNameChanged();
}

void KBRemapManager::setRollerList(const QVariantList& value)
{
    if (m_rollerList == value)
        return;
    m_rollerList = value;
    emit rollerListChanged();
}

void KBRemapManager::setClickedList(const QVariantList& value)
{
    if (m_clickedList == value)
        return;
    m_clickedList = value;
    emit clickedListChanged();
}

// The five roller texts share one array in the order left, right, forward, back, click. Both
// setter tables hold pointers to these methods, so they must all keep the same signature.
void KBRemapManager::setLeftRollerText(const QString& value)
{
    if (m_rollerText[0] == value)
        return;
    m_rollerText[0] = value;
    emit leftRollerTextChanged();
}

void KBRemapManager::setRightRollerText(const QString& value)
{
    if (m_rollerText[1] == value)
        return;
    m_rollerText[1] = value;
    emit rightRollerTextChanged();
}

// Slot 2, third in both setter tables, which refer to the method by this spelling.
void KBRemapManager::setForwordRollerText(const QString& value)
{
    if (m_rollerText[2] == value)
        return;
    m_rollerText[2] = value;
    emit forwordRollerTextChanged();
}

void KBRemapManager::setBackRollerText(const QString& value)
{
    if (m_rollerText[3] == value)
        return;
    m_rollerText[3] = value;
    emit backRollerTextChanged();
}

// Slot 4. This setter is in the table used for reading the knob, but not in the four-entry
// rotation table of setRollerKeyInfo(), which calls it by name.
void KBRemapManager::setClickRollerText(const QString& value)
{
    if (m_rollerText[4] == value)
        return;
    m_rollerText[4] = value;
    emit clickRollerTextChanged();
}

// Exact comparison of doubles, as in the three setters that follow: the smallest difference is
// stored and announced, with no tolerance.
void KBRemapManager::setLRx(double value)
{
    if (m_lRx == value)
        return;
    m_lRx = value;
    emit lRxChanged();
}

void KBRemapManager::setLRy(double value)
{
    if (m_lRy == value)
        return;
    m_lRy = value;
    emit lRyChanged();
}

void KBRemapManager::setFBx(double value)
{
    if (m_fBx == value)
        return;
    m_fBx = value;
    emit fBxChanged();
}

void KBRemapManager::setFBy(double value)
{
    if (m_fBy == value)
        return;
    m_fBy = value;
    emit fByChanged();
}

void KBRemapManager::setIsSupportClickKnob(bool value)
{
    if (m_isSupportClickKnob == value)
        return;
    m_isSupportClickKnob = value;
    emit isSupportClickKnobChanged();
}

void KBRemapManager::setChipType(int value)
{
    if (m_chipType == value)
        return;
    m_chipType = value;
    emit chipTypeChanged();
}

void KBRemapManager::setSystemMode(int value)
{
    if (m_systemMode == value)
        return;
    m_systemMode = value;
    emit systemModeChanged();
}

// The field is a double and the argument an int, so the comparison is made in double. A stored
// fraction such as 49.5 equals no int and is always replaced.
void KBRemapManager::setMinActuationHeight(int value)
{
    if (m_minActuationHeight == double(value))
        return;
    m_minActuationHeight = value;
    emit minActuationHeightChanged();
}

void KBRemapManager::setMaxActuationHeight(int value)
{
    if (m_maxActuationHeight == double(value))
        return;
    m_maxActuationHeight = value;
    emit maxActuationHeightChanged();
}

// In hundredths of a millimetre, the scale moveActuation() uses. Heights already stored are not
// recalculated here; the new travel counts from the next slider move, which can then change the
// height even at an unchanged level.
void KBRemapManager::setPhysicalTravel(int value)
{
    if (m_physicalTravel == double(value))
        return;
    m_physicalTravel = value;
    emit physicalTravelChanged();
}
