#include "MacroManager.h"

#include "BaseDevice.h"
#include "Clock.h"
#include "ClockTimer.h"
#include "ReadDataHandler.h"
#include "ConfigManager.h"
#include "ListenHandler.h"
#include "MacroInfoModel.h"
#include "MacroModel.h"
#include "PointerCenter.h"
#include "PromptManager.h"

#include <QDebug>
#include <QSet>

#include <utility>

namespace {

// The pause before a delete and before a new macro is written.
constexpr int DevicePauseMs = 50;
// Key types of the key-code table that a recording takes.
constexpr int KeyboardKeyType = 1;
constexpr int MouseButtonType = 4;
// The hook's event types.
constexpr int HookKeyboard = 1;
constexpr int HookMouse = 2;
// Keypad 1 to 9 and 0 in the keyboard usage codes.
constexpr int Keypad1Code = 0x59;
constexpr int Keypad9Code = 0x61;
constexpr int Keypad0Code = 0x62;

// A number of a Windows code: hexadecimal with or without "0x"; 0 when it does not parse.
int hexTextNumber(QString text)
{
    text = text.trimmed();
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        text = text.mid(2);
    bool ok = false;
    const int value = text.toInt(&ok, 16);
    return ok ? value : 0;
}

} // namespace

MacroManager::MacroManager(BaseDevice* device, PromptManager* promptManager, QObject* parent)
    : QObject(parent)
    , m_device(device)
    , m_promptManager(promptManager)
    , m_macroInfoModel(new MacroInfoModel)
    , m_macroModel(new MacroModel(device, promptManager))
    , m_keyCodeTable(KeyBoardDataHandler::loadKeyCodeTable({{QStringLiteral("country"), QStringLiteral("standard")}}))
    , m_timerStartNs(Clock::current().elapsedNs())
{
    m_pause = new ClockTimer(this);
    m_pause->setSingleShot(true);
    m_pause->setInterval(DevicePauseMs);
    connect(m_pause, &ClockTimer::timeout, this, &MacroManager::writeAfterPause);
    // The pages read the two models through the manager's properties.
    qRegisterMetaType<MacroModel*>("MacroModel*");
    qRegisterMetaType<MacroInfoModel*>("MacroInfoModel*");
    buildHookMatchers();
}

MacroManager::~MacroManager()
{
    // The listener's destruction removes the hooks.
    disconnectCaptures();
    delete m_listener;
    m_listener = nullptr;
    delete m_macroInfoModel.data();
    delete m_macroModel.data();
}

MacroModel* MacroManager::macroModel() const { return m_macroModel.data(); }
MacroInfoModel* MacroManager::macroInfoModel() const { return m_macroInfoModel.data(); }
bool MacroManager::isRecording() const { return m_isRecording; }
int MacroManager::currentIndex() const { return m_currentIndex; }

void MacroManager::setCurrentIndex(int index)
{
    if (m_currentIndex == index)
        return;
    m_currentIndex = index;
    emit currentIndexChanged();
}

bool MacroManager::recordEnabled() const { return m_recordEnabled; }

void MacroManager::setRecordEnabled(bool enabled)
{
    if (m_recordEnabled == enabled)
        return;
    m_recordEnabled = enabled;
    emit recordEnabledChanged();
}

bool MacroManager::readyToExport() const { return m_readyToExport; }

void MacroManager::setReadyToExport(bool ready)
{
    if (m_readyToExport == ready)
        return;
    m_readyToExport = ready;
    emit readyToExportChanged();
}

// ---------------------------------------------------------------------------
// Recording

void MacroManager::setHookActive(bool on)
{
    if (on == m_listenerActive)
        return;
    m_listenerActive = on;
    if (on) {
        delete m_listener;
        m_listener = new ListenHandler(nullptr);
        m_listenerRelay = connect(m_listener, &ListenHandler::keyToggleEvent, this, &MacroManager::keyToggleEvent);
        m_listener->startListen();
        return;
    }
    if (m_listener) {
        disconnect(m_listenerRelay);
        m_listener->stopListen();
        // Recording may end from inside the listener's own event.
        m_listener->deleteLater();
        m_listener = nullptr;
    }
}

