#pragma once

#include "KeyBoardDataHandler.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class BaseDevice;
class KBServiceManager;
class MacroManager;
class PromptManager;
class QQmlComponent;
class QQuickView;
class ReadDataHandler;
struct PageManagerRow;

#define KB_REMAP_PROPERTY(type, name, setter)                                                                \
    Q_PROPERTY(type name READ name WRITE setter NOTIFY name##Changed)

// Back end of a keyboard's remap page. It shows every key of the keyboard picture
// captioned by its function on the chosen layer, offers the key catalogue in
// two character panels, the keyboard's configurations (profile switches) and its
// macros, and gives the current key the function the user clicks or carries and
// drops. Every function goes to the keyboard first (BaseDevice::setKey); only an
// accepted one is kept in the keyboard profile and shown on the key. The reads
// chain: key list of the layer, then the macro list, then the configuration
// list, then the knob. The manager owns the page's macro manager
// ("kb_macro_manager").
class KBRemapManager : public QObject
{
    Q_OBJECT
    KB_REMAP_PROPERTY(QStringList, submoduleNameList, setSubmoduleNameList)
    KB_REMAP_PROPERTY(int, charactersPanelIndex, setCharactersPanelIndex)
    KB_REMAP_PROPERTY(int, layerID, setLayerID)
    KB_REMAP_PROPERTY(QString, moduleName, setModuleName)
    KB_REMAP_PROPERTY(int, type, setType)
    Q_PROPERTY(QStringList titles READ titles NOTIFY titlesChanged)
    KB_REMAP_PROPERTY(int, mtInterval, setMtInterval)
    KB_REMAP_PROPERTY(int, tglInterval, setTglInterval)
    KB_REMAP_PROPERTY(bool, enabled, setEnabled)
    KB_REMAP_PROPERTY(bool, displayed, setDisplayed)
    KB_REMAP_PROPERTY(QString, displayText, setDisplayText)
    KB_REMAP_PROPERTY(QString, displayImage, setDisplayImage)
    KB_REMAP_PROPERTY(int, x, setX)
    KB_REMAP_PROPERTY(int, y, setY)
    KB_REMAP_PROPERTY(bool, clickBtnSelected, setClickBtnSelected)
    KB_REMAP_PROPERTY(bool, longPressBtnSelected, setLongPressBtnSelected)
    KB_REMAP_PROPERTY(bool, roundBtn1Activated, setRoundBtn1Activated)
    KB_REMAP_PROPERTY(bool, roundBtn2Activated, setRoundBtn2Activated)
    KB_REMAP_PROPERTY(bool, roundBtn3Activated, setRoundBtn3Activated)
    KB_REMAP_PROPERTY(bool, roundBtn4Activated, setRoundBtn4Activated)
    KB_REMAP_PROPERTY(int, count, setCount)
    KB_REMAP_PROPERTY(int, cursorX, setCursorX)
    KB_REMAP_PROPERTY(int, cursorY, setCursorY)
    KB_REMAP_PROPERTY(bool, cursorVisible, setCursorVisible)
    KB_REMAP_PROPERTY(int, releasePosition1, setReleasePosition1)
    KB_REMAP_PROPERTY(int, releasePosition2, setReleasePosition2)
    KB_REMAP_PROPERTY(int, releasePosition3, setReleasePosition3)
    KB_REMAP_PROPERTY(int, releasePosition4, setReleasePosition4)
    KB_REMAP_PROPERTY(bool, rsBtn1On, setRsBtn1On)
    KB_REMAP_PROPERTY(bool, rsBtn2On, setRsBtn2On)
    KB_REMAP_PROPERTY(bool, socdBtn1On, setSocdBtn1On)
    KB_REMAP_PROPERTY(bool, socdBtn2On, setSocdBtn2On)
    KB_REMAP_PROPERTY(bool, rsQuickTriggerBtnOn, applyRsQuickTrigger)
    KB_REMAP_PROPERTY(bool, socdQuickTriggerBtnOn, applySocdQuickTrigger)
    KB_REMAP_PROPERTY(bool, simultaneousTriggerBtnOn, setSimultaneousTriggerBtnOn)
    KB_REMAP_PROPERTY(int, rsActuationHeight, applyRsActuationHeight)
    KB_REMAP_PROPERTY(int, socdActuationHeight, applySocdActuationHeight)
    KB_REMAP_PROPERTY(int, socdMode, applySocdMode)
    KB_REMAP_PROPERTY(int, priorityTrigger1, setPriorityTrigger1)
    KB_REMAP_PROPERTY(int, priorityTrigger2, setPriorityTrigger2)
    KB_REMAP_PROPERTY(int, rsLevel, setRsLevel)
    KB_REMAP_PROPERTY(int, socdLevel, setSocdLevel)
    KB_REMAP_PROPERTY(int, minActuationHeight, setMinActuationHeight)
    KB_REMAP_PROPERTY(int, maxActuationHeight, setMaxActuationHeight)
    KB_REMAP_PROPERTY(int, physicalTravel, setPhysicalTravel)
    KB_REMAP_PROPERTY(QStringList, profileNameList, setProfileNameList)
    KB_REMAP_PROPERTY(QString, deviceName, setDeviceName)
    KB_REMAP_PROPERTY(QVariantList, rollerList, setRollerList)
    KB_REMAP_PROPERTY(QVariantList, clickedList, setClickedList)
    KB_REMAP_PROPERTY(QString, leftRollerText, setLeftRollerText)
    KB_REMAP_PROPERTY(QString, rightRollerText, setRightRollerText)
    KB_REMAP_PROPERTY(QString, forwordRollerText, setForwordRollerText)
    KB_REMAP_PROPERTY(QString, backRollerText, setBackRollerText)
    KB_REMAP_PROPERTY(QString, clickRollerText, setClickRollerText)
    KB_REMAP_PROPERTY(double, lRx, setLRx)
    KB_REMAP_PROPERTY(double, lRy, setLRy)
    KB_REMAP_PROPERTY(double, fBx, setFBx)
    KB_REMAP_PROPERTY(double, fBy, setFBy)
    KB_REMAP_PROPERTY(bool, isSupportClickKnob, setIsSupportClickKnob)
    KB_REMAP_PROPERTY(int, chipType, setChipType)
    KB_REMAP_PROPERTY(int, systemMode, setSystemMode)

public:
    static constexpr int PromptMs = 3000;
    static constexpr int BasicCellSize = 32;
    static constexpr int MultimediaCellSize = 40;
    static constexpr int ProfileSwitchCode = 36;
    // The translation context of the page's texts: the class's name.
    static constexpr const char* TrContext = "KBRemapManager";

    KBRemapManager(QQuickView* view, KBServiceManager* keyboardView, BaseDevice* device, PromptManager* prompt,
                   ReadDataHandler* dataHandler, const QString& deviceName, QObject* parent = nullptr);
    ~KBRemapManager() override;

    // The row "kb_remap_manager" of the program's page managers, after the
    // keyboard view: its key, macro, configuration and knob reads wired to the
    // data pipeline's worker.
    static PageManagerRow pageManagerRow();

    // The level 0 to 255 of a travel in 0.01 mm, rounded half away from zero.
    int travelToLevel(int travel) const;
    // "87(≈1.20mm)": the level and the travel in millimetres.
    QString actuationLabel(int travel) const;

    Q_INVOKABLE void loadInfo(int pageIndex, bool isCalledFromClass = false);
    Q_INVOKABLE void setKeyboardTopItem(int pageIndex, QQuickItem* parent);
    Q_INVOKABLE void setCharacterControlsParentItem(QQuickItem* item);
    Q_INVOKABLE void resetSubmodules();
    Q_INVOKABLE QString translate(QString str);
    Q_INVOKABLE bool setKeyInfo();
    Q_INVOKABLE bool restoreKeyInfo();
    Q_INVOKABLE void retranslateProfileNames();
    Q_INVOKABLE void onProfileControlClicked(QQuickItem* item);
    Q_INVOKABLE void onMacroControlClicked(QQuickItem* item);
    Q_INVOKABLE bool setRollerKeyInfo(int index, int rollerType);
    // Writes pair 1 (W and S, true) or pair 2 (A and D, false) as rapid-trigger or
    // opposing-direction keys; a pair is never left half written.
    Q_INVOKABLE bool setRS(bool ifSetWOrSKey);
    Q_INVOKABLE bool setSOCD(bool ifSetWOrSKey);
    // The actuation slider of the RS or SOCD panel moved to `level` (the slider
    // keeps it within 22 to 204): the level and the height it stands for are
    // stored and the pairs that are on rewritten. When the keyboard refuses a
    // pair both go back and are announced, so the slider shows what it holds.
    Q_INVOKABLE void moveRsActuation(int level);
    Q_INVOKABLE void moveSocdActuation(int level);
    // The dynamic keystroke's round buttons.
    Q_INVOKABLE void removeCharacter(QQuickItem* item, int index);
    Q_INVOKABLE void dragSlider(QQuickItem* item, int releasePosition);

    // For the pages of the key pairs, which give keys back their own function.
    bool restoreKeyByName(const QString& name);
    // The (type, code) strings of one knob function; empty when index is outside
    // the table of that action.
    QVariantList rollerFunctionAt(int index, int rollerType) const;

    MacroManager* macroManager() const;
    QList<QPointer<QQuickItem>> characterControls() const { return m_characterControls; }
    QQuickItem* currentKeyItem() const { return m_currentKeyItem; }
    void setCurrentKeyItem(QQuickItem* item) { m_currentKeyItem = item; }
    int moduleID() const { return m_moduleID; }
    QVariantMap charMap() const { return m_charMap; }
    QVariantMap moduleMap(int type) const { return m_moduleMaps.value(type); }
    void setModuleMap(int type, const QVariantMap& entry) { m_moduleMaps[type] = entry; }
    QStringList titles() const { return m_titles; }

    // Property accessors.
    QStringList submoduleNameList() const { return m_submoduleNameList; }
    void setSubmoduleNameList(const QStringList& value);
    int charactersPanelIndex() const { return m_charactersPanelIndex; }
    Q_INVOKABLE void setCharactersPanelIndex(int characterPanelIndex);
    // Makes at most `count` more controls of panel `characterPanelIndex` while
    // no panel is chosen yet or that one is, so that a hidden page can have them
    // ready a few at a time; true once there is nothing more to make for it.
    Q_INVOKABLE bool prepareCharactersPanel(int characterPanelIndex, int count);
    int layerID() const { return m_layerID; }
    Q_INVOKABLE void setLayerID(int layerID);
    QString moduleName() const { return m_moduleName; }
    Q_INVOKABLE void setModuleName(QString newModuleIDName);
    int type() const { return m_type; }
    void setType(int value);
    int mtInterval() const { return m_mtInterval; }
    void setMtInterval(int value);
    int tglInterval() const { return m_tglInterval; }
    void setTglInterval(int value);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool value);
    bool displayed() const { return m_displayed; }
    void setDisplayed(bool value);
    QString displayText() const { return m_displayText; }
    void setDisplayText(const QString& value);
    QString displayImage() const { return m_displayImage; }
    void setDisplayImage(const QString& value);
    int x() const { return m_x; }
    void setX(int value);
    int y() const { return m_y; }
    void setY(int value);
    bool clickBtnSelected() const { return m_clickBtnSelected; }
    void setClickBtnSelected(bool value);
    bool longPressBtnSelected() const { return m_longPressBtnSelected; }
    void setLongPressBtnSelected(bool value);
    bool roundBtn1Activated() const { return m_roundBtn[0]; }
    void setRoundBtn1Activated(bool value);
    bool roundBtn2Activated() const { return m_roundBtn[1]; }
    void setRoundBtn2Activated(bool value);
    bool roundBtn3Activated() const { return m_roundBtn[2]; }
    void setRoundBtn3Activated(bool value);
    bool roundBtn4Activated() const { return m_roundBtn[3]; }
    void setRoundBtn4Activated(bool value);
    int count() const { return m_count; }
    void setCount(int value);
    int cursorX() const { return m_cursorX; }
    void setCursorX(int value);
    int cursorY() const { return m_cursorY; }
    void setCursorY(int value);
    bool cursorVisible() const { return m_cursorVisible; }
    void setCursorVisible(bool value);
    int releasePosition1() const { return m_releasePosition[0]; }
    void setReleasePosition1(int value);
    int releasePosition2() const { return m_releasePosition[1]; }
    void setReleasePosition2(int value);
    int releasePosition3() const { return m_releasePosition[2]; }
    void setReleasePosition3(int value);
    int releasePosition4() const { return m_releasePosition[3]; }
    void setReleasePosition4(int value);
    bool rsBtn1On() const { return m_rsBtn1On; }
    void setRsBtn1On(bool value);
    bool rsBtn2On() const { return m_rsBtn2On; }
    void setRsBtn2On(bool value);
    bool socdBtn1On() const { return m_socdBtn1On; }
    void setSocdBtn1On(bool value);
    bool socdBtn2On() const { return m_socdBtn2On; }
    void setSocdBtn2On(bool value);
    bool rsQuickTriggerBtnOn() const { return m_rsQuickTriggerBtnOn; }
    void applyRsQuickTrigger(bool value);
    bool socdQuickTriggerBtnOn() const { return m_socdQuickTriggerBtnOn; }
    void applySocdQuickTrigger(bool value);
    bool simultaneousTriggerBtnOn() const { return m_simultaneousTriggerBtnOn; }
    void setSimultaneousTriggerBtnOn(bool value);
    int rsActuationHeight() const { return m_rsActuationHeight; }
    void applyRsActuationHeight(int value);
    int socdActuationHeight() const { return m_socdActuationHeight; }
    void applySocdActuationHeight(int value);
    int socdMode() const { return m_socdMode; }
    void applySocdMode(int value);
    int priorityTrigger1() const { return m_priorityTrigger1; }
    void setPriorityTrigger1(int value);
    int priorityTrigger2() const { return m_priorityTrigger2; }
    void setPriorityTrigger2(int value);
    int rsLevel() const { return m_rsLevel; }
    void setRsLevel(int value);
    int socdLevel() const { return m_socdLevel; }
    void setSocdLevel(int value);
    int minActuationHeight() const { return int(m_minActuationHeight); }
    void setMinActuationHeight(int value);
    int maxActuationHeight() const { return int(m_maxActuationHeight); }
    void setMaxActuationHeight(int value);
    int physicalTravel() const { return int(m_physicalTravel); }
    void setPhysicalTravel(int value);
    QStringList profileNameList() const { return m_profileNameList; }
    void setProfileNameList(const QStringList& value);
    QString deviceName() const { return m_deviceName; }
    void setDeviceName(const QString& value);
    QVariantList rollerList() const { return m_rollerList; }
    void setRollerList(const QVariantList& value);
    QVariantList clickedList() const { return m_clickedList; }
    void setClickedList(const QVariantList& value);
    QString leftRollerText() const { return m_rollerText[0]; }
    void setLeftRollerText(const QString& value);
    QString rightRollerText() const { return m_rollerText[1]; }
    void setRightRollerText(const QString& value);
    QString forwordRollerText() const { return m_rollerText[2]; }
    void setForwordRollerText(const QString& value);
    QString backRollerText() const { return m_rollerText[3]; }
    void setBackRollerText(const QString& value);
    QString clickRollerText() const { return m_rollerText[4]; }
    void setClickRollerText(const QString& value);
    double lRx() const { return m_lRx; }
    void setLRx(double value);
    double lRy() const { return m_lRy; }
    void setLRy(double value);
    double fBx() const { return m_fBx; }
    void setFBx(double value);
    double fBy() const { return m_fBy; }
    void setFBy(double value);
    bool isSupportClickKnob() const { return m_isSupportClickKnob; }
    void setIsSupportClickKnob(bool value);
    int chipType() const { return m_chipType; }
    void setChipType(int value);
    int systemMode() const { return m_systemMode; }
    void setSystemMode(int value);

public slots:
    void onDeviceKeyClicked(QQuickItem* item);
    void onDeviceKeyHovered(QQuickItem* item);
    void onCharacterControlClicked(QVariant var);
    void onEmitCustomChange(QVariantMap customData);
    void onScaleFactorChanged(float scaleFactor);
    void onKeyInfoList(QVariantMap retMap);
    void onMacroInfoList(QVariantMap retMap);
    void onConfigInfoList(QVariantMap retMap);
    void onKeyRollerInfoList(QVariantMap retMap);
    // The keyboard's system mode, read on the worker when the page is shown:
    // its layer, then the key list of that layer.
    void onSystemMode(QVariantMap retMap);
    void onMacroNameChanged(int id, QString name);
    void onMacroChanged(int index, int id);
    void onMtControlClicked();
    void onTglControlClicked();
    void onRoundBtnClicked(QQuickItem* item);

signals:
    void emitGetKeyInfoList(QVariantList list, int layerID);
    void emitGetKeyRollerInfoList();
    void emitGetMacroInfoList();
    void emitGetConfigInfoList();
    void emitGetSystemMode();
    void characterControlClicked(QString str);
    void resetSlider(int position, int releasePosition, QString text1, QString text2, QString text3,
                     QString text4);
    void moduleIDChanged();
    void submoduleNameListChanged();
    void charactersPanelIndexChanged();
    void layerIDChanged();
    void moduleNameChanged();
    void typeChanged();
    void titlesChanged();
    void mtIntervalChanged();
    void tglIntervalChanged();
    void enabledChanged();
    void displayedChanged();
    void displayTextChanged();
    void displayImageChanged();
    void xChanged();
    void yChanged();
    void clickBtnSelectedChanged();
    void longPressBtnSelectedChanged();
    void roundBtn1ActivatedChanged();
    void roundBtn2ActivatedChanged();
    void roundBtn3ActivatedChanged();
    void roundBtn4ActivatedChanged();
    void countChanged();
    void cursorXChanged();
    void cursorYChanged();
    void cursorVisibleChanged();
    void releasePosition1Changed();
    void releasePosition2Changed();
    void releasePosition3Changed();
    void releasePosition4Changed();
    void rsBtn1OnChanged();
    void rsBtn2OnChanged();
    void socdBtn1OnChanged();
    void socdBtn2OnChanged();
    void rsQuickTriggerBtnOnChanged();
    void socdQuickTriggerBtnOnChanged();
    void simultaneousTriggerBtnOnChanged();
    void rsActuationHeightChanged();
    void socdActuationHeightChanged();
    void socdModeChanged();
    void priorityTrigger1Changed();
    void priorityTrigger2Changed();
    void rsLevelChanged();
    void socdLevelChanged();
    void minActuationHeightChanged();
    void maxActuationHeightChanged();
    void physicalTravelChanged();
    void profileNameListChanged();
    void deviceNameChanged();
    void rollerListChanged();
    void clickedListChanged();
    void leftRollerTextChanged();
    void rightRollerTextChanged();
    void forwordRollerTextChanged();
    void backRollerTextChanged();
    void clickRollerTextChanged();
    void lRxChanged();
    void lRyChanged();
    void fBxChanged();
    void fByChanged();
    void isSupportClickKnobChanged();
    void chipTypeChanged();
    void systemModeChanged();

private:
    // Frame.
    void loadKnobCapabilities();
    void loadTravelLimits();
    void requestKeyInfoList();
    void setModuleID(int id);
    void setControlsState(const QString& state);
    void pickUpCharacter(QQuickItem* control);
    void pickUpProfileFunction(QQuickItem* control);
    QStringList tabsFor(int layer) const;
    bool hasKnob() const;
    // Takes the layer the system mode shows; true when the layer changed (and
    // its key list was asked for).
    bool followSystemMode();
    void prompt(const QString& state, const QString& text) const;
public:
    // Edit states of the advanced panels: emptied, or loaded from a key's record.
    void resetMt();
    void resetTgl();
    void resetDks();
    void resetSocd();
    void loadMtFromKeyInfo(const QVariantMap& keyInfo);
    void loadTglFromKeyInfo(const QVariantMap& keyInfo);
    void loadDksFromKeyInfo(const QVariantMap& keyInfo);
    bool dropCharacter(QQuickItem* button);

private:
    bool setPair(int keyType, bool ifSetWOrSKey);
    bool restorePair(const QString& first, const QString& second);
    // True when every pair that is on was written.
    bool reapplyRs();
    bool reapplySocd();
    void moveActuation(int level, int KBRemapManager::*storedLevel, int KBRemapManager::*storedHeight,
                       void (KBRemapManager::*levelChanged)(), void (KBRemapManager::*heightChanged)(),
                       bool (KBRemapManager::*reapply)());
    void setRoundBtnActivated(int position, bool value);
    void selectCharacterControl(const QVariantMap& entry, bool selected);

    // Character panels.
    // Starts panel `characterPanelIndex`: its old controls go, its catalogue is read.
    void startCharacterControls(int characterPanelIndex);
    // Makes at most `count` more controls of the panel; true once all are made.
    bool makeCharacterControls(int count);
    QPointer<QQuickItem> createCharacterControl();
    void clearCharacterControls();
    void placeCharacterControl(QQuickItem* control, const KeyRect& rect) const;
    QVariantList loadRollerTable(const QString& which);

    // Keys.
    void applyCharacterToKey(QQuickItem* characterControl);
    // Keeps an accepted key function in the keyboard profile.
    void saveKeyToProfile(const QVariantMap& record) const;
    void showReadFunction(QQuickItem* item, int keyType, const QVariantMap& keyInfo);
    void showWrittenFunction(QQuickItem* item, int keyType, const QVariantMap& entry, const QVariantMap& keyInfo);
    KeyCodeInfo lookup(int code, int type) const;

    QPointer<QQuickView> m_view;
    QPointer<KBServiceManager> m_keyboardView;
    QPointer<BaseDevice> m_device;
    QPointer<PromptManager> m_prompt;
    QPointer<ReadDataHandler> m_dataHandler;
    QPointer<MacroManager> m_macroManager;
    QList<QPointer<QQuickItem>> m_characterControls;
    QPointer<QQuickItem> m_characterControlsParent;
    // The catalogue of the panel chosen, and the next of its entries to make.
    QList<KeyRect> m_characterRects;
    int m_characterNext = 0;
    // One component for every character control, compiled once; the engine's
    // child, which may go before this manager.
    QPointer<QQmlComponent> m_characterComponent;
    QPointer<QQuickItem> m_currentKeyItem;
    QPointer<QQuickItem> m_hoveredKeyItem;
    int m_moduleID = 0;
    QMap<int, QVariantMap> m_moduleMaps;
    QVariantMap m_charMap;
    int m_deviceType = 0;
    QString m_connectType;
    QVariantMap m_configInfo;
    QVariantList m_rollerEntries;
    QVariantList m_clickEntries;
    QList<QStringList> m_rollerFunctions;
    QList<QStringList> m_clickFunctions;
    bool m_isSupportLeftKnob = false;
    bool m_isSupportRightKnob = false;
    bool m_isSupportForwordKnob = false;
    bool m_isSupportBackKnob = false;
    float m_viewScale = 1.0f;
    bool m_macroRebind = false;
    QMetaObject::Connection m_clearConnection;

    QStringList m_submoduleNameList;
    int m_charactersPanelIndex = -1;
    int m_layerID = 0;
    QString m_moduleName = QStringLiteral("Common");
    int m_type = 0;
    QStringList m_titles;
    int m_mtInterval = 0;
    int m_tglInterval = 0;
    bool m_enabled = false;
    bool m_displayed = false;
    QString m_displayText;
    QString m_displayImage;
    int m_x = 0;
    int m_y = 0;
    bool m_clickBtnSelected = false;
    bool m_longPressBtnSelected = false;
    bool m_roundBtn[4] = {false, false, false, false};
    int m_count = 0;
    int m_cursorX = 0;
    int m_cursorY = 0;
    bool m_cursorVisible = false;
    int m_releasePosition[4] = {1, 2, 3, 4};
    bool m_rsBtn1On = false;
    bool m_rsBtn2On = false;
    bool m_socdBtn1On = false;
    bool m_socdBtn2On = false;
    bool m_rsQuickTriggerBtnOn = false;
    bool m_socdQuickTriggerBtnOn = false;
    bool m_simultaneousTriggerBtnOn = false;
    int m_rsActuationHeight = 49;
    int m_socdActuationHeight = 49;
    int m_socdMode = 1;
    int m_priorityTrigger1 = 0;
    int m_priorityTrigger2 = 0;
    int m_rsLevel = 36;
    int m_socdLevel = 36;
    double m_minActuationHeight = 1;
    double m_maxActuationHeight = 330;
    double m_physicalTravel = 350;
    QStringList m_profileNameList;
    QString m_deviceName;
    QVariantList m_rollerList;
    QVariantList m_clickedList;
    QString m_rollerText[5];
    double m_lRx = 0;
    double m_lRy = 0;
    double m_fBx = 0;
    double m_fBy = 0;
    bool m_isSupportClickKnob = false;
    int m_chipType = 0;
    int m_systemMode = 0;
};

#undef KB_REMAP_PROPERTY
