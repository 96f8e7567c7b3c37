// The remap page's editors of the advanced key functions: mod-tap (MT) and
// toggle (TGL) slots with their intervals, and the dynamic keystroke (DKS): up to
// four functions, each pressed and released at chosen points of the travel.

#include "KBRemapManager.h"

#include "KeyInfoMap.h"
#include "MacroManager.h"

namespace {
// Keys of the function maps kept in m_moduleMaps. The mod-tap and toggle maps hold whole function
// entries under "click" and "longPress" and a plain number under "interval".
const QString Click = QStringLiteral("click");
const QString LongPress = QStringLiteral("longPress");
const QString Interval = QStringLiteral("interval");
const QString Name = QStringLiteral("name");
const QString ControlIndex = QStringLiteral("charControlIndex");

// Indexed from 0 while positions count from 1, so position 3 gives "Three" and the flag name
// "positionThreePress". A position outside 1 to 4 would read past the table, so callers check it
// first.
const char* const Positions[] = {"One", "Two", "Three", "Four"};

// The press or release flag of a function at travel position n (1 to 4).
QString flag(int n, bool press)
{
    return QStringLiteral("position") + QLatin1String(Positions[n - 1])
           + (press ? QStringLiteral("Press") : QStringLiteral("Release"));
}

// Reads and writes the eight flags of one function entry.
class Flags
{
public:
    // Holds a reference, so setP and setR change the caller's entry in place. That entry must
    // outlive this object and still has to be put back into its set afterwards.
    explicit Flags(QVariantMap& entry)
        : m_entry(entry)
    {
    }
    // A flag the entry does not hold reads as 0, so a function fresh from the catalogue counts as
    // neither pressed nor released there.
    int p(int n) const { return m_entry.value(flag(n, true)).toInt(); }
    int r(int n) const { return m_entry.value(flag(n, false)).toInt(); }
    void setP(int n, int v) { m_entry.insert(flag(n, true), v); }
    void setR(int n, int v) { m_entry.insert(flag(n, false), v); }

private:
    QVariantMap& m_entry;
};

// The keystroke's functions are kept under the string keys "1" to "4". These number the functions,
// not the travel positions or the round buttons.
QString slotName(int i)
{
    return QString::number(i);
}

QStringList buttonTexts(const QQuickItem* button)
{
    // The list has four texts on return, with an empty string for a free place, so an index found
    // in it is also the number of the text property less one.
    QStringList texts;
    for (int i = 1; i <= 4; ++i)
        texts << button->property(QByteArrayLiteral("text") + QByteArray::number(i)).toString();
    return texts;
}

void setButtonTexts(QQuickItem* button, const QStringList& texts)
{
    // A list shorter than four clears the remaining texts, because value() gives an empty string
    // past the end.
    for (int i = 1; i <= 4; ++i)
        button->setProperty(QByteArrayLiteral("text") + QByteArray::number(i), texts.value(i - 1));
}

QVariantMap slotMap(const KeyCodeInfo& info, int code)
{
    // Builds a slot from a code read off the keyboard, in the form the click handlers store. The
    // url is left empty, so the slot is shown by its name.
    return {{QStringLiteral("code"), code},
            {QStringLiteral("type"), info.type},
            {Name, info.alias},
            {QStringLiteral("url"), QString()}};
}
} // namespace

// ---- mod-tap and toggle

void KBRemapManager::setMtInterval(int value)
{
    // An unchanged value returns before the map is touched. Code that replaces the mod-tap map
    // must therefore put the interval in itself, as resetMt and loadMtFromKeyInfo do.
    if (m_mtInterval == value)
        return;
    m_mtInterval = value;
    emit mtIntervalChanged();
    m_moduleMaps[ModTap].insert(Interval, value);
}

void KBRemapManager::setTglInterval(int value)
{
    if (m_tglInterval == value)
        return;
    m_tglInterval = value;
    emit tglIntervalChanged();
    m_moduleMaps[Toggle].insert(Interval, value);
}

