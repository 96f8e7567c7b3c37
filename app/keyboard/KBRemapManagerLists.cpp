// The lists the keyboard holds on the remap page: its configurations (profile
// switches on keys), its macros (macro keys and their names) and its knob.

#include "KBRemapManager.h"

#include "BaseDevice.h"
#include "KBServiceManager.h"
#include "KeyInfoMap.h"
#include "MacroManager.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QHash>

namespace {

// Trims the text, drops a 0x or 0X prefix and reads the rest as hexadecimal, so "0x57" and "57"
// both give 87. Text that does not parse gives 0, the same value as a written zero.
int hexCode(const QString& text)
{
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits = digits.mid(2);
    bool ok = false;
    const int code = digits.toInt(&ok, 16);
    return ok ? code : 0;
}

// The order is shared with the setter table in onKeyRollerInfoList() and with the slots of
// m_rollerText: position 3 is "BackRoller", setBackRollerText() and m_rollerText[3]. Position 4,
// the click, is tested for by number, so a new name cannot simply be put in front of it.
const char* const RollerNames[] = {"LeftRoller", "RightRoller", "ForwardRoller", "BackRoller", "ClickRoller"};
} // namespace

// Turns the DataList entries into a name list whose positions are the configuration IDs, then
// moves on to the knob. It serves both a fresh reply and the replay from
// retranslateProfileNames().
void KBRemapManager::onConfigInfoList(QVariantMap retMap)
{
    // A failed read is no empty list: the names shown stay and the chain goes on.
    if (retMap.value(QStringLiteral("code")).toInt() == 0) {
        prompt(QStringLiteral("error"), tr("Failed to get configuration information"));
    } else {
        // The whole reply is kept so that the names can be translated again later without asking
        // the keyboard. Only a successful read gets here, so a failed one never replaces the last
        // good reply.
        m_configInfo = retMap;
        QStringList names;
        // The ID that belongs to the next free position of the list.
        int next = 0;
        for (const QVariant& value : retMap.value(QStringLiteral("DataList")).toList()) {
            const QVariantMap entry = value.toMap();
            const int id = entry.value(QStringLiteral("ID")).toInt();
            // IDs may have gaps, and blanks fill them so that position and ID stay equal: IDs 0
            // and 2 give a name, a blank and a name. This relies on the entries coming in
            // ascending ID order.
            while (next < id) {
                names.append(QString());
                ++next;
            }
            // The stored name itself is the lookup text for the translation; a name without one
            // comes back unchanged, so names typed by the user pass through.
            names.append(QCoreApplication::translate(
                TrContext, entry.value(QStringLiteral("Name")).toString().toUtf8().constData()));
            next = id + 1;
        }
        // The list has at least four positions even for an empty reply. With IDs 0 and 2 it holds
        // three after the loop, and one more blank is added here.
        while (names.size() < 4)
            names.append(QString());
        setProfileNameList(names);
    }
    // Outside the branches above on purpose: the knob is loaded after a failed configuration read
    // too, and again whenever the names are retranslated.
    if (hasKnob()) {
        emit emitGetKeyRollerInfoList();
        loadRollerTable(QStringLiteral("roller"));
        loadRollerTable(QStringLiteral("clicked"));
    }
}

void KBRemapManager::retranslateProfileNames()
{
    // Empty until the first successful read, and then there is nothing to translate. The kept
    // reply has a non-zero code, so the replay takes the success branch again.
    if (!m_configInfo.isEmpty())
        onConfigInfoList(m_configInfo);
}

// A click on a profile control has two outcomes. With a key selected, the control's function is
// bound to that key at once; with none, the function is picked up and shown at the pointer.
void KBRemapManager::onProfileControlClicked(QQuickItem* item)
{
    if (!item)
        return;
    if (!m_currentKeyItem) {
        pickUpProfileFunction(item);
        return;
    }
    // The entry goes into the slot of its function and m_type names that slot; both must be in
    // place before setKeyInfo(), which is handed neither as an argument.
    m_moduleMaps[KeyboardFunction] = QVariantMap{{QStringLiteral("type"), item->property("type").toInt()},
                                                 {QStringLiteral("code"), item->property("code").toInt()},
                                                 {QStringLiteral("profileIndex"), item->property("profileIndex").toInt()},
                                                 {QStringLiteral("url"), item->property("url").toString()}};
    m_type = KeyboardFunction;
    setKeyInfo();
}

