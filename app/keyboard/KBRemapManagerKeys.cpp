// The remap page's key functions: writing the current key, restoring a key,
// applying a key-list read, and the captions of read and written functions.

#include "KBRemapManager.h"

#include "BaseDevice.h"
#include "ConfigManager.h"
#include "KBServiceManager.h"
#include "KeyInfoMap.h"
#include "MacroInfoModel.h"
#include "MacroManager.h"
#include "PointerCenter.h"
#include "VariantMaps.h"

#include <QCoreApplication>
#include <QDebug>

using namespace VariantMaps;

namespace {

// The name must match a property the QML item declares, letter for letter: Qt reports no error for
// an unknown name here but stores it as a dynamic property that QML bindings do not see.
void set(QQuickItem* item, const char* name, const QVariant& value)
{
    item->setProperty(name, value);
}
} // namespace

// Without a macro manager the result is a default KeyCodeInfo, so callers read empty captions
// instead of having to test for a missing manager.
KeyCodeInfo KBRemapManager::lookup(int code, int type) const
{
    return m_macroManager ? m_macroManager->findCharInfo(code, type, 0) : KeyCodeInfo();
}

// Writes the function held in m_moduleMaps[m_type] to the key in m_currentKeyItem, so callers set
// all three members first. The order is device, profile, picture. It returns false when no key is
// selected, when a macro yields no info, or when the device refuses the record.
bool KBRemapManager::setKeyInfo()
{
    QQuickItem* item = m_currentKeyItem.data();
    if (!item) {
        prompt(QStringLiteral("normal"),
               tr("Please select any key on the keyboard, then choose the macro function you want to map"));
        return false;
    }
    // The KeyInfo part joins this record further down, and only for macros and the types
    // KeyInfoMap knows. A record of another type goes to the device without it.
    QVariantMap record{{QStringLiteral("ID"), item->property("ID").toInt()},
                       {QStringLiteral("KeyID"), item->property("layoutKey").toInt()},
                       {QStringLiteral("LayoutID"), m_layerID},
                       {QStringLiteral("KeyType"), m_type}};
    // This runs before the function is checked and sent, so it also takes effect when the write
    // then fails.
    setDisplayed(false);
    // A copy is taken, so the caption drawn at the end matches what was sent even if m_moduleMaps
    // changes during the write. A type with no stored entry gives an empty map.
    const QVariantMap entry = m_moduleMaps.value(m_type);
    QVariantMap keyInfo;
    if (m_type == MacroFunction) {
        const int index = intOf(entry, "currentIndex");
        // The rebind flag works for one write. It is cleared before the device is called, so after
        // a refused write the next macro goes through getMacroRemapInfo again.
        if (m_macroRebind) {
            m_macroRebind = false;
            keyInfo = m_macroManager ? m_macroManager->getMacroKeyParams(index) : QVariantMap();
        } else {
            keyInfo = m_macroManager ? m_macroManager->getMacroRemapInfo(index) : QVariantMap();
            // Stopping here leaves the device, the profile and the key's picture as they were.
            if (keyInfo.isEmpty())
                return false;
        }
        record.insert(QStringLiteral("KeyInfo"), keyInfo);
    } else if (KeyInfoMap::hasKeyInfo(m_type)) {
        // The pair settings come from the page's members, not from the entry, and are handed over
        // for each type that has KeyInfo.
        KeyPairSettings pairs;
        pairs.rsQuickTrigger = m_rsQuickTriggerBtnOn;
        pairs.rsActuationHeight = m_rsActuationHeight;
        pairs.socdMode = m_socdMode;
        pairs.socdQuickTrigger = m_socdQuickTriggerBtnOn;
        pairs.simultaneousTrigger = m_simultaneousTriggerBtnOn;
        pairs.socdActuationHeight = m_socdActuationHeight;
        // This interval is only the fallback: an "interval" stored in the entry wins. A Toggle
        // entry without one gets m_tglInterval, and any other type gets m_mtInterval.
        const int interval = m_type == Toggle ? m_tglInterval : m_mtInterval;
        keyInfo = KeyInfoMap::buildKeyInfo(m_type, entry, entry.value(QStringLiteral("interval"), interval).toInt(),
                                           pairs);
        record.insert(QStringLiteral("KeyInfo"), keyInfo);
    }
    // The device comes before the profile, so a record the device refused is not saved as if it
    // were in force. A missing device counts as a refusal and gives the same prompt.
    if (!m_device || !m_device->setKey(record)) {
        prompt(QStringLiteral("error"), tr("Failed to set key"));
        return false;
    }
    saveKeyToProfile(record);
    // The write may have taken long enough for the picture to go.
    if (m_currentKeyItem)
        showWrittenFunction(m_currentKeyItem, m_type, entry, keyInfo);
    return true;
}