// Puts the carried function into the selected half of the mod-tap and ends the carrying. With
// neither half selected nothing is stored and the function stays carried.
void KBRemapManager::onMtControlClicked()
{
    if (!m_displayed)
        return;
    const QString url = m_charMap.value(QStringLiteral("url")).toString();
    emit characterControlClicked(url.isEmpty() ? m_charMap.value(Name).toString() : url);
    QVariantMap entry = m_moduleMaps.value(ModTap);
    if (m_clickBtnSelected) {
        entry.insert(Click, m_charMap);
        m_moduleMaps[ModTap] = entry;
        setDisplayed(false);
    } else if (m_longPressBtnSelected) {
        entry.insert(LongPress, m_charMap);
        m_moduleMaps[ModTap] = entry;
        setDisplayed(false);
    }
    if (!m_moduleMaps.contains(ModTap))
        m_moduleMaps.insert(ModTap, QVariantMap());
    const QVariantMap stored = m_moduleMaps.value(ModTap);
    // A mod-tap needs both halves, so filling only one leaves the enabled state as it was.
    if (stored.contains(Click) && stored.contains(LongPress) && !m_enabled)
        setEnabled(true);
}

// A toggle has a single slot, so one drop completes it and enables it at once. A later drop
// replaces the function but keeps the interval.
void KBRemapManager::onTglControlClicked()
{
    if (!m_displayed)
        return;
    const QString url = m_charMap.value(QStringLiteral("url")).toString();
    emit characterControlClicked(url.isEmpty() ? m_charMap.value(Name).toString() : url);
    QVariantMap entry = m_moduleMaps.value(Toggle);
    entry.insert(Click, m_charMap);
    m_moduleMaps[Toggle] = entry;
    setDisplayed(false);
    setEnabled(true);
}

void KBRemapManager::resetMt()
{
    setModuleName(QStringLiteral("MT"));
    // The interval is part of the new map because setMtInterval below does nothing when the
    // interval already is 1000.
    m_moduleMaps[ModTap] = QVariantMap{{Interval, 1000}};
    // characterControlClicked carries only a text and not the half it is meant for, so the
    // selection is switched before each emission. The click half comes last and stays selected for
    // the user's next drop.
    setClickBtnSelected(false);
    setLongPressBtnSelected(true);
    emit characterControlClicked(QString());
    setClickBtnSelected(true);
    setLongPressBtnSelected(false);
    emit characterControlClicked(QString());
    setMtInterval(1000);
}

void KBRemapManager::resetTgl()
{
    setModuleName(QStringLiteral("TGL"));
    m_moduleMaps[Toggle] = QVariantMap{{Interval, 1000}};
    emit characterControlClicked(QString());
    setTglInterval(1000);
}

void KBRemapManager::loadMtFromKeyInfo(const QVariantMap& keyInfo)
{
    setModuleName(QStringLiteral("MT"));
    const int interval = keyInfo.value(QStringLiteral("TimeInterval")).toInt();
    const int clickCode = keyInfo.value(QStringLiteral("SingleClick")).toMap().value(QStringLiteral("KeyCode")).toInt();
    const int holdCode = keyInfo.value(QStringLiteral("LongPress")).toMap().value(QStringLiteral("KeyCode")).toInt();
    const KeyCodeInfo click = lookup(clickCode, KeyboardKey);
    const KeyCodeInfo hold = lookup(holdCode, KeyboardKey);
    setMtInterval(interval);
    QVariantMap entry = m_moduleMaps.value(ModTap);
    entry.insert(Click, slotMap(click, clickCode));
    entry.insert(LongPress, slotMap(hold, holdCode));
    // Stored explicitly, since setMtInterval skips the map when the key's interval equals the
    // current one.
    entry.insert(Interval, m_mtInterval);
    m_moduleMaps[ModTap] = entry;
    // Same order rule as in resetMt: select a half, then announce its text. Here the long press
    // half is the one left selected.
    setClickBtnSelected(true);
    emit characterControlClicked(click.alias);
    setClickBtnSelected(false);
    setLongPressBtnSelected(true);
    emit characterControlClicked(hold.alias);
}

void KBRemapManager::loadTglFromKeyInfo(const QVariantMap& keyInfo)
{
    setModuleName(QStringLiteral("TGL"));
    const int interval = keyInfo.value(QStringLiteral("TimeInterval")).toInt();
    const int code = keyInfo.value(QStringLiteral("SingleClick")).toMap().value(QStringLiteral("KeyCode")).toInt();
    const KeyCodeInfo click = lookup(code, KeyboardKey);
    setTglInterval(interval);
    // Taken after setTglInterval, which may itself have written to the stored map. A copy taken
    // earlier would put back the older contents.
    QVariantMap entry = m_moduleMaps.value(Toggle);
    entry.insert(Click, slotMap(click, code));
    entry.insert(Interval, m_tglInterval);
    m_moduleMaps[Toggle] = entry;
    emit characterControlClicked(click.alias);
}

// ---- dynamic keystroke

