// The remap page's frame: construction, modules and layers, the page load and
// its read chain, key clicks and character clicks with their guards, and the
// character panels.

#include "KBRemapManager.h"
#include "LatestAnswer.h"

#include "BaseDevice.h"
#include "DeviceProfile.h"
#include "DeviceRequestQueue.h"
#include "InteractiveManager.h"
#include "KBServiceManager.h"
#include "KeyInfoMap.h"
#include "MacroManager.h"
#include "PageManagerTable.h"
#include "PromptManager.h"
#include "ReadDataHandler.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickView>

#include <cmath>
#include <limits>

namespace {
const QString KbCharControlUrl = QStringLiteral("qrc:/Controls/KbCharControl.qml");
// The constructor publishes the macro manager to QML under this name, and the destructor looks it
// up by the same name.
const QString MacroManagerName = QStringLiteral("kb_macro_manager");
} // namespace

KBRemapManager::KBRemapManager(QQuickView* view, KBServiceManager* keyboardView, BaseDevice* device,
                               PromptManager* prompt, ReadDataHandler* dataHandler, const QString& deviceName,
                               QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_keyboardView(keyboardView)
    , m_device(device)
    , m_prompt(prompt)
    , m_dataHandler(dataHandler)
    , m_deviceName(deviceName)
{
    m_titles = QStringList{QStringLiteral("Basic"), QStringLiteral("Extended")};
    if (view) {
        const QVariant scale = view->property("scale");
        // Positions and sizes of the character controls are multiplied by this factor, so a
        // missing, zero or negative scale is ignored and the member keeps its default.
        if (scale.isValid() && scale.toFloat() > 0)
            m_viewScale = scale.toFloat();
    }
    // Created without a parent, so this object owns it and deletes it in the destructor.
    m_macroManager = new MacroManager(device, prompt, nullptr);
    m_macroManager->setWorker(dataHandler);
    if (view)
        view->rootContext()->setContextProperty(MacroManagerName, m_macroManager.data());
    setMtInterval(1000);
    setTglInterval(1000);
    resetSocd();
    m_rsActuationHeight = 49;
    // Derived from the height set just above; the two must change together. Travel is counted in
    // hundredths of a millimetre, so 49 is 0.49 mm.
    m_rsLevel = travelToLevel(49);
    loadKnobCapabilities();

    MacroManager* macros = m_macroManager.data();
    connect(macros, &MacroManager::macroNameChanged, this, &KBRemapManager::onMacroNameChanged);
    connect(macros, &MacroManager::macroChanged, this, &KBRemapManager::onMacroChanged);
    if (dataHandler) {
        // Requests go from the macro manager to the worker and answers come back, for one macro
        // and for the whole list.
        connect(dataHandler, &ReadDataHandler::emitMacroChanged, macros, &MacroManager::onMacroAtIndex);
        connect(macros, &MacroManager::emitGetMacroAtIndex, dataHandler, &ReadDataHandler::requestMacro);
        connect(dataHandler, &ReadDataHandler::emitGetMacros, macros, &MacroManager::onGetMacros);
        connect(macros, &MacroManager::emitGetMacros, dataHandler, &ReadDataHandler::requestMacros);
    }
    if (device)
        connect(device, &BaseDevice::emitCustomChange, this, &KBRemapManager::onEmitCustomChange);
}

KBRemapManager::~KBRemapManager()
{
    // The name is cleared only if it still refers to this page's macro manager; one published
    // later under the same name by another object is left in place.
    if (m_view && m_view->rootContext()->contextProperty(MacroManagerName).value<QObject*>() == m_macroManager.data())
        m_view->rootContext()->setContextProperty(MacroManagerName, nullptr);
    delete m_macroManager.data();
    delete m_characterControlsParent.data();
    // The controls go now, while the engine that made them is alive: the
    // program's end deletes that engine before the event loop turns again, and
    // a control left to it would be destroyed inside the engine's own end.
    for (const QPointer<QQuickItem>& control : qAsConst(m_characterControls))
        delete control.data();
    m_characterControls.clear();
    // The component is a child of the engine, so it may already be gone with it; the guarded
    // pointer is then null and the delete does nothing.
    delete m_characterComponent.data();
}

PageManagerRow KBRemapManager::pageManagerRow()
{
    PageManagerRow row;
    row.contextName = QStringLiteral("kb_remap_manager");
    row.deviceTypes = {0};
    row.followsScale = true;
    row.create = [](const PageManagerContext& context) -> QObject* {
        auto* keyboardView = context.earlier
                                 ? qobject_cast<KBServiceManager*>(context.earlier(QStringLiteral("kb_service_manager")))
                                 : nullptr;
        // Without a reader the page still works: loadInfo then asks the device for the system mode
        // directly.
        ReadDataHandler* reader = context.reader ? context.reader->reader() : nullptr;
        return new KBRemapManager(context.view, keyboardView, context.device, context.prompt, reader, context.name,
                                  nullptr);
    };
    row.wire = [](QObject* manager, QObject* reader) {
        auto* remap = qobject_cast<KBRemapManager*>(manager);
        auto* worker = qobject_cast<ReadDataHandler*>(reader);
        if (!remap || !worker)
            return;
        // The page's read chain goes on only while the user stays on the page.
        using R = ReadDataHandler;
        // One set of request kinds is shared by all the answer connections below. A read added to
        // the page's chain belongs in this list as well as in the connections.
        const auto kinds = {int(R::ReadSystemMode),  int(R::ReadKeyInfoList),       int(R::ReadMacroInfoList),
                            int(R::ReadRemapConfig), int(R::ReadRollerKeyInfoList), int(R::ReadMacro),
                            int(R::ReadMacros)};
        connect(remap, &KBRemapManager::emitGetSystemMode, worker, &ReadDataHandler::setReadSystemMode);
        connectLatestAnswer(worker, &ReadDataHandler::emitSystemModeChanged, kinds, remap, &KBRemapManager::onSystemMode);
        connect(remap, &KBRemapManager::emitGetKeyInfoList, worker, &ReadDataHandler::requestKeyInfoList);
        connectLatestAnswer(worker, &ReadDataHandler::emitKeyInfoListChanged, kinds, remap, &KBRemapManager::onKeyInfoList);
        connect(remap, &KBRemapManager::emitGetMacroInfoList, worker, &ReadDataHandler::requestMacroInfoList);
        connectLatestAnswer(worker, &ReadDataHandler::emitMacroInfoListChanged, kinds, remap,
                            &KBRemapManager::onMacroInfoList);
        connect(remap, &KBRemapManager::emitGetConfigInfoList, worker, &ReadDataHandler::setReadRemapConfig);
        connectLatestAnswer(worker, &ReadDataHandler::emitRemapConfigChanged, kinds, remap,
                            &KBRemapManager::onConfigInfoList);
        connect(remap, &KBRemapManager::emitGetKeyRollerInfoList, worker, &ReadDataHandler::setReadRollerKeyInfoList);
        connectLatestAnswer(worker, &ReadDataHandler::emitRollerKeyInfoListChanged, kinds, remap,
                            &KBRemapManager::onKeyRollerInfoList);
    };
    return row;
}

MacroManager* KBRemapManager::macroManager() const
{
    return m_macroManager.data();
}

int KBRemapManager::travelToLevel(int travel) const
{
    // A travel of zero or less, as when the device reported none, would make the division
    // meaningless, so the level is 0.
    if (m_physicalTravel <= 0)
        return 0;
    // Scales the travel to 0..255 against the full physical travel: half of it gives 127.5,
    // rounded to 128, and the full travel gives 255.
    return int(std::round(travel / m_physicalTravel * 255));
}

QString KBRemapManager::actuationLabel(int travel) const
{
    // The level comes first and the millimetres after it: a travel of 49 ends in "(≈0.49mm)".
    return QString::number(travelToLevel(travel)) + QStringLiteral("(≈") + QString::number(travel / 100.0, 'f', 2)
           + QStringLiteral("mm)");
}

QString KBRemapManager::translate(QString str)
{
    // Looks the text up at run time in the fixed context TrContext; a text without a translation
    // there comes back unchanged.
    return QCoreApplication::translate(TrContext, str.toUtf8().constData());
}

void KBRemapManager::prompt(const QString& state, const QString& text) const
{
    if (m_prompt)
        m_prompt->showPrompt(state, text, PromptMs);
}

void KBRemapManager::loadKnobCapabilities()
{
    QJsonObject profile;
    // If the profile cannot be loaded, the knob flags and positions keep their earlier values.
    if (!DeviceProfile::load(m_deviceName, &profile))
        return;
    const QJsonObject support = profile.value(QStringLiteral("isSupport")).toObject();
    m_isSupportLeftKnob = support.value(QStringLiteral("isSupportLeftKnob")).toBool();
    m_isSupportRightKnob = support.value(QStringLiteral("isSupportRightKnob")).toBool();
    m_isSupportForwordKnob = support.value(QStringLiteral("isSupportForwordKnob")).toBool();
    m_isSupportBackKnob = support.value(QStringLiteral("isSupportBackKnob")).toBool();
    setIsSupportClickKnob(support.value(QStringLiteral("isSupportClickKnob")).toBool());
    const QJsonObject lr = profile.value(QStringLiteral("lrRotateRec")).toObject();
    const QJsonObject fb = profile.value(QStringLiteral("fbRotateRec")).toObject();
    // Fractions are cut off, not rounded, so 12.9 becomes 12; a missing coordinate becomes 0.
    setLRx(std::trunc(lr.value(QStringLiteral("x")).toDouble()));
    setLRy(std::trunc(lr.value(QStringLiteral("y")).toDouble()));
    setFBx(std::trunc(fb.value(QStringLiteral("x")).toDouble()));
    setFBy(std::trunc(fb.value(QStringLiteral("y")).toDouble()));
}

bool KBRemapManager::hasKnob() const
{
    return m_isSupportLeftKnob || m_isSupportRightKnob || m_isSupportForwordKnob || m_isSupportBackKnob
           || m_isSupportClickKnob;
}

QStringList KBRemapManager::tabsFor(int layer) const
{
    return InteractiveManager::getRemapTabList(m_deviceType, m_deviceName, m_connectType, m_chipType, layer);
}

// Reloads the page for the current device. With isCalledFromClass set, the system mode is already
// known from the keyboard's own report, so it is not read again. Otherwise the worker is asked for
// it, or the device itself when there is no worker.
void KBRemapManager::loadInfo(int pageIndex, bool isCalledFromClass)
{
    Q_UNUSED(pageIndex)
    resetSocd();
    // Drops a character picked up earlier, so the next key click selects a key instead of
    // assigning to it.
    setDisplayed(false);
    if (!m_device) {
        qDebug().noquote() << "KBRemapManager::loadInfo: the keyboard has gone";
        return;
    }
    const QVariantMap info = m_device->getDeviceInfo();
    m_deviceType = info.value(QStringLiteral("DeviceType")).toInt();
    m_deviceName = info.value(QStringLiteral("DeviceName")).toString();
    m_connectType = info.value(QStringLiteral("ConnectType")).toString();
    setChipType(info.value(QStringLiteral("ChipType")).toInt());
    // Needs the four device values read just above, since the tab list is chosen from them and the
    // layer.
    setSubmoduleNameList(tabsFor(m_layerID));
    // Shown by the user, the page reads the keyboard's system mode first, on the
    // worker: its answer chooses the layer and asks for the layer's key list.
    const bool readsMode = !isCalledFromClass && m_dataHandler;
    if (!isCalledFromClass && !m_dataHandler) {
        const QVariantMap mode = m_device->getSystemDisplayMode().value(QStringLiteral("DataMap")).toMap();
        setSystemMode(mode.value(QStringLiteral("SystemMode")).toInt());
    }
    if (!readsMode)
        followSystemMode();
    if (m_keyboardView) {
        // The stored handle lets each load replace its own lambda connection; without this, every
        // load would add another.
        disconnect(m_clearConnection);
        m_clearConnection = connect(m_keyboardView.data(), &KBServiceManager::clearSelectedKey, this,
                                    [this](bool) { m_currentKeyItem = nullptr; });
        // Called after the connection above, so a clearSelectedKey signal it causes also resets
        // m_currentKeyItem.
        m_keyboardView->clearSelection();
        // The lighting and travel pages take the same signals when they load.
        disconnect(m_keyboardView.data(), &KBServiceManager::deviceKeyClicked, nullptr, nullptr);
        // With no receiver given, this removes every connection to the signal, including the ones
        // this page made in an earlier load, so a click is not handled twice.
        disconnect(m_keyboardView.data(), &KBServiceManager::deviceKeyHovered, nullptr, nullptr);
        connect(m_keyboardView.data(), &KBServiceManager::deviceKeyClicked, this, &KBRemapManager::onDeviceKeyClicked);
        connect(m_keyboardView.data(), &KBServiceManager::deviceKeyHovered, this, &KBRemapManager::onDeviceKeyHovered);
    }
    loadTravelLimits();
    // The four switches are reset together before the first signal, so no slot sees a mix of old
    // and new values.
    m_rsBtn1On = m_rsBtn2On = m_socdBtn1On = m_socdBtn2On = false;
    emit rsBtn1OnChanged();
    emit rsBtn2OnChanged();
    emit socdBtn1OnChanged();
    emit socdBtn2OnChanged();
    // On the worker path the key list must wait, because the layer it belongs to is known only
    // when onSystemMode gets the answer.
    if (readsMode)
        emit emitGetSystemMode();
    else
        requestKeyInfoList();
    setModuleName(QStringLiteral("Common"));
}

// Modes 0 and 2 select layer 0, mode 1 selects layer 2, and another mode leaves the layer alone.
// The result tells whether the layer changed, in which case setLayerID has already asked for the
// key list.
bool KBRemapManager::followSystemMode()
{
    const int layer = m_layerID;
    if (m_systemMode == 0 || m_systemMode == 2)
        setLayerID(0);
    else if (m_systemMode == 1)
        setLayerID(2);
    return m_layerID != layer;
}

void KBRemapManager::onSystemMode(QVariantMap retMap)
{
    // A failed read counts as mode 0, as a keyboard's answer without a mode.
    setSystemMode(retMap.value(QStringLiteral("DataMap")).toMap().value(QStringLiteral("SystemMode")).toInt());
    // A layer changed asks for its key list itself.
    if (!followSystemMode())
        requestKeyInfoList();
}

void KBRemapManager::loadTravelLimits()
{
    const QVariantMap result = m_device ? m_device->getSupportParaInfo() : QVariantMap();
    // A missing device gives an empty map, which reads as code 0, so it ends in the same prompt as
    // a failed call. The earlier limits are kept.
    if (result.value(QStringLiteral("code")).toInt() == 0) {
        prompt(QStringLiteral("error"), tr("Failed to get device parameters"));
        return;
    }
    const QVariantMap data = result.value(QStringLiteral("DataMap")).toMap();
    setPhysicalTravel(data.value(QStringLiteral("PhysicalTravel")).toInt());
    setMaxActuationHeight(data.value(QStringLiteral("MaxTriggerTravel")).toInt());
    setMinActuationHeight(data.value(QStringLiteral("MinTriggerTravel")).toInt());
}

void KBRemapManager::requestKeyInfoList()
{
    // The request carries the layoutKey of each key item still alive. Without a keyboard view the
    // list is empty, but the signal is sent all the same.
    QVariantList list;
    if (m_keyboardView) {
        for (const QPointer<QQuickItem>& item : m_keyboardView->keyItems()) {
            if (item)
                list.append(item->property("layoutKey").toInt());
        }
    }
    emit emitGetKeyInfoList(list, m_layerID);
}

void KBRemapManager::setKeyboardTopItem(int pageIndex, QQuickItem* parent)
{
    if (!m_keyboardView)
        return;
    // The keyboard picture is shared between pages: this page takes the top item under its own
    // parent and marks it with its page index.
    m_keyboardView->setDisplayMode(0);
    if (QQuickItem* top = m_keyboardView->topItem()) {
        top->setParentItem(parent);
        top->setProperty("pageIndex", pageIndex);
    }
    m_keyboardView->setKeySetup([](QQuickItem* item) { item->setProperty("state", QStringLiteral("default")); });
}

void KBRemapManager::setCharacterControlsParentItem(QQuickItem* item)
{
    if (!item)
        return;
    m_characterControlsParent = item;
    // The controls built before the panel was there (a page made over several
    // frames gets the manager's answers before all its parts exist) join it.
    for (const QPointer<QQuickItem>& control : qAsConst(m_characterControls)) {
        if (control)
            control->setParentItem(item);
    }
}

void KBRemapManager::setModuleName(QString newModuleIDName)
{
    if (newModuleIDName == m_moduleName)
        return;
    // Stored before setModuleID runs, so its signals already find the new name; moduleNameChanged
    // follows once name and id agree.
    m_moduleName = newModuleIDName;
    // The ids are not in the order of the list: "Profile" is 7 and "DKS" is 1. A name not listed
    // here changes the name but leaves the module id as it was.
    static const QList<QPair<QString, int>> codes{
        {QStringLiteral("Common"), 0}, {QStringLiteral("Profile"), 7}, {QStringLiteral("DKS"), 1},
        {QStringLiteral("MT"), 2},     {QStringLiteral("TGL"), 3},     {QStringLiteral("RS"), 4},
        {QStringLiteral("SOCD"), 5},   {QStringLiteral("Macro"), 6}};
    for (const auto& code : codes) {
        if (code.first == newModuleIDName) {
            setModuleID(code.second);
            break;
        }
    }
    emit moduleNameChanged();
}

void KBRemapManager::setControlsState(const QString& state)
{
    for (const QPointer<QQuickItem>& control : qAsConst(m_characterControls)) {
        if (control)
            control->setProperty("state", state);
    }
}

// Prepares the character panel for the chosen module. The id itself is stored only after the
// switch, so code reached from the cases still sees the previous module.
void KBRemapManager::setModuleID(int id)
{
    if (id == m_moduleID)
        return;
    auto ensureEntry = [this](int type) {
        if (m_moduleMaps.value(type).isEmpty())
            m_moduleMaps[type] = QVariantMap();
    };
    switch (id) {
    case 0:
    case 6:
        setControlsState(QStringLiteral("default"));
        break;
    case 1:
        // The panel comes before the state: choosing it may create new controls, and
        // setControlsState reaches only those already in the list.
        setCharactersPanelIndex(0);
        setControlsState(QStringLiteral("DKS"));
        ensureEntry(DynamicKeystroke);
        setEnabled(!m_moduleMaps.value(DynamicKeystroke).isEmpty());
        break;
    case 2: {
        setCharactersPanelIndex(0);
        setControlsState(QStringLiteral("MT"));
        ensureEntry(ModTap);
        const QVariantMap entry = m_moduleMaps.value(ModTap);
        // Both halves are needed: with "click" filled and "longPress" missing, the panel stays
        // disabled.
        setEnabled(!entry.value(QStringLiteral("click")).isNull() && !entry.value(QStringLiteral("longPress")).isNull());
        break;
    }
    case 3:
        setCharactersPanelIndex(0);
        setControlsState(QStringLiteral("TGL"));
        ensureEntry(Toggle);
        // This module needs one assignment only, so "click" alone enables it.
        setEnabled(!m_moduleMaps.value(Toggle).value(QStringLiteral("click")).isNull());
        break;
    default:
        break;
    }
    m_moduleID = id;
    emit moduleIDChanged();
}

void KBRemapManager::setLayerID(int layerID)
{
    if (layerID == m_layerID)
        return;
    // Both tab lists are worked out before the layer changes. If the new layer offers other tabs,
    // the module goes back to "Common", because the open one might not exist there.
    const QStringList oldTabs = tabsFor(m_layerID);
    const QStringList newTabs = tabsFor(layerID);
    if (oldTabs != newTabs)
        setModuleName(QStringLiteral("Common"));
    m_layerID = layerID;
    emit layerIDChanged();
    setSubmoduleNameList(newTabs);
    // Sent after m_layerID is set, since the request reads the layer from the member.
    requestKeyInfoList();
}

void KBRemapManager::resetSubmodules()
{
    // The edit state that matches the selected key's own function is kept and the others are
    // reset; with no selected key, all three are reset.
    const QString state = m_currentKeyItem ? m_currentKeyItem->property("state").toString() : QString();
    if (state == QLatin1String("MT")) {
        resetTgl();
        resetDks();
    } else if (state == QLatin1String("TGL")) {
        resetMt();
        resetDks();
    } else if (state == QLatin1String("DKS")) {
        resetMt();
        resetTgl();
    } else {
        resetMt();
        resetTgl();
        resetDks();
    }
}

void KBRemapManager::onDeviceKeyHovered(QQuickItem* item)
{
    m_hoveredKeyItem = item;
}

// Has two roles. With no character in hand, the click selects the key and loads its advanced
// record; with one in hand (m_displayed), it assigns that character. The guards above that split
// apply to both.
void KBRemapManager::onDeviceKeyClicked(QQuickItem* item)
{
    if (!item)
        return;
    const QString state = item->property("state").toString();
    const QString normal = QStringLiteral("normal");
    if (item->property("name").toString() == QLatin1String("Fn")) {
        prompt(normal, tr("The Fn key cannot be modified"));
        return;
    }
    // In configuration record 0 the function keys are locked, except those whose image url
    // contains "profile".
    if (item->property("funcType").toInt() == KeyboardFunction && m_device && m_device->getCurConfigRecord() == 0
        && !item->property("url").toString().contains(QLatin1String("profile"))) {
        prompt(normal, tr("The function keys in the factory configuration cannot be modified"));
        return;
    }
    const QString alias = item->property("alias").toString();
    // A key in this state is refused until the function is switched off, and the same holds for
    // SOCD below.
    if (state == QLatin1String("RS")) {
        prompt(normal, tr("Please disable the RS function for the ") + alias + tr(" key before remapping it.(RS)"));
        return;
    }
    if (state == QLatin1String("SOCD")) {
        prompt(normal,
               tr("Please disable the SOCD function for the ") + alias + tr(" key before remapping it.(SOCD)"));
        return;
    }
    if (!m_displayed) {
        // The advanced panels reload their edit state from the key's record.
        const QVariantMap keyInfo = item->property("keyInfo").toMap();
        // The other two modules are reset first, so that only this key's record fills the edit
        // state.
        if (state == QLatin1String("DKS")) {
            resetMt();
            resetTgl();
            loadDksFromKeyInfo(keyInfo);
            setEnabled(true);
        } else if (state == QLatin1String("MT")) {
            resetDks();
            resetTgl();
            loadMtFromKeyInfo(keyInfo);
            setEnabled(true);
        } else if (state == QLatin1String("TGL")) {
            resetDks();
            resetMt();
            loadTglFromKeyInfo(keyInfo);
            setEnabled(true);
        }
        // A second click on a selected key deselects it. The property is read here, before
        // selectOnlyKey is given the key.
        m_currentKeyItem = item->property("selected").toBool() ? nullptr : item;
        if (m_keyboardView)
            m_keyboardView->selectOnlyKey(item);
        return;
    }
    // In DKS, MT and TGL (modules 1 to 3) a picked-up character is meant for the panel's slots, so
    // a key click does nothing.
    if (m_moduleID >= 1 && m_moduleID <= 3)
        return;
    // setKeyInfo takes no arguments, so the key, the type and the type's entry in m_moduleMaps are
    // put in place before the call. The key is cleared afterwards; otherwise the next character
    // click would assign to it again.
    m_currentKeyItem = item;
    m_type = m_charMap.value(QStringLiteral("type")).toInt();
    m_moduleMaps[m_type] = m_charMap;
    setKeyInfo();
    m_currentKeyItem = nullptr;
}

void KBRemapManager::onCharacterControlClicked(QVariant var)
{
    // The variant may hold the item as a QQuickItem pointer or as a plain QObject pointer, so both
    // forms are tried.
    auto* control = var.value<QQuickItem*>();
    if (!control)
        control = qobject_cast<QQuickItem*>(var.value<QObject*>());
    if (!control)
        return;
    if (control->property("name").toString() == QLatin1String("Fn")) {
        // Counted anew on each click from the captions of the keys on the picture, so keys
        // remapped to Fn are included. With four found, a fifth is refused.
        int fnKeys = 0;
        if (m_keyboardView) {
            for (const QPointer<QQuickItem>& item : m_keyboardView->keyItems()) {
                if (item && item->property("centerText").toString() == QLatin1String("Fn"))
                    ++fnKeys;
            }
        }
        if (fnKeys >= 4) {
            prompt(QStringLiteral("normal"), tr("No more than 4 keys can be set as Fn keys."));
            return;
        }
    }
    // With m_count at 4 or more, another DKS character is refused, while one already selected
    // still passes.
    if (control->property("state").toString() == QLatin1String("DKS") && !control->property("selected").toBool()
        && m_count > 3)
        return;
    switch (m_moduleID) {
    case 0:
    case 6:
        // With a key selected first, the character goes to it at once; otherwise the character is
        // picked up and waits for a key click.
        if (m_currentKeyItem)
            applyCharacterToKey(control);
        else
            pickUpCharacter(control);
        break;
    case 1:
    case 2:
    case 3:
        pickUpCharacter(control);
        break;
    default:
        break;
    }
}

// Puts the character in hand: m_charMap keeps what an assignment needs, and setDisplayed(true)
// makes onDeviceKeyClicked treat the next key click as its target.
void KBRemapManager::pickUpCharacter(QQuickItem* control)
{
    m_charMap = QVariantMap{{QStringLiteral("code"), control->property("code").toInt()},
                            {QStringLiteral("type"), control->property("type").toInt()},
                            {QStringLiteral("charControlIndex"), control->property("index").toInt()},
                            {QStringLiteral("name"), control->property("alias").toString()},
                            {QStringLiteral("url"), control->property("url").toString()}};
    // DKS also records a press and a release flag for four positions; all eight start at 0.
    if (m_moduleID == 1) {
        for (const char* flag : {"positionOnePress", "positionOneRelease", "positionTwoPress", "positionTwoRelease",
                                 "positionThreePress", "positionThreeRelease", "positionFourPress",
                                 "positionFourRelease"})
            m_charMap.insert(QString::fromLatin1(flag), 0);
    }
    setDisplayed(true);
    setDisplayText(control->property("alias").toString());
    setDisplayImage(control->property("url").toString());
    // Each control is written, not just the new one, so the mark of the character picked up before
    // is removed.
    for (const QPointer<QQuickItem>& item : qAsConst(m_characterControls)) {
        if (item)
            item->setProperty("dragged", item.data() == control);
    }
    // Starts the floating image at the global cursor position, in screen coordinates.
    const QPoint pointer = QCursor::pos();
    setX(pointer.x());
    setY(pointer.y());
    prompt(QStringLiteral("tip"), tr("Right-click to deselect"));
}

void KBRemapManager::onEmitCustomChange(QVariantMap customData)
{
    // Reports from the keyboard are ignored while another page is shown; loadInfo fetches the mode
    // when the user opens this one.
    if (!m_view || m_view->property("moduleName").toString() != QLatin1String("Remap"))
        return;
    int mode = customData.value(QStringLiteral("SystemMode")).toInt();
    // A value outside 0 to 2, such as 5, counts as mode 0, as does a report without the field.
    if (mode < 0 || mode > 2)
        mode = 0;
    if (mode == m_systemMode)
        return;
    m_systemMode = mode;
    emit systemModeChanged();
    // The mode was stored just before, and true makes loadInfo take it from the member, not ask
    // the keyboard again.
    loadInfo(0, true);
}

// ---- character panels

void KBRemapManager::setCharactersPanelIndex(int characterPanelIndex)
{
    // Choosing the current panel again is not a plain no-op, since prepareCharactersPanel may have
    // made just part of it. The largest int as count means no limit.
    if (characterPanelIndex == m_charactersPanelIndex) {
        // What a hidden page began to make is completed.
        makeCharacterControls(std::numeric_limits<int>::max());
        return;
    }
    startCharacterControls(characterPanelIndex);
    makeCharacterControls(std::numeric_limits<int>::max());
    emit charactersPanelIndexChanged();
}

// Makes the panel in portions, so that a caller can spread the work over several turns; true means
// nothing is left to do. For 100 keys and a count of 30, the first three calls return false and
// the fourth makes the last 10 and returns true.
bool KBRemapManager::prepareCharactersPanel(int characterPanelIndex, int count)
{
    if (m_charactersPanelIndex != characterPanelIndex) {
        // Another panel chosen meanwhile is made when chosen.
        if (m_charactersPanelIndex != -1)
            return true;
        startCharacterControls(characterPanelIndex);
        emit charactersPanelIndexChanged();
    }
    return makeCharacterControls(count);
}

void KBRemapManager::startCharacterControls(int characterPanelIndex)
{
    m_charactersPanelIndex = characterPanelIndex;
    // The old controls go before the new key list is loaded, because their "index" properties
    // refer to the old list.
    clearCharacterControls();
    m_characterNext = 0;
    // The title in lower case names the layout group, "Basic" giving "basic". An index outside the
    // titles gives an empty name and so an empty panel.
    const QString group = m_titles.value(characterPanelIndex).toLower();
    m_characterRects = group.isEmpty()
                           ? QList<KeyRect>()
                           : KeyBoardDataHandler::loadLayoutInfo(group, QStringLiteral("kb_common.json")).keys;
}

QPointer<QQuickItem> KBRemapManager::createCharacterControl()
{
    if (!m_view || !m_view->engine())
        return nullptr;
    // The component is made once and reused for each control. It is a child of the engine, so the
    // guarded pointer turns null if the engine goes, and a later call with a new engine makes
    // another.
    if (!m_characterComponent)
        m_characterComponent = new QQmlComponent(m_view->engine(), QUrl(KbCharControlUrl), m_view->engine());
    QObject* object = m_characterComponent->create();
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        qDebug().noquote() << "KBRemapManager: cannot create" << KbCharControlUrl
                           << m_characterComponent->errorString();
        // The object may exist without being a QQuickItem, so it is deleted here; deleting null is
        // harmless.
        delete object;
        return nullptr;
    }
    // Keeps the QML garbage collector from taking the control, which this class holds in
    // m_characterControls and deletes itself.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    return item;
}

