#include "MacroModel.h"

#include "BaseDevice.h"
#include "ListModelLog.h"
#include "PromptManager.h"

#include <QDebug>
#include <QVariantMap>

#include <algorithm>
#include <limits>

namespace {

constexpr int KeyEventBytes = 3;
constexpr int LeadingDelayBytes = 3;
constexpr int PointerMoveBytes = 6;
// The delay the filter puts after the last key of a macro that repeats while its
// key is held, so that the device does not run two plays into each other.
constexpr int ClosingDelayMs = 20;

bool isKeyEvent(int type)
{
    return type == MacroModel::KeyboardKey || type == MacroModel::MouseButton;
}

// Below the lower bound gives the lower bound, else above the upper the upper.
int boundedCoordinate(qint64 value, int low, int high)
{
    return int(value < low ? low : (value > high ? high : value));
}

MacroKeyAction closingDelay()
{
    MacroKeyAction delay;
    delay.type = MacroModel::Delay;
    delay.keyPressed = false;
    delay.delay = ClosingDelayMs;
    delay.changed = true;
    return delay;
}

MacroKeyAction makeAction(int type, const QString& name, int keyCode, bool keyPressed, int delay,
                          int coordinateX, int coordinateY)
{
    MacroKeyAction action;
    action.type = type;
    action.name = name;
    action.keyCode = keyCode;
    action.keyPressed = keyPressed;
    action.delay = delay;
    action.coordinateX = coordinateX;
    action.coordinateY = coordinateY;
    action.changed = true;
    return action;
}

} // namespace

MacroModel::MacroModel(BaseDevice* device, PromptManager* promptManager, QObject* parent)
    : QAbstractListModel(parent)
    , m_device(device)
    , m_promptManager(promptManager)
{
    m_count = m_macroList.size();
    readBufferLimit();
}

MacroModel::~MacroModel() = default;

int MacroModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_macroList.size();
}

QVariant MacroModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    if (row < 0 || row >= m_macroList.size()) {
        ListModelLog::invalidIndex("MacroModel::data", row);
        return {};
    }
    const MacroKeyAction& action = m_macroList.at(row);
    switch (role) {
    case TypeRole: return action.type;
    case NameRole: return action.name;
    case KeyCodeRole: return action.keyCode;
    case KeyPressedRole: return action.keyPressed;
    case DelayRole: return action.delay;
    case CoordinateXRole: return action.coordinateX;
    case CoordinateYRole: return action.coordinateY;
    case ChangedRole: return action.changed;
    default:
        ListModelLog::invalidRole("MacroModel::data", role);
        return {};
    }
}

bool MacroModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int row = index.row();
    if (row < 0 || row >= m_macroList.size()) {
        ListModelLog::invalidIndex("MacroModel::setData", row);
        return false;
    }
    MacroKeyAction& action = m_macroList[row];
    switch (role) {
    case TypeRole: action.type = value.toInt(); break;
    case NameRole: action.name = value.toString(); break;
    case KeyCodeRole: action.keyCode = value.toInt(); break;
    case KeyPressedRole: action.keyPressed = value.toBool(); break;
    case DelayRole: action.delay = value.toInt(); break;
    case CoordinateXRole: action.coordinateX = value.toInt(); break;
    case CoordinateYRole: action.coordinateY = value.toInt(); break;
    case ChangedRole: action.changed = value.toBool(); break;
    default:
        ListModelLog::invalidRole("MacroModel::setData", role);
        return false;
    }
    // A new type changes what the event takes in the buffer; keep the size true so
    // that saving refuses a macro the device cannot hold.
    recomputeBufferSize();
    emit dataChanged(index, index, {role});
    return true;
}

QHash<int, QByteArray> MacroModel::roleNames() const
{
    return {
        {TypeRole, "type"},
        {NameRole, "name"},
        {KeyCodeRole, "keyCode"},
        {KeyPressedRole, "keyPressed"},
        {DelayRole, "delay"},
        {CoordinateXRole, "coordinateX"},
        {CoordinateYRole, "coordinateY"},
        {ChangedRole, "changed"},
    };
}