void KBRemapManager::setRoundBtnActivated(int position, bool value)
{
    switch (position) {
    case 1:
        setRoundBtn1Activated(value);
        break;
    case 2:
        setRoundBtn2Activated(value);
        break;
    case 3:
        setRoundBtn3Activated(value);
        break;
    case 4:
        setRoundBtn4Activated(value);
        break;
    default:
        break;
    }
}

// Marks or unmarks the function's control in the character panel and keeps the count in step. An
// entry without a control index changes neither. With an index the count moves even if the control
// is gone, so each selection needs exactly one deselection.
void KBRemapManager::selectCharacterControl(const QVariantMap& entry, bool selected)
{
    if (!entry.contains(ControlIndex))
        return;
    const int index = entry.value(ControlIndex).toInt();
    if (index >= 0 && index < m_characterControls.size() && m_characterControls.at(index))
        m_characterControls.at(index)->setProperty("selected", selected);
    setCount(m_count + (selected ? 1 : -1));
}

void KBRemapManager::onRoundBtnClicked(QQuickItem* item)
{
    if (!m_displayed || !item)
        return;
    // The carrying ends before the drop is tried, so a refused function is let go as well.
    setDisplayed(false);
    const int pos = item->property("position").toInt();
    if (dropCharacter(item))
        setRoundBtnActivated(pos, true);
    if (!m_moduleMaps.contains(DynamicKeystroke))
        m_moduleMaps.insert(DynamicKeystroke, QVariantMap());
    setEnabled(!m_moduleMaps.value(DynamicKeystroke).isEmpty());
}

// Adds the carried function to a round button: a press at the button's position and a release at
// its slider's position. Returns false, with nothing changed, when the button already shows that
// name, its position is invalid, or four other functions are in use.
bool KBRemapManager::dropCharacter(QQuickItem* button)
{
    const QString name = m_charMap.value(Name).toString();
    QStringList texts = buttonTexts(button);
    if (texts.contains(name))
        return false;
    const int pos = button->property("position").toInt();
    if (pos < 1 || pos > 4)
        return false;
    const int rel = m_releasePosition[pos - 1];
    QVariantMap set = m_moduleMaps.value(DynamicKeystroke);
    QString target;
    QString lowestAbsent;
    int present = 0;
    // A function already used on another button keeps its one entry and gains a press there.
    // Otherwise it takes the lowest free number: with "1" and "3" taken, it becomes "2".
    for (int i = 1; i <= 4; ++i) {
        if (set.contains(slotName(i))) {
            ++present;
            if (set.value(slotName(i)).toMap().value(Name).toString() == name)
                target = slotName(i);
        } else if (lowestAbsent.isEmpty()) {
            lowestAbsent = slotName(i);
        }
    }
    if (target.isEmpty()) {
        if (present == 4)
            return false;
        set.insert(lowestAbsent, m_charMap);
        selectCharacterControl(m_charMap, true);
        target = lowestAbsent;
    }
    QVariantMap entry = set.value(target).toMap();
    Flags f(entry);
    // Button 2 with its slider at 3 gives press 2 and release 3. With the slider at 2, the release
    // just cleared is set again, giving press and release at 2.
    f.setP(pos, 1);
    f.setR(pos, 0);
    if (rel == 1)
        f.setR(1, 1);
    else if (!(pos < rel && f.p(rel) == 1 && f.r(rel) == 0))
        f.setR(rel, 1);
    set.insert(target, entry);
    m_moduleMaps[DynamicKeystroke] = set;
    const int free = texts.indexOf(QString());
    if (free >= 0) {
        texts[free] = name;
        setButtonTexts(button, texts);
    }
    return true;
}

void KBRemapManager::dragSlider(QQuickItem* item, int releasePosition)
{
    if (!item)
        return;
    const QStringList texts = buttonTexts(item);
    const int pos = item->property("position").toInt();
    if (pos < 1 || pos > 4 || releasePosition < 1 || releasePosition > 4)
        return;
    const int old = m_releasePosition[pos - 1];
    QVariantMap set = m_moduleMaps.value(DynamicKeystroke);
    // The slider belongs to the button, so the release of every function shown on it moves along.
    // Functions are matched by name, and those on other buttons are left alone.
    for (int i = 1; i <= 4; ++i) {
        if (!set.contains(slotName(i)))
            continue;
        QVariantMap entry = set.value(slotName(i)).toMap();
        const QString name = entry.value(Name).toString();
        if (name.isEmpty() || !texts.contains(name))
            continue;
        Flags f(entry);
        // The old release is cleared unless it also ends a press made at that same later position.
        // Example: button 1 dragged from 2 to 4, with no press at 2 or 4, clears release 2 and
        // sets release 4.
        if (old == 1)
            f.setR(1, 0);
        else if (!(f.p(old) == 1 && f.r(old) == 1 && pos < old))
            f.setR(old, 0);
        if (releasePosition == 1)
            f.setR(1, 1);
        else if (!(pos < releasePosition && f.p(releasePosition) == 1 && f.r(releasePosition) == 0))
            f.setR(releasePosition, 1);
        set.insert(slotName(i), entry);
    }
    m_moduleMaps[DynamicKeystroke] = set;
    m_releasePosition[pos - 1] = releasePosition;
}

