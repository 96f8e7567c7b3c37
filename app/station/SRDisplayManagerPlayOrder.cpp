// The play order, the shown marks and the display times of the station's screen.

#include "SRDisplayManager.h"

#include "BaseDevice.h"
#include "CustomDisplayTextModel.h"
#include "PicModel.h"

#include <QDebug>
#include <QSet>

namespace {

// Key of a list entry's slot id as m_playOrderList holds it. The station's maps spell it "ImgID"
// with a capital I, and QVariantMap keys are case sensitive, so the two must not be mixed.
const QString ImgId = QStringLiteral("imgID");

// Builds one element of m_playOrderList. Its "path" is the picture shown for the slot, and the
// home page gets its path later, in onGetPlayOrderList.
QVariantMap orderEntry(int id, const QString& name, const QString& path)
{
    return {{ImgId, id}, {QStringLiteral("name"), name}, {QStringLiteral("path"), path}};
}

} // namespace

// Finds the custom display row that holds a slot id by scanning the model. Row and id differ as
// soon as a slot is free: with slots 0, 2 and 5 in use, id 5 is in row 2.
int SRDisplayManager::rowOfItem(int itemId) const
{
    for (int row = 0; row < m_customDisplayTextModel->rowCount(); ++row) {
        if (m_customDisplayTextModel->get(row).value(QStringLiteral("id")).toInt() == itemId)
            return row;
    }
    return -1;
}

// Takes the station's order, completes it with names and paths from m_picModel, and sets the shown
// marks to match. The picture model must be filled first, because an id it does not hold is
// dropped.
void SRDisplayManager::onGetPlayOrderList(QVariantMap map)
{
    if (map.value(QStringLiteral("code")).toString() != QLatin1String("1")) {
        showError(tr("Failed to get picture list"));
        // The display times are asked for on failure too, otherwise the chain of reads would end
        // here and the rows would get no times.
        emit emitGetScreenTime();
        return;
    }
    m_playOrderList.clear();
    for (const QVariant& value : map.value(QStringLiteral("DataList")).toList()) {
        const int id = value.toMap().value(QStringLiteral("ImgID")).toInt();
        QString name;
        QString path;
        for (int row = 0; row < m_picModel->rowCount(); ++row) {
            const QVariantMap picture = m_picModel->get(row);
            if (picture.value(QStringLiteral("id")).toInt() == id) {
                name = picture.value(QStringLiteral("name")).toString();
                path = picture.value(QStringLiteral("picPath")).toString();
                break;
            }
        }
        // A slot without a name has no picture to show and is left out, except the home page,
        // which stays even unnamed. For the ids 3, 0, 5 with no picture 5 in the model, the list
        // becomes 3, 0.
        if (!name.isEmpty() || id == 0)
            m_playOrderList.append(orderEntry(id, name, path));
    }
    for (int i = 0; i < m_playOrderList.size(); ++i) {
        // toMap() returns a copy, so the changed entry has to be written back into the list.
        QVariantMap entry = m_playOrderList.at(i).toMap();
        if (entry.value(ImgId).toInt() == 0) {
            entry.insert(QStringLiteral("path"), m_homePicturePath);
            m_playOrderList[i] = entry;
            break;
        }
    }
    if (!m_playOrderList.isEmpty())
        emit playOrderListChanged();
    // All marks are cleared before the listed ones are set, so a row that has left the order does
    // not keep its old mark.
    for (int row = 0; row < m_customDisplayTextModel->rowCount(); ++row)
        m_customDisplayTextModel->setShow(row, false);
    for (const QVariant& value : m_playOrderList) {
        const int row = rowOfItem(value.toMap().value(ImgId).toInt());
        if (row >= 0)
            m_customDisplayTextModel->setShow(row, true);
    }
    emit playOrderListChanged();
    emit emitGetScreenTime();
}