void MacroModel::modifyAtIndex(int type, const QString& name, int keyCode, bool keyPressed, int delay,
                               int coordinateX, int coordinateY, int index)
{
    if (index < 0 || index >= m_macroList.size()) {
        ListModelLog::invalidIndex("MacroModel::modifyAtIndex", index);
        return;
    }
    const MacroKeyAction edited = makeAction(type, name, keyCode, keyPressed, delay, coordinateX, coordinateY);
    const int partner = getMatchingIndex(index);

    QVector<MacroKeyAction> list = m_macroList;
    int position = index;
    if (partner != -1 && partner != index) {
        if (type == HorizontalWheel || type == VerticalWheel) {
            // A wheel step has no release: the edited key loses its partner.
            list.removeAt(partner);
            if (partner < index)
                position = index - 1;
        } else {
            MacroKeyAction partnerAction = edited;
            partnerAction.keyPressed = !keyPressed;
            list[partner] = partnerAction;
        }
    }
    list[position] = edited;

    // An edit may make the macro longer (a delay that becomes a key); one that no
    // longer fits is refused like a new event, while an edit that does not grow the
    // macro stays possible on a macro that is already too long.
    const int newSize = bufferSizeOf(list);
    if (newSize > m_maxMacroBufLen && newSize > m_usedBufferSize) {
        showBufferFullPrompt();
        return;
    }

    if (list.size() == m_macroList.size()) {
        // The same rows with one or two of them changed: only those are redrawn, so
        // an edit of a long macro does not rebuild the whole grid.
        m_macroList = list;
        recomputeBufferSize();
        updateCount();
        applyUnsaved(true);
        emit dataChanged(this->index(position, 0), this->index(position, 0));
        if (partner != -1 && partner != index)
            emit dataChanged(this->index(partner, 0), this->index(partner, 0));
        return;
    }
    beginResetModel();
    m_macroList = list;
    recomputeBufferSize();
    updateCount();
    applyUnsaved(true);
    endResetModel();
}

bool MacroModel::append(int type, const QString& name, int keyCode, bool keyPressed, int delay,
                        int coordinateX, int coordinateY)
{
    const MacroKeyAction action = makeAction(type, name, keyCode, keyPressed, delay, coordinateX, coordinateY);
    const int newSize = m_usedBufferSize + eventCost(action, m_macroList.size());
    if (newSize > m_maxMacroBufLen) {
        showBufferFullPrompt();
        return false;
    }
    const int row = m_macroList.size();
    beginInsertRows(QModelIndex(), row, row);
    m_macroList.append(action);
    recomputeBufferSize();
    updateCount();
    applyUnsaved(true);
    endInsertRows();
    return true;
}

bool MacroModel::insertAtIndex(int type, const QString& name, int keyCode, bool keyPressed, int delay,
                               int coordinateX, int coordinateY, int index)
{
    if (index < 0 || index > m_macroList.size()) {
        ListModelLog::invalidIndex("MacroModel::insertAtIndex", index);
        return false;
    }
    QVector<MacroKeyAction> list = m_macroList;
    list.insert(index, makeAction(type, name, keyCode, keyPressed, delay, coordinateX, coordinateY));
    // Measured on the list as it would be: an event put in front of a leading delay
    // takes that delay's place as the first event.
    if (bufferSizeOf(list) > m_maxMacroBufLen) {
        showBufferFullPrompt();
        return false;
    }
    beginResetModel();
    m_macroList = list;
    recomputeBufferSize();
    updateCount();
    applyUnsaved(true);
    endResetModel();
    return true;
}

void MacroModel::deleteAtIndex(int index)
{
    if (index < 0 || index >= m_macroList.size()) {
        ListModelLog::invalidIndex("MacroModel::deleteAtIndex", index);
        return;
    }
    beginResetModel();
    const int partner = getMatchingIndex(index);

    // Removes the event at `position` and the delay that leads up to it; answers
    // the position of that delay, or -1.
    auto removeWithLeadingDelay = [this](int position) {
        m_macroList.removeAt(position);
        if (position > 0 && m_macroList.at(position - 1).type == Delay) {
            m_macroList.removeAt(position - 1);
            return position - 1;
        }
        return -1;
    };

    if (!pairedMode()) {
        m_macroList.removeAt(index);
    } else if (partner == -1 || partner == index) {
        removeWithLeadingDelay(index);
    } else {
        const int later = std::max(index, partner);
        const int earlier = std::min(index, partner);
        const int removedDelay = removeWithLeadingDelay(later);
        if (removedDelay != earlier)
            removeWithLeadingDelay(earlier);
    }

    recomputeBufferSize();
    updateCount();
    applyUnsaved(isUnsaved());
    endResetModel();
}

void MacroModel::clearAll()
{
    beginResetModel();
    m_macroList.clear();
    updateCount();
    recomputeBufferSize();
    applyUnsaved(isUnsaved());
    endResetModel();
}