// Takes the function in text place `index` (0 to 3) off one button. Its presses on other buttons
// stay, so the release flags are reworked to fit the presses that remain.
void KBRemapManager::removeCharacter(QQuickItem* item, int index)
{
    if (!item || index < 0 || index > 3)
        return;
    QStringList texts = buttonTexts(item);
    const QString name = texts.value(index);
    const int pos = item->property("position").toInt();
    if (pos < 1 || pos > 4)
        return;
    QVariantMap set = m_moduleMaps.value(DynamicKeystroke);
    for (int i = 1; i <= 4; ++i) {
        if (!set.contains(slotName(i)) || set.value(slotName(i)).toMap().value(Name).toString() != name)
            continue;
        QVariantMap entry = set.value(slotName(i)).toMap();
        Flags f(entry);
        f.setP(pos, 0);
        // That was the last press, so the whole function goes. Its control is deselected from the
        // entry, which holds the control's index.
        if (f.p(1) == 0 && f.p(2) == 0 && f.p(3) == 0 && f.p(4) == 0) {
            selectCharacterControl(entry, false);
            set.remove(slotName(i));
            break;
        }
        // Two things are settled for each position: the release that ended the removed press is
        // cleared, and an earlier press that the removed one used to end gets a release flag of
        // its own.
        switch (pos) {
        case 1:
            f.setR(1, 0);
            // Looks for the first release after position 1 with no new press before or at it, as
            // only that one ended the removed press.
            if (f.p(2) == 0 && f.r(2) == 1)
                f.setR(2, 0);
            else if (f.p(2) == 0 && f.p(3) == 0 && f.r(3) == 1)
                f.setR(3, 0);
            else if (f.p(2) == 0 && f.p(3) == 0 && f.p(4) == 0 && f.r(4) == 1)
                f.setR(4, 0);
            break;
        case 2:
            // Release 2 is cleared only if no press from position 1 is still open, as otherwise it
            // ends that press.
            if (f.r(2) == 1 && (f.p(1) == 0 || f.r(1) == 1))
                f.setR(2, 0);
            if (f.p(3) == 0) {
                if (f.r(3) == 1)
                    f.setR(3, 0);
                else if (f.p(4) == 0 && f.r(4) == 1)
                    f.setR(4, 0);
            }
            // Example: presses 1 and 2 with release 3. Removing press 2 clears release 3 and sets
            // release 2, so press 1 still ends at 2.
            if (f.p(1) == 1 && f.r(1) == 0)
                f.setR(2, 1);
            break;
        case 3:
            // Release 3 belonged to the removed press if every earlier press had been released
            // before it, or if there was none.
            if (f.r(3) == 1
                && ((f.p(2) == 1 && f.r(2) == 1) || (f.p(1) == 1 && (f.r(1) == 1 || f.r(2) == 1))
                    || (f.p(1) == 0 && f.p(2) == 0)))
                f.setR(3, 0);
            if (f.p(4) == 0 && f.r(4) == 1)
                f.setR(4, 0);
            if (f.p(2) == 1 && f.r(2) == 0)
                f.setR(3, 1);
            break;
        default:
            // No test for a function without earlier presses is needed here, as such a function
            // was removed above.
            if (f.r(4) == 1
                && ((f.p(3) == 1 && f.r(3) == 1) || (f.p(2) == 1 && (f.r(2) == 1 || f.r(3) == 1))
                    || (f.p(1) == 1 && (f.r(1) == 1 || f.r(2) == 1 || f.r(3) == 1))))
                f.setR(4, 0);
            if (f.p(3) == 1 && f.r(3) == 0)
                f.setR(4, 1);
            break;
        }
        set.insert(slotName(i), entry);
        break;
    }
    m_moduleMaps[DynamicKeystroke] = set;
    setEnabled(!set.isEmpty());
    // The remaining texts move up and the list stays four long, with the free places at the end.
    texts.removeAt(index);
    texts.append(QString());
    setButtonTexts(item, texts);
    // An empty button starts over with its release at its own position.
    if (texts.join(QString()).isEmpty()) {
        setRoundBtnActivated(pos, false);
        m_releasePosition[pos - 1] = pos;
    }
}