// Without a config manager the save is skipped silently, and setKeyInfo still reports success
// because the device has already taken the key.
void KBRemapManager::saveKeyToProfile(const QVariantMap& record) const
{
    if (ConfigManager* config = PointerCenter::getInstance()->getConfigManager())
        config->saveConfig(QStringLiteral("key"), record);
}

// Turns a clicked character control into the current function and writes it. The control must not
// be null. Its alias is stored under "name", which showWrittenFunction later uses as the caption.
void KBRemapManager::applyCharacterToKey(QQuickItem* characterControl)
{
    m_charMap = QVariantMap{{QStringLiteral("code"), characterControl->property("code").toInt()},
                            {QStringLiteral("type"), characterControl->property("type").toInt()},
                            {QStringLiteral("name"), characterControl->property("alias").toString()},
                            {QStringLiteral("url"), characterControl->property("url").toString()}};
    // The control's own type serves both as m_type and as the index into m_moduleMaps. Both must
    // be set before setKeyInfo, which finds the entry through them.
    m_type = m_charMap.value(QStringLiteral("type")).toInt();
    m_moduleMaps[m_type] = m_charMap;
    setKeyInfo();
}

// Gives the hovered key its own code back by sending it through setKeyInfo as an ordinary keyboard
// function. The selection is swapped for the duration of the write and then put back, while m_type
// stays at KeyboardKey.
bool KBRemapManager::restoreKeyInfo()
{
    if (!m_hoveredKeyItem)
        return false;
    const QString name = m_hoveredKeyItem->property("name").toString();
    const int id = m_hoveredKeyItem->property("ID").toInt();
    // A QPointer turns null if the selected item is destroyed during the write, so putting it back
    // cannot leave a dangling selection.
    const QPointer<QQuickItem> remembered = m_currentKeyItem;
    QQuickItem* match = nullptr;
    if (m_keyboardView) {
        for (const QPointer<QQuickItem>& item : m_keyboardView->keyItems()) {
            // Name and ID must both agree, which keeps apart two keys that carry the same name.
            // The loop runs to the end, so the last match is the one written.
            if (item && item->property("name").toString() == name && item->property("ID").toInt() == id) {
                item->setProperty("funcType", item->property("type").toInt());
                match = item;
            }
        }
    }
    if (!match) {
        m_currentKeyItem = remembered;
        return false;
    }
    m_currentKeyItem = match;
    // This has the same shape as the map built by applyCharacterToKey, but with the key's own
    // code. For a key of type KeyboardKey with keyCode 4, the code sent is 4 and
    // showWrittenFunction returns it to the "default" state. The url can stay empty because
    // keyboard captions do not read it.
    m_moduleMaps[KeyboardKey] = QVariantMap{{QStringLiteral("code"), match->property("keyCode").toInt()},
                                            {QStringLiteral("type"), match->property("type").toInt()},
                                            {QStringLiteral("name"), name},
                                            {QStringLiteral("url"), QString()}};
    m_type = KeyboardKey;
    const bool result = setKeyInfo();
    // The selection is put back whether or not the write succeeded.
    m_currentKeyItem = remembered;
    return result;
}