void MacroManager::disconnectCaptures()
{
    disconnect(m_captureReceiver);
    m_captureReceiver = {};
}

void MacroManager::setRecording(bool recording)
{
    m_isRecording = recording;
    emit isRecordingChanged();
}

void MacroManager::keyListenner(bool isStart)
{
    disconnectCaptures();
    if (isStart) {
        m_firstEvent = true;
        m_captureReceiver = connect(this, &MacroManager::keyToggleEvent, this, &MacroManager::onRecordKeyEvent);
        setRecording(true);
        setHookActive(true);
        return;
    }
    m_firstEvent = false;
    setRecording(false);
    setHookActive(false);
}

qint64 MacroManager::elapsedMs() const
{
    return (Clock::current().elapsedNs() - m_timerStartNs) / 1000000;
}

void MacroManager::recordDelay()
{
    const qint64 now = elapsedMs();
    if (m_firstEvent) {
        m_firstEvent = false;
    } else if (m_macroModel) {
        // What the model answers does not matter here: a delay takes no room
        // after the first event, and a full buffer stops at the next key.
        m_macroModel->append(MacroModel::Delay, QString(), -1, false, qint32(now - m_lastEventMs), -1, -1);
    }
    m_lastEventMs = now;
}

void MacroManager::appendDelay()
{
    recordDelay();
}

void MacroManager::onRecordKeyEvent(int type, int code, int scanCode, int state, int flags)
{
    // The page records the mouse's buttons and wheel itself.
    if (type == HookMouse)
        return;
    const KeyCodeInfo* entry = matchHookEvent(code, scanCode, state, flags);
    // Media and system keys are not recorded, not even the delay before them.
    if (!entry || (entry->type != KeyboardKeyType && entry->type != MouseButtonType))
        return;
    recordDelay();
    const QString name = keyName(entry->code, entry->alias);
    if (state != 0 && state != 1)
        return;
    if (!m_macroModel
        || !m_macroModel->append(MacroModel::KeyboardKey, name, entry->code, state == 1, 0, 0, 0))
        keyListenner(false);
}

void MacroManager::recordSingelKeyEvent(int insertionIndex, bool isAdded)
{
    m_addMode = isAdded;
    if (insertionIndex == -1) {
        endCapture();
        return;
    }
    m_insertionIndex = insertionIndex;
    disconnectCaptures();
    m_captureReceiver = connect(this, &MacroManager::keyToggleEvent, this, &MacroManager::onSingleKeyEvent);
    setHookActive(true);
    setRecording(true);
}

void MacroManager::endCapture()
{
    disconnectCaptures();
    setHookActive(false);
    setRecording(false);
}

void MacroManager::onSingleKeyEvent(int type, int code, int scanCode, int state, int flags)
{
    // The hook hears the whole desktop, passwords typed elsewhere included: nothing
    // of a key is logged.
    if (type != HookKeyboard)
        return;
    const KeyCodeInfo* entry = matchHookEvent(code, scanCode, state, flags);
    // Any other key leaves the capture waiting for one it can take.
    if (!entry || (entry->type != KeyboardKeyType && entry->type != MouseButtonType) || !m_macroModel)
        return;
    const QString name = keyName(entry->code, entry->alias);
    if (m_addMode) {
        m_macroModel->modifyAtIndex(MacroModel::KeyboardKey, name, entry->code, true, 0, 0, 0, m_insertionIndex);
        m_macroModel->modifyAtIndex(MacroModel::KeyboardKey, name, entry->code, false, 0, 0, 0,
                                    m_insertionIndex + 1);
    } else {
        const bool pressed = m_macroModel->pressedAtIndex(m_insertionIndex);
        m_macroModel->modifyAtIndex(MacroModel::KeyboardKey, name, entry->code, pressed, 0, 0, 0, m_insertionIndex);
    }
    endCapture();
}