void MacroModel::undo()
{
    beginResetModel();
    if (m_ignored != m_savedIgnored) {
        m_ignored = m_savedIgnored;
        applyUnsaved(isUnsaved());
        emit ignoredChanged();
    }
    if (m_macroPlaybackMode != m_savedMacroPlaybackMode) {
        m_macroPlaybackMode = m_savedMacroPlaybackMode;
        applyUnsaved(isUnsaved());
        emit macroPlaybackModeChanged();
    }
    if (m_timesOfCycle != m_savedTimesOfCycle) {
        m_timesOfCycle = m_savedTimesOfCycle;
        applyUnsaved(isUnsaved());
        emit timesOfCycleChanged();
    }
    m_macroList = m_savedMacroList;
    updateCount();
    recomputeBufferSize();
    applyUnsaved(false);
    endResetModel();
}

bool MacroModel::saveMacroList()
{
    if (!prepareSave())
        return false;
    markSaved();
    return true;
}

bool MacroModel::prepareSave()
{
    if (!m_macroList.isEmpty())
        filterThenUpdateView();
    if (m_usedBufferSize > m_maxMacroBufLen) {
        if (m_promptManager)
            m_promptManager->showPrompt(QStringLiteral("error"),
                                        tr("Recording reaches the maximum length, please delete elements"),
                                        PromptDurationMs);
        return false;
    }
    return true;
}

void MacroModel::markSaved()
{
    beginResetModel();
    for (MacroKeyAction& action : m_macroList)
        action.changed = false;
    applyUnsaved(false);
    endResetModel();
}

void MacroModel::removeLast4Elements()
{
    beginResetModel();
    if (m_macroList.size() <= 4)
        m_macroList.clear();
    else
        m_macroList.resize(m_macroList.size() - 4);
    recomputeBufferSize();
    updateCount();
    endResetModel();
}

void MacroModel::filterThenUpdateView()
{
    beginResetModel();
    filterMacroList();
    updateCount();
    endResetModel();
}

bool MacroModel::pressedAtIndex(int index) const
{
    if (index < 0 || index >= m_macroList.size()) {
        qDebug("[ERROR]MacroModel::pressed(): Invalid index.");
        return false;
    }
    return m_macroList.at(index).keyPressed;
}

void MacroModel::setIgnored(bool ignored)
{
    if (m_ignored == ignored)
        return;
    m_ignored = ignored;
    applyUnsaved(isUnsaved());
    emit ignoredChanged();
}

void MacroModel::setMacroPlaybackMode(int macroPlaybackMode)
{
    if (m_macroPlaybackMode == macroPlaybackMode)
        return;
    m_macroPlaybackMode = macroPlaybackMode;
    applyUnsaved(isUnsaved());
    emit macroPlaybackModeChanged();
}

void MacroModel::setTimesOfCycle(int timesOfCycle)
{
    if (m_timesOfCycle == timesOfCycle)
        return;
    m_timesOfCycle = timesOfCycle;
    applyUnsaved(isUnsaved());
    emit timesOfCycleChanged();
}

MacroKeyAction MacroModel::getMacroListElement(int index) const
{
    if (index < 0 || index >= m_macroList.size()) {
        qDebug("[ERROR]MacroModel::getMacroListElement(): Invalid index.");
        return {};
    }
    return m_macroList.at(index);
}

int MacroModel::getMatchingIndex(int index) const
{
    if (index < 0 || index >= m_macroList.size()) {
        ListModelLog::invalidIndex("MacroModel::getMatchingIndex", index);
        return -1;
    }
    const MacroKeyAction& action = m_macroList.at(index);
    if (action.type == Delay || action.type == PointerMove)
        return index;
    if (action.keyPressed) {
        for (int i = index; i < m_macroList.size(); ++i) {
            if (m_macroList.at(i).name == action.name && !m_macroList.at(i).keyPressed)
                return i;
        }
    } else {
        for (int i = index - 1; i >= 0; --i) {
            if (m_macroList.at(i).name == action.name && m_macroList.at(i).keyPressed)
                return i;
        }
    }
    return index;
}