// Does the same as restoreKeyInfo for a key given by name, without comparing IDs: if several keys
// share the name, the last one in the view's list is restored. With no match it returns before
// changing any member.
bool KBRemapManager::restoreKeyByName(const QString& name)
{
    const QPointer<QQuickItem> remembered = m_currentKeyItem;
    QQuickItem* match = nullptr;
    if (m_keyboardView) {
        for (const QPointer<QQuickItem>& item : m_keyboardView->keyItems()) {
            if (item && item->property("name").toString() == name)
                match = item;
        }
    }
    if (!match)
        return false;
    m_currentKeyItem = match;
    m_moduleMaps[KeyboardKey] = QVariantMap{{QStringLiteral("code"), match->property("keyCode").toInt()},
                                            {QStringLiteral("type"), match->property("type").toInt()},
                                            {QStringLiteral("name"), name},
                                            {QStringLiteral("url"), QString()}};
    m_type = KeyboardKey;
    const bool result = setKeyInfo();
    m_currentKeyItem = remembered;
    return result;
}

// Applies a full read of the keys to the picture. A "code" of 0, which is also what a missing
// value converts to, means the read failed; the pictures then stay as they are and the macro list
// is not requested.
void KBRemapManager::onKeyInfoList(QVariantMap retMap)
{
    if (retMap.value(QStringLiteral("code")).toInt() == 0) {
        prompt(QStringLiteral("error"), tr("Failed to get key information"));
        return;
    }
    // Working on a copy keeps the positions steady during the loop even if the view changes its
    // list. Items destroyed meanwhile show up as null pointers.
    const QList<QPointer<QQuickItem>> items = m_keyboardView ? m_keyboardView->keyItems()
                                                             : QList<QPointer<QQuickItem>>();
    for (const QVariant& value : retMap.value(QStringLiteral("DataList")).toList()) {
        const QVariantMap entry = value.toMap();
        const int index = intOf(entry, "ID");
        // The ID of an entry is used as a position in the view's list. With 80 items, IDs 0 to 79
        // are usable; an entry outside that range, or one whose item is gone, is skipped and the
        // rest still apply.
        if (index < 0 || index >= items.size() || !items.at(index))
            continue;
        QQuickItem* item = items.at(index);
        const int keyType = intOf(entry, "KeyType");
        // Clearing first keeps a key that was, say, ModTap before from holding on to its old
        // settings. showReadFunction fills keyInfo again for ModTap, Toggle and DynamicKeystroke.
        item->setProperty("keyInfo", QVariantMap());
        item->setProperty("funcType", keyType);
        showReadFunction(item, keyType, entry.value(QStringLiteral("KeyInfo")).toMap());
    }
    // Sent once after all entries, and also when the list was empty.
    emit emitGetMacroInfoList();
}