void MacroManager::buildHookMatchers()
{
    m_hookMatchers.clear();
    for (auto it = m_keyCodeTable.cbegin(); it != m_keyCodeTable.cend(); ++it) {
        HookMatcher matcher;
        matcher.entry = it.value();
        for (const QVariant& value : it.value().sysCode) {
            const QString text = value.toString();
            if (text.isEmpty() || text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
                continue;
            const QStringList parts = text.split(QLatin1Char(':'), Qt::SkipEmptyParts);
            HookCode hookCode;
            hookCode.parts = parts.size();
            if (parts.size() == 2 || parts.size() == 3) {
                hookCode.virtualKey = hexTextNumber(parts.at(0));
                hookCode.scanCode = hexTextNumber(parts.at(1));
                if (parts.size() == 3) {
                    const QStringList flags = parts.at(2).split(QLatin1Char(','), Qt::SkipEmptyParts);
                    hookCode.downFlags = flags.isEmpty() ? 0 : hexTextNumber(flags.at(0));
                    hookCode.hasUpFlags = flags.size() > 1;
                    hookCode.upFlags = hookCode.hasUpFlags ? hexTextNumber(flags.at(1)) : 0;
                }
            } else {
                hookCode.parts = 1;
                hookCode.virtualKey = hexTextNumber(text);
            }
            matcher.codes.append(hookCode);
        }
        if (!matcher.codes.isEmpty())
            m_hookMatchers.append(matcher);
    }
}

const KeyCodeInfo* MacroManager::matchHookEvent(int code, int scanCode, int state, int flags) const
{
    const KeyCodeInfo* found = nullptr;
    for (const HookMatcher& matcher : m_hookMatchers) {
        for (const HookCode& hookCode : matcher.codes) {
            bool match = false;
            switch (hookCode.parts) {
            case 2:
                match = code == hookCode.virtualKey && scanCode == hookCode.scanCode;
                break;
            case 3:
                // The flags tell the main Enter key (0x00, 0x80) from the keypad's (0x01, 0x81).
                match = code == hookCode.virtualKey && scanCode == hookCode.scanCode
                    && (state != 0 ? flags == hookCode.downFlags : hookCode.hasUpFlags && flags == hookCode.upFlags);
                break;
            default:
                match = code == hookCode.virtualKey;
                break;
            }
            if (match)
                found = &matcher.entry;
        }
    }
    return found;
}

QString MacroManager::keyName(int code, const QString& alias)
{
    if (code >= Keypad1Code && code <= Keypad9Code)
        return QStringLiteral("Num ") + QString::number(code - Keypad1Code + 1);
    if (code == Keypad0Code)
        return QStringLiteral("Num 0");
    return alias;
}

// ---------------------------------------------------------------------------
// The macro being edited

QVector<MacroKeyAction> MacroManager::eventRows(const QVariantList& infoList) const
{
    QVector<MacroKeyAction> rows;
    rows.reserve(infoList.size());
    for (const QVariant& item : infoList) {
        const QVariantMap event = item.toMap();
        MacroKeyAction row;
        row.type = event.value(QStringLiteral("Type")).toInt();
        row.changed = false;
        const int keyCode = event.value(QStringLiteral("KeyCode")).toInt();
        switch (row.type) {
        case MacroModel::KeyboardKey:
        case MacroModel::MouseButton: {
            const bool keyboard = row.type == MacroModel::KeyboardKey;
            const KeyCodeInfo entry = findCharInfo(keyCode, keyboard ? KeyboardKeyType : MouseButtonType, 0);
            row.name = keyboard ? keyName(keyCode, entry.alias) : entry.alias;
            row.keyCode = keyCode;
            row.keyPressed = event.value(QStringLiteral("Action")).toInt() == 1;
            break;
        }
        case MacroModel::Delay:
            row.delay = event.value(QStringLiteral("Delay")).toInt();
            break;
        case MacroModel::PointerMove:
            row.coordinateX = event.value(QStringLiteral("X")).toInt();
            row.coordinateY = event.value(QStringLiteral("Y")).toInt();
            break;
        case MacroModel::HorizontalWheel:
            row.name = keyCode < 0 ? QStringLiteral("leftwheel") : keyCode > 0 ? QStringLiteral("rightwheel") : QString();
            row.keyCode = keyCode;
            break;
        case MacroModel::VerticalWheel:
            row.name = keyCode < 0 ? QStringLiteral("backwheel") : keyCode > 0 ? QStringLiteral("forwardwheel") : QString();
            row.keyCode = keyCode;
            break;
        default:
            break;
        }
        rows.append(row);
    }
    return rows;
}

void MacroManager::getMacroAtIndex(int index)
{
    if (!m_macroInfoModel || index < 0 || index >= m_macroInfoModel->rowCount())
        return;
    setRecordEnabled(false);
    emit emitGetMacroAtIndex(m_macroInfoModel->get(index).id);
}

void MacroManager::onMacroAtIndex(QVariantMap retMap)
{
    setRecordEnabled(true);
    if (!m_macroModel)
        return;
    const int cycles = retMap.value(QStringLiteral("CycleNumber")).toInt();
    m_macroModel->setMacroPlaybackMode(retMap.value(QStringLiteral("PlayType")).toInt());
    m_macroModel->setIgnored(retMap.value(QStringLiteral("IgnoreDelay")).toBool());
    m_macroModel->setTimesOfCycle(cycles == 0 ? 1 : cycles);
    m_macroModel->commitMacroPlaybackMode();
    m_macroModel->commitIgnored();
    m_macroModel->commitTimesOfCycle();
    m_macroModel->setMacroList(eventRows(retMap.value(QStringLiteral("InfoList")).toList()));
    m_macroModel->commitMacroList();
}

void MacroManager::resetRecordedContentPanel()
{
    if (m_macroModel) {
        m_macroModel->setMacroPlaybackMode(1);
        m_macroModel->setTimesOfCycle(1);
        m_macroModel->setIgnored(false);
        m_macroModel->clearAll();
    }
    setRecordEnabled(m_macroInfoModel && m_macroInfoModel->rowCount() > 0);
}

// ---------------------------------------------------------------------------
// Macros on the device

void MacroManager::prompt(const QString& state, const QString& text)
{
    if (m_promptManager)
        m_promptManager->showPrompt(state, text, MacroModel::PromptDurationMs);
}

void MacroManager::saveProfileEntry(const QVariantMap& macro)
{
    if (ConfigManager* config = PointerCenter::getInstance()->getConfigManager())
        config->saveConfig(QStringLiteral("macro"), macro);
}

bool MacroManager::isReservedSlot(int id) const
{
    return m_device && m_device->macroSlotHoldsNameTable(id);
}

bool MacroManager::createMacro()
{
    if (!m_device || !m_macroInfoModel || macroBusy())
        return false;
    const ResultMap support = m_device->getSupportParaInfo();
    if (!support.contains(QStringLiteral("code")) || support.value(QStringLiteral("code")).toInt() == 0)
        return false;
    const int maxCount = support.value(QStringLiteral("DataMap")).toMap().value(QStringLiteral("MaxMacroNum")).toInt();
    // A slot whose data area holds the name table is never offered.
    QSet<int> reserved;
    for (int id = 0; id < maxCount; ++id) {
        if (isReservedSlot(id))
            reserved.insert(id);
    }
    const int id = m_macroInfoModel->firstFreeMacroId(maxCount, reserved);
    if (id < 0) {
        prompt(QStringLiteral("warn"), tr("Number of macros reached the limit"));
        return false;
    }
    m_waitingId = id;
    m_waitingCreate = true;
    m_pause->start();
    emit macroBusyChanged();
    return true;
}

bool MacroManager::macroBusy() const
{
    return m_waitingId >= 0;
}

void MacroManager::setWorker(ReadDataHandler* worker)
{
    m_worker = worker;
}

void MacroManager::onDevice(std::function<bool(BaseDevice*)> exchange, std::function<void(bool)> then)
{
    ReadDataHandler::runWriteOn(m_worker, m_device, this, std::move(exchange), std::move(then));
}

void MacroManager::endBusy()
{
    m_waitingId = -1;
    emit macroBusyChanged();
}

void MacroManager::writeAfterPause()
{
    const int id = m_waitingId;
    if (id < 0)
        return;
    if (m_waitingCreate)
        writeNewMacro(id);
    else
        deleteMacroOf(id);
}

void MacroManager::writeNewMacro(int id)
{
    if (!m_device || !m_macroInfoModel) {
        endBusy();
        emit macroCreateFinished(false, -1);
        return;
    }
    const QVariantMap macro{{QStringLiteral("ID"), id},
                            {QStringLiteral("PlayType"), 1},
                            {QStringLiteral("CycleNumber"), 1},
                            {QStringLiteral("IgnoreDelay"), false},
                            {QStringLiteral("Name"), m_macroInfoModel->newMacroName()},
                            {QStringLiteral("InfoList"), QVariantList()}};
    onDevice([macro](BaseDevice* device) { return device->setMacro(macro); },
             [this, macro](bool written) {
                 endBusy();
                 if (!written || !m_macroInfoModel) {
                     prompt(QStringLiteral("normal"), tr("Failed to add macro"));
                     emit macroCreateFinished(false, -1);
                     return;
                 }
                 m_macroInfoModel->append(macro.value(QStringLiteral("ID")).toInt(),
                                          macro.value(QStringLiteral("Name")).toString());
                 resetRecordedContentPanel();
                 saveProfileEntry(macro);
                 emit macroCreateFinished(true, m_macroInfoModel->rowCount() - 1);
             });
}

bool MacroManager::saveMacroAtIndex(int index)
{
    if (!m_device || !m_macroInfoModel || !m_macroModel || index < 0 || index >= m_macroInfoModel->rowCount()
        || macroBusy())
        return false;
    const MacroKeyName row = m_macroInfoModel->get(index);
    QVariantMap macro{{QStringLiteral("ID"), row.id},
                      {QStringLiteral("PlayType"), m_macroModel->macroPlaybackMode()},
                      {QStringLiteral("CycleNumber"), m_macroModel->timesOfCycle()},
                      {QStringLiteral("IgnoreDelay"), m_macroModel->ignored()},
                      {QStringLiteral("Name"), row.name}};
    // The event model's buffer check is the one check; its marks are cleared only
    // once the mouse holds the macro, so a failed write leaves the edit unsaved.
    if (!m_macroModel->prepareSave())
        return false;
    macro.insert(QStringLiteral("InfoList"), m_macroModel->getMacroList());
    const bool playChanged = m_macroModel->macroPlaybackMode() != m_macroModel->savedMacroPlaybackMode()
        || m_macroModel->timesOfCycle() != m_macroModel->savedTimesOfCycle();
    m_waitingId = row.id;
    emit macroBusyChanged();
    onDevice([macro](BaseDevice* device) { return device->setMacro(macro); },
             [this, macro, index, id = row.id, playChanged](bool written) {
                 endBusy();
                 if (!written || !m_macroModel) {
                     prompt(QStringLiteral("error"), tr("Failed to save macro"));
                     emit macroSaveFinished(false, index);
                     return;
                 }
                 if (playChanged)
                     emit macroChanged(index, id);
                 m_macroModel->markSaved();
                 m_macroModel->commitMacroPlaybackMode();
                 m_macroModel->commitTimesOfCycle();
                 m_macroModel->commitIgnored();
                 m_macroModel->commitMacroList();
                 saveProfileEntry(macro);
                 emit macroSaveFinished(true, index);
             });
    return true;
}

void MacroManager::setMacroName(int index, QString name)
{
    if (name.trimmed().isEmpty()) {
        prompt(QStringLiteral("error"),
               tr("Macro name cannot be empty (including spaces, carriage returns, line breaks, or other "
                  "whitespace characters)"));
        return;
    }
    if (!m_device || !m_macroInfoModel || index < 0 || index >= m_macroInfoModel->rowCount())
        return;
    if (macroBusy()) {
        prompt(QStringLiteral("error"), tr("Failed to modify macro name"));
        return;
    }
    const int id = m_macroInfoModel->get(index).id;
    m_waitingId = id;
    emit macroBusyChanged();
    onDevice([id, name](BaseDevice* device) { return device->setMacroName(id, name); },
             [this, id, name](bool written) {
                 endBusy();
                 const int row = rowOfMacro(id);
                 if (!written || row < 0) {
                     prompt(QStringLiteral("error"), tr("Failed to modify macro name"));
                     return;
                 }
                 if (m_macroInfoModel->setMacroName(row, name))
                     emit macroNameChanged(id, name);
             });
}

void MacroManager::deleteMacroInfoAtIndex(int index)
{
    if (!m_device || !m_macroInfoModel || index < 0 || index >= m_macroInfoModel->rowCount() || macroBusy()) {
        prompt(QStringLiteral("error"), tr("Failed to delete selected macro"));
        return;
    }
    m_waitingId = m_macroInfoModel->get(index).id;
    m_waitingCreate = false;
    m_pause->start();
    emit macroBusyChanged();
}

int MacroManager::rowOfMacro(int id) const
{
    int index = -1;
    for (int row = 0; m_macroInfoModel && row < m_macroInfoModel->rowCount(); ++row) {
        if (m_macroInfoModel->get(row).id == id)
            index = row;
    }
    return index;
}

void MacroManager::deleteMacroOf(int id)
{
    auto rowOf = [this, id] { return rowOfMacro(id); };
    auto failed = [this](int index) {
        prompt(QStringLiteral("error"), tr("Failed to delete selected macro"));
        emit macroDeleteFinished(false, index);
    };
    if (!m_device || rowOf() < 0) {
        endBusy();
        failed(rowOf());
        return;
    }
    onDevice([id](BaseDevice* device) { return device->deleteMacro(id); },
             [this, rowOf, failed](bool deleted) {
                 endBusy();
                 const int index = rowOf();
                 if (!deleted || index < 0) {
                     failed(index);
                     return;
                 }
                 m_macroInfoModel->deleteAtIndex(index);
                 setRecordEnabled(m_macroInfoModel->rowCount() > 0);
                 emit macroDeleteFinished(true, index);
             });
}

void MacroManager::setMacroInfoList(QVariantList list)
{
    QVector<MacroKeyName> rows;
    for (const QVariant& item : list) {
        const QVariantMap entry = item.toMap();
        const int id = entry.value(QStringLiteral("ID")).toInt();
        // What a name entry of the slot that holds the name table shows is no macro.
        if (isReservedSlot(id))
            continue;
        rows.append({id, entry.value(QStringLiteral("Name")).toString(), false});
    }
    if (m_macroInfoModel)
        m_macroInfoModel->setMacroInfoList(rows);
    setRecordEnabled(!rows.isEmpty());
}

// ---------------------------------------------------------------------------
// Binding a macro to a key

QVariantMap MacroManager::getMacroRemapInfo(int index)
{
    if (!m_device || !m_macroInfoModel || index < 0 || index >= m_macroInfoModel->rowCount())
        return {};
    const int id = m_macroInfoModel->get(index).id;
    const QVariantMap macro = m_device->getMacro(id);
    // A failed read has no events either.
    if (macro.value(QStringLiteral("InfoList")).toList().isEmpty()) {
        prompt(QStringLiteral("error"), tr("Remapping a blank macro is not supported"));
        return {};
    }
    return {{QStringLiteral("SKeyType"), macro.value(QStringLiteral("PlayType")).toInt()},
            {QStringLiteral("MacroID"), id},
            {QStringLiteral("CycleNumber"), macro.value(QStringLiteral("CycleNumber")).toInt()}};
}

QVariantMap MacroManager::getMacroKeyParams(int index)
{
    const bool hasRow = m_macroInfoModel && index >= 0 && index < m_macroInfoModel->rowCount();
    return {{QStringLiteral("SKeyType"), m_macroModel ? m_macroModel->macroPlaybackMode() : 0},
            {QStringLiteral("MacroID"), hasRow ? m_macroInfoModel->get(index).id : -1},
            {QStringLiteral("CycleNumber"), m_macroModel ? m_macroModel->timesOfCycle() : 0}};
}

KeyCodeInfo MacroManager::findCharInfo(int code, int type, int modifierCode) const
{
    for (auto it = m_keyCodeTable.cbegin(); it != m_keyCodeTable.cend(); ++it) {
        if (it->code == code && it->type == type && it->mCode == modifierCode)
            return it.value();
    }
    return {};
}