// Replaces the known display times with the station's answer and puts them on the rows. A failed
// answer leaves the earlier times and rows as they were.
void SRDisplayManager::onGetScreenTime(QVariantMap map)
{
    if (map.value(QStringLiteral("code")).toString() != QLatin1String("1")) {
        showError(tr("Failed to get ScreenTime"));
        return;
    }
    m_screenTimes.clear();
    for (const QVariant& value : map.value(QStringLiteral("DataList")).toList()) {
        const QVariantMap time = value.toMap();
        m_screenTimes.insert(time.value(QStringLiteral("ID")).toInt(), time.value(QStringLiteral("Time")).toInt());
    }
    // Each row shows the time of its own slot, also when a slot before it is
    // free; a picture the station holds no time for shows the time a new
    // picture gets, so that its field is never left empty.
    for (int row = 0; row < m_customDisplayTextModel->rowCount(); ++row) {
        const int slot = m_customDisplayTextModel->get(row).value(QStringLiteral("id")).toInt();
        m_customDisplayTextModel->setTime(row, m_screenTimes.value(slot, DefaultTime));
    }
}

void SRDisplayManager::setScreenTime(int index, int time)
{
    if (index < 0 || index >= m_customDisplayTextModel->rowCount() || !m_device)
        return;
    const int slot = m_customDisplayTextModel->get(index).value(QStringLiteral("id")).toInt();
    // The station is written first. The row and m_screenTimes change only once it has accepted, so
    // a refusal leaves the old time in both.
    if (!m_device->setScreenCvtTime(slot, time)) {
        showError(tr("Failed to set setScreenTime"));
        return;
    }
    m_screenTimes.insert(slot, time);
    m_customDisplayTextModel->setTime(index, time);
}

// Orders the ids for the station: shown pictures in play order, then slots without a row, then
// hidden pictures, the last two groups ascending. With rows 0 to 3 and the play order 2, 0 it
// gives 2, 0, 4, 5, 6, 7, 1, 3 and sets m_shownCount to 2. The marks and m_playOrderList must
// agree: an entry whose row is not marked is skipped, and a marked row without an entry is not
// sent.
QVariantList SRDisplayManager::buildPlayOrderPayload()
{
    QSet<int> shown;
    QList<int> hidden;
    QSet<int> rows;
    for (int row = 0; row < m_customDisplayTextModel->rowCount(); ++row) {
        const QVariantMap item = m_customDisplayTextModel->get(row);
        const int id = item.value(QStringLiteral("id")).toInt();
        rows.insert(id);
        if (item.value(QStringLiteral("isShow")).toBool())
            shown.insert(id);
        else
            hidden.append(id);
    }
    QVariantList payload;
    QSet<int> candidates;
    for (int id = 0; id < SlotCount; ++id)
        candidates.insert(id);
    int shownFirst = 0;
    for (const QVariant& value : m_playOrderList) {
        const int id = value.toMap().value(ImgId).toInt();
        if (!shown.contains(id))
            continue;
        payload.append(QVariantMap{{QStringLiteral("ImgID"), id}});
        // Once placed, the id is no longer in `shown`, so a second entry of the same id is passed
        // over and not counted twice.
        shown.remove(id);
        candidates.remove(id);
        ++shownFirst;
    }
    // The station shows the first `count` ids: only the ones put first are counted.
    m_shownCount = shownFirst;
    QList<int> free = candidates.values();
    // QSet gives its values in no fixed order; sorting makes the payload the same for the same
    // state.
    std::sort(free.begin(), free.end());
    for (int id : free) {
        if (!rows.contains(id))
            payload.append(QVariantMap{{QStringLiteral("ImgID"), id}});
    }
    std::sort(hidden.begin(), hidden.end());
    for (int id : hidden)
        payload.append(QVariantMap{{QStringLiteral("ImgID"), id}});
    return payload;
}

bool SRDisplayManager::writePlayOrder()
{
    // Built in a statement of its own because it also sets m_shownCount, which the next line sends
    // along with it.
    const QVariantList payload = buildPlayOrderPayload();
    return m_device && m_device->setPlayOrder(payload, m_shownCount);
}