// Loads a profile function onto the pointer: m_charMap keeps what is being carried, while the
// display properties show its image where the mouse is. No key is written here.
void KBRemapManager::pickUpProfileFunction(QQuickItem* control)
{
    const int code = control->property("code").toInt();
    m_charMap = QVariantMap{{QStringLiteral("code"), code}, {QStringLiteral("type"), control->property("type").toInt()}};
    // Only the profile switch has a target profile; for other codes the map has no profileIndex
    // entry at all.
    if (code == ProfileSwitchCode)
        m_charMap.insert(QStringLiteral("profileIndex"), control->property("profileIndex").toInt());
    m_charMap.insert(QStringLiteral("url"), control->property("url").toString());
    setDisplayed(true);
    setDisplayImage(control->property("url").toString());
    // QCursor::pos() is in global screen coordinates, so x and y are set as screen positions, not
    // as positions inside the window.
    const QPoint pointer = QCursor::pos();
    setX(pointer.x());
    setY(pointer.y());
    prompt(QStringLiteral("tip"), tr("Right-click to deselect"));
}

// Puts the macro names on the keys that run macros and passes the list to the macro manager. Both
// the failed and the successful path end by requesting the configurations, exactly once, which is
// what keeps the loading chain going.
void KBRemapManager::onMacroInfoList(QVariantMap retMap)
{
    // A failed read is no empty list: the macro captions stay and the chain goes on.
    if (retMap.value(QStringLiteral("code")).toInt() == 0) {
        prompt(QStringLiteral("error"), tr("Failed to get macro information"));
        emit emitGetConfigInfoList();
        return;
    }
    const QVariantList list = retMap.value(QStringLiteral("DataList")).toList();
    // Names by macro ID, so that each key is matched with one lookup. If an ID comes twice, the
    // later entry wins.
    QHash<int, QString> names;
    for (const QVariant& value : list) {
        const QVariantMap entry = value.toMap();
        names.insert(entry.value(QStringLiteral("ID")).toInt(), entry.value(QStringLiteral("Name")).toString());
    }
    if (m_keyboardView) {
        // The list holds guarded pointers that turn null when an item is destroyed, hence the test
        // before each use. A macro key whose ID is not in the reply gets an empty caption.
        for (const QPointer<QQuickItem>& item : m_keyboardView->keyItems()) {
            if (item && item->property("state").toString() == QLatin1String("macro"))
                item->setProperty("tglText", names.value(item->property("macroID").toInt()));
        }
    }
    if (m_macroManager)
        m_macroManager->setMacroInfoList(list);
    emit emitGetConfigInfoList();
}

// Unlike a profile control, a macro control has no pick-up branch: setKeyInfo() is called whether
// or not a key is selected. The entry carries the macro's index in the list, not the macroID by
// which keys are matched elsewhere.
void KBRemapManager::onMacroControlClicked(QQuickItem* item)
{
    if (!item)
        return;
    m_moduleMaps[MacroFunction] = QVariantMap{{QStringLiteral("type"), item->property("type").toInt()},
                                              {QStringLiteral("currentIndex"), item->property("macroIndex").toInt()}};
    m_type = MacroFunction;
    setKeyInfo();
}

// Changes captions only. Keys refer to a macro by its ID, so a new name needs no write to the
// keyboard, and several keys with the same macro are all renamed.
void KBRemapManager::onMacroNameChanged(int id, QString name)
{
    if (!m_keyboardView)
        return;
    for (const QPointer<QQuickItem>& item : m_keyboardView->keyItems()) {
        if (item && item->property("state").toString() == QLatin1String("macro")
            && item->property("macroID").toInt() == id)
            item->setProperty("tglText", name);
    }
}

// Binds the macro again on each key that uses it. setKeyInfo() takes no key as argument, so
// m_currentKeyItem is pointed at one key after another and the user's selection is put back at the
// end.
void KBRemapManager::onMacroChanged(int index, int id)
{
    const QPointer<QQuickItem> remembered = m_currentKeyItem;
    if (m_keyboardView) {
        for (const QPointer<QQuickItem>& item : m_keyboardView->keyItems()) {
            if (!item || item->property("state").toString() != QLatin1String("macro")
                || item->property("macroID").toInt() != id)
                continue;
            m_currentKeyItem = item;
            m_moduleMaps[MacroFunction]
                = QVariantMap{{QStringLiteral("type"), int(MacroFunction)}, {QStringLiteral("currentIndex"), index}};
            m_type = MacroFunction;
            // Set again before each setKeyInfo() call, not once ahead of the loop, so every key is
            // written with the mark in place.
            m_macroRebind = true;
            setKeyInfo();
        }
    }
    // The remembered selection is a guarded pointer too: if that item was destroyed meanwhile, the
    // selection becomes null and does not dangle.
    m_currentKeyItem = remembered;
}