// Draws a key from what the device reported. The device gives codes, so names and pictures are
// found through lookup, whereas showWrittenFunction takes them from the page's entry.
void KBRemapManager::showReadFunction(QQuickItem* item, int keyType, const QVariantMap& k)
{
    // This is the key's own legend, found from keyCode and type, which remapping does not change
    // here. It lets a remapped key still show what it was.
    const KeyCodeInfo own = lookup(item->property("keyCode").toInt(), item->property("type").toInt());
    const QString alias = item->property("alias").toString();
    switch (keyType) {
    case KeyboardKey: {
        const QVariantList codes = k.value(QStringLiteral("KeyCodeList")).toList();
        // Only a plain single code is drawn. Two codes in the list, or a non-zero SKeyType, leave
        // the caption as it was.
        if (intOf(k, "SKeyType") != 0 || codes.size() != 1)
            break;
        const int code = codes.first().toInt();
        // A key with keyCode 4 that reports 4 goes back to its name and "default". If it reports
        // 5, it shows the alias of 5 with its own alias beside it, as "remap".
        if (code == item->property("keyCode").toInt()) {
            set(item, "centerText", item->property("name"));
            set(item, "state", QStringLiteral("default"));
        } else {
            set(item, "centerText", lookup(code, KeyboardKey).alias);
            set(item, "tglText", own.alias);
            set(item, "state", QStringLiteral("remap"));
        }
        break;
    }
    case Multimedia: {
        const int code = intOf(k, "KeyCode");
        set(item, "tglText", own.alias);
        // The two multimedia functions without a picture show their name.
        if (code == 671 || code == 672) {
            set(item, "centerText", lookup(code, Multimedia).name);
            set(item, "state", QStringLiteral("remap"));
        } else {
            set(item, "url", lookup(code, Multimedia).image);
            set(item, "state", QStringLiteral("multimedia"));
        }
        break;
    }
    case SystemControl:
        set(item, "tglText", own.alias);
        set(item, "url", lookup(intOf(k, "KeyCode"), SystemControl).image);
        set(item, "state", QStringLiteral("multimedia"));
        break;
    // Only the first mouse key is shown. An empty list is harmless, since value(0) then gives an
    // invalid variant that converts to 0.
    case MouseAction:
        set(item, "tglText", own.alias);
        set(item, "url", lookup(k.value(QStringLiteral("MouseKeyList")).toList().value(0).toInt(), MouseAction).image);
        set(item, "state", QStringLiteral("multimedia"));
        break;
    // Only the macro's id is taken from the read, and the centre text is fixed. The macro's name
    // is not set here; a fresh write takes it from the macro model.
    case MacroFunction:
        set(item, "macroID", intOf(k, "MacroID"));
        set(item, "centerText", QStringLiteral("Macro"));
        set(item, "state", QStringLiteral("macro"));
        break;
    case KeyboardFunction: {
        const int code = intOf(k, "KeyCode");
        // These three codes use fixed picture names instead of the image found by lookup.
        if (code == 39 || code == 40 || code == ProfileSwitchCode) {
            if (code == 39) {
                set(item, "url", QStringLiteral("nextProfile"));
            } else if (code == 40) {
                set(item, "url", QStringLiteral("previousProfile"));
            } else {
                // Index counts from 0 and the pictures from 1, so Index 2 gives "profile3". An
                // Index outside 0 to 3 leaves the url as it was.
                const int index = intOf(k, "Index");
                if (index >= 0 && index <= 3)
                    set(item, "url", QStringLiteral("profile") + QString::number(index + 1));
            }
            set(item, "tglText", own.alias);
            set(item, "state", QStringLiteral("multimedia"));
        } else {
            const KeyCodeInfo r = lookup(code, KeyboardFunction);
            // The picture decides the state: functions without an image show their name as
            // "remap", the others show the image as "multimedia".
            if (r.image.isEmpty()) {
                set(item, "centerText", r.name);
                set(item, "state", QStringLiteral("remap"));
            } else {
                set(item, "url", r.image);
                set(item, "state", QStringLiteral("multimedia"));
            }
            set(item, "tglText", own.alias);
        }
        break;
    }
    case ModTap: {
        // Both halves are looked up as keyboard keys. A missing SingleClick or LongPress gives an
        // empty map, not an error.
        const KeyCodeInfo s = lookup(intOf(k.value(QStringLiteral("SingleClick")).toMap(), "KeyCode"), KeyboardKey);
        const KeyCodeInfo l = lookup(intOf(k.value(QStringLiteral("LongPress")).toMap(), "KeyCode"), KeyboardKey);
        set(item, "clickText", s.alias);
        set(item, "clickUrl", s.image);
        set(item, "longPressText", l.alias);
        set(item, "longPressUrl", l.image);
        set(item, "keyInfo", k);
        set(item, "centerText", alias);
        set(item, "bottomText", QStringLiteral("MT"));
        set(item, "state", QStringLiteral("MT"));
        break;
    }
    case Toggle: {
        const KeyCodeInfo s = lookup(intOf(k.value(QStringLiteral("SingleClick")).toMap(), "KeyCode"), KeyboardKey);
        set(item, "tglText", s.alias);
        set(item, "tglUrl", s.image);
        set(item, "keyInfo", k);
        set(item, "centerText", alias);
        set(item, "bottomText", QStringLiteral("TGL"));
        set(item, "state", QStringLiteral("TGL"));
        break;
    }
    case DynamicKeystroke: {
        QString text;
        QString previous;
        bool first = true;
        // A code of 0 is an empty slot and adds no text. The slash goes in only when the slot just
        // before had an alias, so codes for nothing, A, B read as "A/B" with no leading slash.
        for (const QVariant& slot : k.value(QStringLiteral("KeyList")).toList()) {
            const int code = intOf(slot.toMap(), "KeyCode");
            if (code == 0) {
                previous.clear();
            } else {
                const QString slotAlias = lookup(code, KeyboardKey).alias;
                if (!first && !previous.isEmpty())
                    text += QLatin1Char('/');
                text += slotAlias;
                previous = slotAlias;
            }
            first = false;
        }
        set(item, "tglText", text);
        set(item, "keyInfo", k);
        set(item, "centerText", alias);
        set(item, "bottomText", QStringLiteral("DKS"));
        set(item, "state", QStringLiteral("DKS"));
        break;
    }
    case RapidTriggerPair: {
        set(item, "centerText", alias);
        set(item, "bottomText", QStringLiteral("RS"));
        set(item, "state", QStringLiteral("RS"));
        const int trigger = intOf(k, "TriggerValue");
        // A pair key updates the page's own settings as well as its caption. If a read holds
        // several such keys, their values are applied in list order and the last one stands.
        applyRsQuickTrigger(intOf(k, "RapidTrigger") != 0);
        applyRsActuationHeight(trigger);
        setRsLevel(travelToLevel(trigger));
        set(item, "tglTextRsocd", actuationLabel(trigger));
        // W and A stand for the two buttons, and choosing one switches the other off. A key with
        // another alias leaves both flags alone.
        if (alias == QLatin1String("W")) {
            m_rsBtn1On = true;
            emit rsBtn1OnChanged();
            m_rsBtn2On = false;
            emit rsBtn2OnChanged();
        } else if (alias == QLatin1String("A")) {
            m_rsBtn2On = true;
            emit rsBtn2OnChanged();
            m_rsBtn1On = false;
            emit rsBtn1OnChanged();
        }
        break;
    }
    case OpposingDirections: {
        set(item, "centerText", alias);
        set(item, "bottomText", QStringLiteral("SOCD"));
        set(item, "state", QStringLiteral("SOCD"));
        const int trigger = intOf(k, "TriggerValue");
        applySocdMode(intOf(k, "ModeType"));
        applySocdQuickTrigger(intOf(k, "RapidTrigger") != 0);
        setSimultaneousTriggerBtnOn(intOf(k, "BottomTogetherTrigger") != 0);
        applySocdActuationHeight(trigger);
        setSocdLevel(travelToLevel(trigger));
        set(item, "tglTextRsocd", actuationLabel(trigger));
        // The value is turned round for the page: a non-zero PriorityTrigger becomes 0, and 0
        // becomes 1.
        const int priority = intOf(k, "PriorityTrigger") != 0 ? 0 : 1;
        // Unlike the RS buttons above, neither branch clears the other flag, so after W and A have
        // both been read both buttons are on.
        if (alias == QLatin1String("W")) {
            setPriorityTrigger1(priority);
            m_socdBtn1On = true;
            emit socdBtn1OnChanged();
        } else if (alias == QLatin1String("A")) {
            setPriorityTrigger2(priority);
            m_socdBtn2On = true;
            emit socdBtn2OnChanged();
        }
        break;
    }
    // A type without a case blanks the centre text, so a caption from an earlier function does not
    // linger there.
    default:
        set(item, "centerText", QString());
        set(item, "state", QStringLiteral("default"));
        break;
    }
}