// Appends the picture in this row of the custom display list to the end of the play order. A
// picture already in the order is left where it is, and nothing is written.
void SRDisplayManager::addToPlayOrder(int index)
{
    if (index < 0 || index >= m_customDisplayTextModel->rowCount()) {
        qDebug().noquote() << "Invalid index:" << index;
        return;
    }
    const QVariantMap item = m_customDisplayTextModel->get(index);
    const int id = item.value(QStringLiteral("id")).toInt();
    const QString name = item.value(QStringLiteral("name")).toString();
    for (const QVariant& value : m_playOrderList) {
        if (value.toMap().value(ImgId).toInt() == id) {
            qDebug().noquote() << "Image ID" << id << "already exists in play order list";
            return;
        }
    }
    // The list and the mark change before the write, since the payload is built from both. A
    // refusal takes both back.
    m_playOrderList.append(orderEntry(id, name, item.value(QStringLiteral("picPath")).toString()));
    m_customDisplayTextModel->setShow(index, true);
    if (writePlayOrder()) {
        qDebug().noquote() << "Added item to play order list - ID:" << id << "Name:" << name;
    } else {
        qDebug().noquote() << "Failed to update play order on device";
        // The new entry was appended, so the last one is the one to take back.
        m_playOrderList.removeLast();
        m_customDisplayTextModel->setShow(index, false);
    }
    emit playOrderListChanged();
}

// Takes the picture in this row of the custom display list out of the play order. The row is
// translated to a list position through the slot id, as the two lists are ordered differently.
void SRDisplayManager::removeFromPlayOrder(int index)
{
    if (index < 0 || index >= m_customDisplayTextModel->rowCount()) {
        qDebug().noquote() << "Invalid index:" << index;
        return;
    }
    const QVariantMap item = m_customDisplayTextModel->get(index);
    const int id = item.value(QStringLiteral("id")).toInt();
    const QString name = item.value(QStringLiteral("name")).toString();
    int position = -1;
    for (int i = 0; i < m_playOrderList.size(); ++i) {
        if (m_playOrderList.at(i).toMap().value(ImgId).toInt() == id) {
            position = i;
            break;
        }
    }
    if (position < 0) {
        qDebug().noquote() << "Image ID" << id << "not found in play order list";
        return;
    }
    // Kept with its position so that a refused write puts the entry back in the same place in the
    // order, not at the end.
    const QVariant kept = m_playOrderList.at(position);
    m_customDisplayTextModel->setShow(index, false);
    m_playOrderList.removeAt(position);
    if (writePlayOrder()) {
        qDebug().noquote() << "Removed item from play order list - ID:" << id << "Name:" << name;
    } else {
        qDebug().noquote() << "Failed to update play order on device";
        m_playOrderList.insert(position, kept);
        m_customDisplayTextModel->setShow(index, true);
    }
    emit playOrderListChanged();
}

// Exchanges two entries. Both indexes are positions in m_playOrderList, unlike the model rows that
// addToPlayOrder and removeFromPlayOrder take. The shown marks stay as they are, because the same
// pictures remain shown.
void SRDisplayManager::swapPlayOrderItems(int fromIndex, int toIndex)
{
    if (fromIndex < 0 || toIndex < 0 || fromIndex >= m_playOrderList.size() || toIndex >= m_playOrderList.size()) {
        qDebug().noquote() << "Invalid indexes - from:" << fromIndex << "to:" << toIndex;
        return;
    }
    if (fromIndex == toIndex) {
        qDebug().noquote() << "Same indexes, no need to swap";
        return;
    }
    const QVariantList before = m_playOrderList;
    m_playOrderList.swapItemsAt(fromIndex, toIndex);
    if (writePlayOrder()) {
        qDebug().noquote() << "Swapped items in play order list:" << fromIndex << toIndex;
    } else {
        qDebug().noquote() << "Failed to update play order on device";
        m_playOrderList = before;
    }
    // Also sent after a refusal, so that a page which has already moved its items reads the
    // restored order.
    emit playOrderListChanged();
}