// Fills the knob's five captions from the keyboard's records. The record's name picks the setter,
// its KeyType picks how the caption is made, and a combination without a caption leaves the text
// shown as it was.
void KBRemapManager::onKeyRollerInfoList(QVariantMap retMap)
{
    if (retMap.value(QStringLiteral("code")).toInt() == 0) {
        prompt(QStringLiteral("error"), tr("Failed to get Rollerkey information"));
        return;
    }
    using Setter = void (KBRemapManager::*)(const QString&);
    // Must stay in the order of RollerNames, as one index serves both tables.
    static const Setter setters[] = {&KBRemapManager::setLeftRollerText, &KBRemapManager::setRightRollerText,
                                     &KBRemapManager::setForwordRollerText, &KBRemapManager::setBackRollerText,
                                     &KBRemapManager::setClickRollerText};
    for (const QVariant& value : retMap.value(QStringLiteral("DataList")).toList()) {
        const QVariantMap entry = value.toMap();
        if (!entry.value(QStringLiteral("keyRollerType")).toBool())
            continue;
        const int keyType = entry.value(QStringLiteral("KeyType")).toInt();
        const QVariantMap info = entry.value(QStringLiteral("KeyInfo")).toMap();
        const QString keyName = entry.value(QStringLiteral("KeyName")).toString();
        int action = -1;
        // The bound is the length of both tables; a longer table needs it raised.
        for (int i = 0; i < 5; ++i) {
            if (keyName == QLatin1String(RollerNames[i]))
                action = i;
        }
        // An unknown name leaves -1, which must not reach the setter table as an index.
        if (action < 0)
            continue;
        const bool click = action == 4;
        // The setter is taken out of the table once: called in place, the
        // indexed pointer to a member trips the sanitizer's bounds check with an
        // index the code never holds.
        const Setter setRollerText = setters[action];
        const int code = info.value(QStringLiteral("KeyCode")).toInt();
        switch (keyType) {
        case Multimedia:
            (this->*setRollerText)(lookup(code, Multimedia).name);
            break;
        case SystemControl:
            if (click)
                setClickRollerText(lookup(code, SystemControl).name);
            break;
        // The mouse key's name is the starting caption, and a turn of the wheel replaces it. The
        // vertical value is tested first, so it wins if both are set: vertical 0 with horizontal
        // 253 reads "Scroll Left". An empty MouseKeyList is looked up as code 0.
        case MouseAction: {
            QString caption = lookup(info.value(QStringLiteral("MouseKeyList")).toList().value(0).toInt(), MouseAction).name;
            if (click) {
                setClickRollerText(caption);
                break;
            }
            const int vertical = info.value(QStringLiteral("VerticalRoller")).toInt();
            const int horizontal = info.value(QStringLiteral("HorizontalRoller")).toInt();
            if (vertical == 3)
                caption = QStringLiteral("Scroll Up");
            else if (vertical == 253)
                caption = QStringLiteral("Scroll Down");
            else if (horizontal == 3)
                caption = QStringLiteral("Scroll Right");
            else if (horizontal == 253)
                caption = QStringLiteral("Scroll Left");
            (this->*setRollerText)(caption);
            break;
        }
        case MouseClickSeries:
            qDebug() << "skeyType" << info.value(QStringLiteral("SKeyType")).toInt() << "ClickCount"
                     << info.value(QStringLiteral("ClickCount")).toInt();
            // The caption depends on SKeyType 1, the value setRollerKeyInfo() writes for a double
            // click; ClickCount is only logged.
            if (click && info.value(QStringLiteral("SKeyType")).toInt() == 1)
                setClickRollerText(QStringLiteral("Double Click"));
            break;
        case KeyboardFunction:
            if (!click)
                (this->*setRollerText)(lookup(code, KeyboardFunction).name);
            break;
        case Shortcut:
            if (!click) {
                // A step other than 3 or 253 clears the caption.
                const int step = info.value(QStringLiteral("sKeyCode")).toInt();
                (this->*setRollerText)(step == 3 ? QStringLiteral("Zoom In")
                                                   : step == 253 ? QStringLiteral("Zoom out") : QString());
            }
            break;
        default:
            break;
        }
    }
}