void KBRemapManager::resetDks()
{
    QVariantMap set = m_moduleMaps.value(DynamicKeystroke);
    for (int i = 1; i <= 4; ++i) {
        if (!set.contains(slotName(i)))
            continue;
        // Must come before the removal, since the entry names the control to deselect and lowers
        // the count.
        selectCharacterControl(set.value(slotName(i)).toMap(), false);
        set.remove(slotName(i));
    }
    for (int i = 0; i < 4; ++i)
        m_releasePosition[i] = i + 1;
    for (int pos = 1; pos <= 4; ++pos)
        setRoundBtnActivated(pos, false);
    m_moduleMaps[DynamicKeystroke] = set;
}

void KBRemapManager::loadDksFromKeyInfo(const QVariantMap& keyInfo)
{
    setModuleName(QStringLiteral("DKS"));
    resetDks();
    // -1 marks a button without a known release point. Such a button gets no resetSlider below.
    int rel[4] = {-1, -1, -1, -1};
    QStringList texts[4];
    for (QStringList& t : texts)
        t = QStringList{QString(), QString(), QString(), QString()};
    auto place = [&texts](int button, const QString& alias) {
        const int free = texts[button - 1].indexOf(QString());
        if (free >= 0)
            texts[button - 1][free] = alias;
    };
    QVariantMap set = m_moduleMaps.value(DynamicKeystroke);
    int n = 0;
    for (const QVariant& value : keyInfo.value(QStringLiteral("KeyList")).toList()) {
        // Empty places are counted too, so functions keep the keyboard's numbering: a list of A,
        // nothing, B fills "1" and "3". Items after the fourth are ignored.
        ++n;
        const QVariantMap item = value.toMap();
        const int code = item.value(QStringLiteral("KeyCode")).toInt();
        if (code == 0 || n > 4)
            continue;
        const KeyCodeInfo c = lookup(code, KeyboardKey);
        QVariantMap entry{{QStringLiteral("code"), code}, {QStringLiteral("type"), 1}, {Name, c.alias}};
        for (int k = 1; k <= 4; ++k) {
            for (bool press : {true, false}) {
                QString device = flag(k, press);
                // The keyboard's record uses the same flag names with a capital first letter, such
                // as "PositionOnePress".
                device[0] = device.at(0).toUpper();
                entry.insert(flag(k, press), item.value(device).toInt());
            }
        }
        // Only controls that exist at this moment can be matched. Without a match the entry has no
        // control index, and deselecting it later leaves the count alone.
        for (int i = 0; i < m_characterControls.size(); ++i) {
            QQuickItem* control = m_characterControls.at(i);
            if (control && control->property("keywords").toString() == c.keywords) {
                entry.insert(ControlIndex, control->property("index").toInt());
                control->setProperty("selected", true);
                setCount(m_count + 1);
                break;
            }
        }
        set.insert(slotName(n), entry);
        Flags f(entry);
        for (int k = 1; k <= 3; ++k) {
            if (f.p(k) != 1)
                continue;
            setRoundBtnActivated(k, true);
            place(k, c.alias);
            if (f.r(k) == 1) {
                rel[k - 1] = k;
            } else {
                // Without a release at its own position, a press ends at the next position holding
                // either flag, since a new press ends it too. Presses 1 and 3 with release 4 give
                // button 1 the point 3 and button 3 the point 4.
                for (int j = k + 1; j <= 4; ++j) {
                    if (f.p(j) == 1 || f.r(j) == 1) {
                        rel[k - 1] = j;
                        break;
                    }
                }
            }
        }
        // No position follows the fourth, so a press there can only end there.
        if (f.p(4) == 1) {
            setRoundBtn4Activated(true);
            place(4, c.alias);
            rel[3] = 4;
        }
    }
    for (int N = 1; N <= 4; ++N) {
        if (rel[N - 1] != -1) {
            const QStringList& t = texts[N - 1];
            emit resetSlider(N, rel[N - 1], t.at(0), t.at(1), t.at(2), t.at(3));
        }
    }
    m_moduleMaps[DynamicKeystroke] = set;
    setEnabled(!set.isEmpty());
}