// The layout counts in cells, not pixels: at scale 1.5, a key at x 2 and one cell wide starts 3
// cell sizes from the left and is 1.5 wide. The cell size depends on the current panel.
void KBRemapManager::placeCharacterControl(QQuickItem* control, const KeyRect& rect) const
{
    const bool basic = m_charactersPanelIndex == 0;
    control->setProperty("style", basic ? QStringLiteral("basic") : QStringLiteral("multimedia"));
    const double cell = basic ? BasicCellSize : MultimediaCellSize;
    control->setX(cell * rect.x * m_viewScale);
    control->setY(cell * rect.y * m_viewScale);
    control->setWidth(cell * rect.w * m_viewScale);
    control->setHeight(cell * rect.h * m_viewScale);
}

// Goes on from m_characterNext and makes up to count controls. Returns true once the end of the
// layout is reached.
bool KBRemapManager::makeCharacterControls(int count)
{
    if (m_characterNext >= m_characterRects.size())
        return true;
    const QHash<QString, KeyCodeInfo> table = m_keyboardView ? m_keyboardView->charInfoHash()
                                                             : QHash<QString, KeyCodeInfo>();
    for (; m_characterNext < m_characterRects.size() && count > 0; ++m_characterNext, --count) {
        const int i = m_characterNext;
        const KeyRect& rect = m_characterRects.at(i);
        QPointer<QQuickItem> control = createCharacterControl();
        // A failed control is skipped but still uses up its place and its count, so the loop ends
        // even if none can be made.
        if (!control)
            continue;
        // The clicked signal is declared in QML and has no C++ member to point to, so it is
        // connected by its text form; a mismatch in name or argument would show only at run time.
        connect(control.data(), SIGNAL(m_clicked(QVariant)), this, SLOT(onCharacterControlClicked(QVariant)));
        const KeyCodeInfo info = table.value(rect.name);
        control->setProperty("keywords", info.keywords);
        control->setProperty("name", info.name);
        control->setProperty("alias", info.alias);
        control->setProperty("url", info.image);
        control->setProperty("code", info.code);
        control->setProperty("type", info.type);
        control->setProperty("stype", info.stype);
        control->setProperty("tip", QCoreApplication::translate(TrContext, info.tip.toUtf8().constData()));
        // Stores the place in the layout, because the list of controls can be shorter than
        // m_characterRects when one was skipped. onScaleFactorChanged relies on it.
        control->setProperty("index", i);
        placeCharacterControl(control, rect);
        // The parent may still be null here; setCharacterControlsParentItem then attaches the
        // control later.
        control->setParentItem(m_characterControlsParent);
        m_characterControls.append(control);
    }
    return m_characterNext >= m_characterRects.size();
}