// Assigns the function in row index of the table to one knob action. The row gives type and code,
// the type shapes the record for the device, and the caption changes only after the device took
// it. rollerType counts from 1: 1 to 4 are the rotations in setter order, 5 is the click.
bool KBRemapManager::setRollerKeyInfo(int index, int rollerType)
{
    const QVariantList function = rollerFunctionAt(index, rollerType);
    // A usable row is exactly a type and a code. Anything else ends here, before the device is
    // touched and without a message.
    if (function.size() != 2)
        return false;
    // The two columns use different bases: the type is decimal text, the code hexadecimal.
    const int type = function.at(0).toString().toInt();
    const int code = hexCode(function.at(1).toString());
    const QString name = lookup(code, type).name;
    qDebug() << "keycode" << code;
    qDebug() << "funcType" << type;
    qDebug() << "rollerType" << rollerType;
    QVariantMap record{{QStringLiteral("KeyType"), type}, {QStringLiteral("KeyCode"), code},
                       {QStringLiteral("RollerType"), rollerType}};
    // KeyInfo differs by type. A type without a case here is still sent, just with no KeyInfo in
    // the record.
    switch (type) {
    case Multimedia:
    case SystemControl:
    case KeyboardFunction:
        record.insert(QStringLiteral("KeyInfo"), QVariantMap{{QStringLiteral("KeyCode"), code}});
        break;
    case MouseAction: {
        int vertical = 0;
        int horizontal = 0;
        // The table row sets the scroll direction: 2 up, 3 down, 4 left, 5 right, with the same
        // values onKeyRollerInfoList() reads back. Row 4 gives horizontal 253, which is read as
        // "Scroll Left". For the click both stay 0.
        if (rollerType >= 1 && rollerType <= 4) {
            if (index == 2)
                vertical = 3;
            else if (index == 3)
                vertical = 253;
            else if (index == 4)
                horizontal = 253;
            else if (index == 5)
                horizontal = 3;
        }
        record.insert(QStringLiteral("KeyInfo"),
                      QVariantMap{{QStringLiteral("MouseKeyList"), QVariantList{code}}, {QStringLiteral("X"), 0},
                                  {QStringLiteral("Y"), 0}, {QStringLiteral("VerticalRoller"), vertical},
                                  {QStringLiteral("HorizontalRoller"), horizontal}});
        break;
    }
    case MouseClickSeries:
        record.insert(QStringLiteral("KeyInfo"),
                      QVariantMap{{QStringLiteral("MouseKeyList"), QVariantList{code}}, {QStringLiteral("SKeyType"), 1},
                                  {QStringLiteral("ClickCount"), 2}, {QStringLiteral("PressTime"), 32},
                                  {QStringLiteral("RelaseTime"), 32}});
        break;
    case Shortcut: {
        QVariantMap info{{QStringLiteral("X"), 0}, {QStringLiteral("Y"), 0}, {QStringLiteral("mouse_key"), 0}};
        // The code only selects the direction here and is not part of KeyInfo. Any other code
        // leaves verRoller out.
        if (code == 0x57)
            info.insert(QStringLiteral("verRoller"), 3);
        else if (code == 0x2D)
            info.insert(QStringLiteral("verRoller"), 253);
        record.insert(QStringLiteral("KeyInfo"), info);
        break;
    }
    default:
        break;
    }
    // No device counts as a failed write. Returning before the captions are touched keeps the page
    // showing what the knob still does.
    if (!m_device || !m_device->setRollerKey(record)) {
        prompt(QStringLiteral("error"), tr("Failed to set Roller key"));
        return false;
    }
    using Setter = void (KBRemapManager::*)(const QString&);
    static const Setter setters[] = {&KBRemapManager::setLeftRollerText, &KBRemapManager::setRightRollerText,
                                     &KBRemapManager::setForwordRollerText, &KBRemapManager::setBackRollerText};
    const bool click = rollerType == 5;
    // Guards the table access below: the index rollerType - 1 is 0 to 3 only for rotations. For
    // other values the pointer is null, so it may be called only where rotation is true.
    const bool rotation = rollerType >= 1 && rollerType <= 4;
    // Taken out of the table once, as in the read above: called in place, the
    // indexed pointer to a member trips the sanitizer's bounds check.
    const Setter setRotationText = rotation ? setters[rollerType - 1] : nullptr;
    switch (type) {
    case Multimedia:
    case KeyboardFunction:
        if (click)
            setClickRollerText(name);
        else if (rotation)
            (this->*setRotationText)(name);
        break;
    case SystemControl:
        if (click)
            setClickRollerText(name);
        break;
    case MouseAction:
        if (click) {
            setClickRollerText(name);
        } else if (rotation) {
            // In the row order used for the record above, shifted by 2: row 4 takes scrolls[2],
            // "Scroll Left". Rows outside 2 to 5 do not scroll and clear the caption.
            static const char* const scrolls[] = {"Scroll Up", "Scroll Down", "Scroll Left", "Scroll Right"};
            (this->*setRotationText)(index >= 2 && index <= 5 ? QString::fromLatin1(scrolls[index - 2])
                                                                       : QString());
        }
        break;
    case MouseClickSeries:
        if (click)
            setClickRollerText(QStringLiteral("Double Click"));
        break;
    case Shortcut:
        if (rotation && (code == 0x57 || code == 0x2D))
            (this->*setRotationText)(code == 0x57 ? QStringLiteral("Zoom In") : QStringLiteral("Zoom out"));
        break;
    default:
        break;
    }
    return true;
}