// Draws a key after a successful write. Here p is the page's entry, which already holds names and
// urls, and k is the KeyInfo that went to the device.
void KBRemapManager::showWrittenFunction(QQuickItem* item, int keyType, const QVariantMap& p, const QVariantMap& k)
{
    item->setProperty("keyInfo", QVariantMap());
    const QVariant alias = item->property("alias");
    switch (keyType) {
    case KeyboardKey:
        set(item, "tglText", alias);
        // Code and type must both agree: a key whose own type is not KeyboardKey is drawn as
        // remapped even if the code numbers are equal.
        if (intOf(p, "code") == item->property("keyCode").toInt() && item->property("type").toInt() == KeyboardKey) {
            set(item, "centerText", item->property("name"));
            set(item, "state", QStringLiteral("default"));
        } else {
            set(item, "centerText", p.value(QStringLiteral("name")).toString());
            set(item, "state", QStringLiteral("remap"));
        }
        break;
    case Multimedia:
    case SystemControl:
    case MouseAction:
        set(item, "tglText", alias);
        set(item, "url", p.value(QStringLiteral("url")).toString());
        set(item, "state", QStringLiteral("multimedia"));
        break;
    case MacroFunction: {
        // currentIndex is the row setKeyInfo used to fetch the macro, so the name shown belongs to
        // the macro just written.
        const MacroKeyName row = m_macroManager && m_macroManager->macroInfoModel()
                                     ? m_macroManager->macroInfoModel()->get(intOf(p, "currentIndex"))
                                     : MacroKeyName();
        set(item, "macroID", QString::number(row.id));
        set(item, "tglText", row.name);
        set(item, "centerText", QStringLiteral("Macro"));
        set(item, "state", QStringLiteral("macro"));
        break;
    }
    case KeyboardFunction:
        set(item, "tglText", alias);
        if (!p.value(QStringLiteral("url")).toString().isEmpty()) {
            set(item, "url", p.value(QStringLiteral("url")).toString());
            set(item, "state", QStringLiteral("multimedia"));
        } else {
            set(item, "centerText", p.value(QStringLiteral("name")).toString());
            set(item, "state", QStringLiteral("remap"));
        }
        break;
    case ModTap: {
        // The page's entry names the halves "click" and "longPress", while the device's map, as
        // showReadFunction reads it, uses "SingleClick" and "LongPress".
        const QVariantMap click = p.value(QStringLiteral("click")).toMap();
        const QVariantMap hold = p.value(QStringLiteral("longPress")).toMap();
        set(item, "clickText", click.value(QStringLiteral("name")).toString());
        set(item, "clickUrl", click.value(QStringLiteral("url")).toString());
        set(item, "longPressText", hold.value(QStringLiteral("name")).toString());
        set(item, "longPressUrl", hold.value(QStringLiteral("url")).toString());
        set(item, "centerText", alias);
        set(item, "keyInfo", k);
        set(item, "bottomText", QStringLiteral("MT"));
        set(item, "state", QStringLiteral("MT"));
        break;
    }
    case Toggle: {
        const QVariantMap click = p.value(QStringLiteral("click")).toMap();
        set(item, "tglText", click.value(QStringLiteral("name")).toString());
        set(item, "tglUrl", click.value(QStringLiteral("url")).toString());
        set(item, "centerText", alias);
        set(item, "keyInfo", k);
        set(item, "bottomText", QStringLiteral("TGL"));
        set(item, "state", QStringLiteral("TGL"));
        break;
    }
    case DynamicKeystroke: {
        QString text;
        // The slots are stored under the text keys "1" to "4", and absent ones are skipped. With
        // A, B and C in slots 1, 2 and 4 the text is "A/B/C".
        for (int i = 1; i <= 4; ++i) {
            const QString slot = QString::number(i);
            if (!p.contains(slot))
                continue;
            if (i != 1)
                text += QLatin1Char('/');
            text += p.value(slot).toMap().value(QStringLiteral("name")).toString();
        }
        set(item, "tglText", text);
        set(item, "centerText", alias);
        set(item, "keyInfo", k);
        set(item, "bottomText", QStringLiteral("DKS"));
        set(item, "state", QStringLiteral("DKS"));
        break;
    }
    case RapidTriggerPair:
    case OpposingDirections: {
        // Only the caption changes here. The page's settings need no update because setKeyInfo
        // built k from them, and the label shows the trigger value that was sent.
        const bool rs = keyType == RapidTriggerPair;
        set(item, "centerText", item->property("name"));
        set(item, "bottomText", rs ? QStringLiteral("RS") : QStringLiteral("SOCD"));
        set(item, "state", rs ? QStringLiteral("RS") : QStringLiteral("SOCD"));
        set(item, "tglTextRsocd", actuationLabel(intOf(k, "TriggerValue")));
        break;
    }
    // Apart from the cleared keyInfo, a type without a case keeps its picture, unlike in
    // showReadFunction.
    default:
        break;
    }
}