QVariantList MacroModel::getMacroList() const
{
    QVariantList list;
    for (const MacroKeyAction& action : m_macroList) {
        QVariantMap map;
        switch (action.type) {
        case KeyboardKey:
        case MouseButton:
            map.insert(QStringLiteral("Type"), action.type);
            map.insert(QStringLiteral("KeyCode"), action.keyCode);
            map.insert(QStringLiteral("Action"), action.keyPressed ? 1 : 0);
            break;
        case Delay:
            map.insert(QStringLiteral("Type"), action.type);
            map.insert(QStringLiteral("Delay"), action.delay);
            break;
        case PointerMove:
            map.insert(QStringLiteral("Type"), action.type);
            map.insert(QStringLiteral("X"), action.coordinateX);
            map.insert(QStringLiteral("Y"), action.coordinateY);
            break;
        case HorizontalWheel:
        case VerticalWheel:
            map.insert(QStringLiteral("Type"), action.type);
            map.insert(QStringLiteral("KeyCode"), action.keyCode);
            break;
        default:
            qDebug("MacroModel::getMacroList(): Invalid type.");
            break;
        }
        list.append(map);
    }
    return list;
}

void MacroModel::setMacroList(const QVector<MacroKeyAction>& list)
{
    beginResetModel();
    m_macroList = list;
    updateCount();
    recomputeBufferSize();
    applyUnsaved(false);
    endResetModel();
}

void MacroModel::commitIgnored()
{
    m_savedIgnored = m_ignored;
}

void MacroModel::commitMacroPlaybackMode()
{
    m_savedMacroPlaybackMode = m_macroPlaybackMode;
}

void MacroModel::commitTimesOfCycle()
{
    m_savedTimesOfCycle = m_timesOfCycle;
}

void MacroModel::commitMacroList()
{
    m_savedMacroList = m_macroList;
}

int MacroModel::savedMacroPlaybackMode() const
{
    return m_savedMacroPlaybackMode;
}

int MacroModel::savedTimesOfCycle() const
{
    return m_savedTimesOfCycle;
}

bool MacroModel::ignored() const
{
    return m_ignored;
}

int MacroModel::macroPlaybackMode() const
{
    return m_macroPlaybackMode;
}

int MacroModel::timesOfCycle() const
{
    return m_timesOfCycle;
}

int MacroModel::count() const
{
    return m_count;
}

bool MacroModel::unsaved() const
{
    return m_unsaved;
}

void MacroModel::setUnsaved(bool unsaved)
{
    applyUnsaved(unsaved);
}

int MacroModel::minX() const
{
    return m_minX;
}

void MacroModel::setMinX(int minX)
{
    if (m_minX == minX)
        return;
    m_minX = minX;
    emit minXChanged();
}

int MacroModel::maxX() const
{
    return m_maxX;
}

void MacroModel::setMaxX(int maxX)
{
    if (m_maxX == maxX)
        return;
    m_maxX = maxX;
    emit maxXChanged();
}

int MacroModel::minY() const
{
    return m_minY;
}

void MacroModel::setMinY(int minY)
{
    if (m_minY == minY)
        return;
    m_minY = minY;
    emit minYChanged();
}

int MacroModel::maxY() const
{
    return m_maxY;
}

void MacroModel::setMaxY(int maxY)
{
    if (m_maxY == maxY)
        return;
    m_maxY = maxY;
    emit maxYChanged();
}

int MacroModel::maxDelay() const
{
    return m_maxDelay;
}

void MacroModel::setMaxDelay(int maxDelay)
{
    if (m_maxDelay == maxDelay)
        return;
    m_maxDelay = maxDelay;
    emit maxDelayChanged();
}

int MacroModel::usedBufferSize() const
{
    return m_usedBufferSize;
}

int MacroModel::maxMacroBufLen() const
{
    return m_maxMacroBufLen;
}

int MacroModel::eventCost(const MacroKeyAction& action, int position)
{
    switch (action.type) {
    case KeyboardKey:
    case MouseButton:
        return KeyEventBytes;
    case PointerMove:
        return PointerMoveBytes;
    case Delay:
        // The device stores a delay as part of the event before it; only a delay
        // that opens the macro needs a record of its own.
        return position == 0 ? LeadingDelayBytes : 0;
    default:
        return 0;
    }
}

int MacroModel::bufferSizeOf(const QVector<MacroKeyAction>& list)
{
    int size = EmptyMacroBytes;
    for (int i = 0; i < list.size(); ++i)
        size += eventCost(list.at(i), i);
    return size;
}

bool MacroModel::isUnsaved() const
{
    if (m_ignored != m_savedIgnored || m_macroPlaybackMode != m_savedMacroPlaybackMode
        || m_timesOfCycle != m_savedTimesOfCycle)
        return true;
    return m_macroList != m_savedMacroList;
}

void MacroModel::recomputeBufferSize()
{
    m_usedBufferSize = bufferSizeOf(m_macroList);
}