void KBRemapManager::clearCharacterControls()
{
    for (const QPointer<QQuickItem>& control : qAsConst(m_characterControls)) {
        if (!control)
            continue;
        // Taken off the panel at once, while the deletion waits for the event loop, so a control
        // whose own signal is still being handled stays valid until then.
        control->setParentItem(nullptr);
        QQmlEngine::setObjectOwnership(control.data(), QQmlEngine::JavaScriptOwnership);
        control->deleteLater();
    }
    m_characterControls.clear();
}

void KBRemapManager::onScaleFactorChanged(float scaleFactor)
{
    // A scale that is practically the same is skipped, which saves placing each control again.
    if (qFuzzyCompare(scaleFactor, m_viewScale))
        return;
    m_viewScale = scaleFactor;
    for (const QPointer<QQuickItem>& control : qAsConst(m_characterControls)) {
        // A control that has gone gives -1 and is skipped. The others find their rectangle by
        // their stored index, not by their position in the list.
        const int index = control ? control->property("index").toInt() : -1;
        if (index >= 0 && index < m_characterRects.size())
            placeCharacterControl(control, m_characterRects.at(index));
    }
}

// Reads one of the two knob tables and keeps it in three forms: the raw rows, the captions for the
// page and the type and code pairs. All are filled in row order, so a caption's index also finds
// its function.
QVariantList KBRemapManager::loadRollerTable(const QString& which)
{
    const QVariantList rows = KeyBoardDataHandler::loadRollerKeys(which, QStringLiteral("kb_common.json"));
    QVariantList captions;
    QList<QStringList> functions;
    for (const QVariant& row : rows) {
        const QVariantMap map = row.toMap();
        captions.append(map.value(QStringLiteral("text")).toString());
        functions.append({map.value(QStringLiteral("type")).toString(), map.value(QStringLiteral("code")).toString()});
    }
    if (which == QLatin1String("roller")) {
        m_rollerEntries = rows;
        m_rollerFunctions = functions;
        setRollerList(captions);
    } else if (which == QLatin1String("clicked")) {
        m_clickEntries = rows;
        m_clickFunctions = functions;
        setClickedList(captions);
    } else {
        // Another name stores nothing and returns an empty list, even if rows were found for it.
        return {};
    }
    return captions;
}

// Returns type and code as strings, in that order, for a row of a table loaded by loadRollerTable.
QVariantList KBRemapManager::rollerFunctionAt(int index, int rollerType) const
{
    // Roller type 5 uses the click table and each other type the rotation table.
    const QList<QStringList>& table = rollerType == 5 ? m_clickFunctions : m_rollerFunctions;
    // Also covers a table that has not been loaded: it is empty, so index 0 is already out of
    // range and gives an empty list.
    if (index < 0 || index >= table.size()) {
        qDebug() << "Index out of range:" << index;
        return {};
    }
    return {table.at(index).value(0), table.at(index).value(1)};
}