void MacroModel::readBufferLimit()
{
    if (!m_device) {
        qWarning() << "MacroModel: no device, no macro event fits";
        m_maxMacroBufLen = 0;
        return;
    }
    const ResultMap result = m_device->getSupportParaInfo();
    if (result.value(QStringLiteral("code")).toInt() == 0)
        qDebug() << result.value(QStringLiteral("msg")).toString();
    m_maxMacroBufLen = result.value(QStringLiteral("DataMap")).toMap().value(QStringLiteral("MaxMacroBufLen")).toInt();
}

bool MacroModel::pairedMode() const
{
    // A keyboard always plays presses and releases in pairs; so does a mouse,
    // except in the mode where its key switches playback on and off.
    const int deviceType = m_device ? m_device->getDeviceInfo().value(QStringLiteral("DeviceType")).toInt() : 0;
    return deviceType == 0 || (deviceType == 1 && m_macroPlaybackMode != 2);
}

void MacroModel::filterMacroList()
{
    const bool paired = pairedMode();
    QStringList openPresses;
    int lastKeyPosition = 0;
    bool lastKeyPressed = false;
    bool movedAfterKey = false;

    for (int i = 0; i < m_macroList.size(); ++i) {
        const int type = m_macroList.at(i).type;
        if (type == Delay) {
            qint64 total = m_macroList.at(i).delay;
            while (i + 1 < m_macroList.size() && m_macroList.at(i + 1).type == Delay) {
                total += m_macroList.at(i + 1).delay;
                m_macroList.removeAt(i + 1);
            }
            MacroKeyAction& delay = m_macroList[i];
            // Summed wide: many long delays in a row must not wrap into a negative one.
            delay.delay = int(std::clamp<qint64>(std::min<qint64>(total, m_maxDelay),
                                                 std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        } else if (type == PointerMove) {
            qint64 x = m_macroList.at(i).coordinateX;
            qint64 y = m_macroList.at(i).coordinateY;
            while (i + 1 < m_macroList.size() && m_macroList.at(i + 1).type == PointerMove) {
                x += m_macroList.at(i + 1).coordinateX;
                y += m_macroList.at(i + 1).coordinateY;
                m_macroList.removeAt(i + 1);
            }
            MacroKeyAction& move = m_macroList[i];
            move.coordinateX = boundedCoordinate(x, m_minX, m_maxX);
            move.coordinateY = boundedCoordinate(y, m_minY, m_maxY);
            if (!paired && i > lastKeyPosition)
                movedAfterKey = true;
        } else if (isKeyEvent(type)) {
            const MacroKeyAction action = m_macroList.at(i);
            if (paired) {
                if (action.keyPressed) {
                    openPresses.append(action.name);
                } else {
                    const int open = openPresses.lastIndexOf(action.name);
                    if (open >= 0) {
                        openPresses.removeAt(open);
                    } else {
                        // A release whose press was not recorded (the recording
                        // started with the key held): the device needs the press.
                        MacroKeyAction press = action;
                        press.keyPressed = true;
                        m_macroList.insert(i, press);
                        ++i;
                    }
                }
            } else {
                lastKeyPosition = i;
                lastKeyPressed = action.keyPressed;
                movedAfterKey = false;
            }
        } else if (!paired && (type == HorizontalWheel || type == VerticalWheel) && i > lastKeyPosition) {
            movedAfterKey = true;
        }
    }

    if (!paired && !m_macroList.isEmpty()) {
        const int last = m_macroList.size() - 1;
        if (movedAfterKey) {
            if (lastKeyPosition != last && m_macroList.at(lastKeyPosition + 1).type != Delay)
                m_macroList.insert(lastKeyPosition + 1, closingDelay());
        } else if (!lastKeyPressed) {
            if (m_macroList.at(last).type != Delay)
                m_macroList.append(closingDelay());
        } else if (m_macroList.at(last).type == Delay) {
            m_macroList.removeAt(last);
        }
    }
    recomputeBufferSize();
}

void MacroModel::showBufferFullPrompt()
{
    if (m_promptManager)
        m_promptManager->showPrompt(QStringLiteral("normal"), tr("Recording reaches the maximum length"),
                                    PromptDurationMs);
}

void MacroModel::updateCount()
{
    m_count = m_macroList.size();
    emit countChanged();
}

void MacroModel::applyUnsaved(bool unsaved)
{
    if (m_unsaved == unsaved)
        return;
    m_unsaved = unsaved;
    emit unsavedChanged();
}
