// The lighting page's custom modes: adding, deleting, showing and saving them,
// their previews, and the colours of chosen keys in a solid custom mode.

#include "KBLightingManager.h"

#include "BaseDevice.h"
#include "DynamicLightingEffect.h"
#include "KBServiceManager.h"
#include "LightModeModel.h"

#include <QDebug>
#include <QSet>
#include <QVector>

#include <algorithm>

namespace {
// Keeps custom modes in step across four places: the keyboard, the profile, the list model and
// m_customRecords. Each add, delete or save asks the keyboard first and touches the others only
// once it has accepted. List rows and records are matched by position: with n entries in
// m_dynamicRecords, the custom record k sits at row n + 1 + k, so both lists must grow and shrink
// together. Showing a mode fills the panel from its record and then hands the service a paint
// function for the key picture. Colours for chosen keys go straight to the keyboard under
// m_currentModeId.
constexpr int NewModeBrightness = 80;
// Used as the preview colour for record types other than 1, 2 and 3. A new mode takes its start
// colour from m_latestColor instead.
const QColor NewModeColour(0, 0, 255, 255);
} // namespace

// Returns the lowest id below maxCount that no row of the model uses, so ids freed by deletion are
// handed out again. With ids 0, 1 and 3 in the list and maxCount 5 it returns 2. It returns -1
// when all are used or maxCount is 0.
int KBLightingManager::findFreeCustomId(int maxCount) const
{
    for (int k = 0; k < maxCount; ++k) {
        bool used = false;
        for (int row = 0; row < m_lightModeModel->rowCount() && !used; ++row)
            used = m_lightModeModel->get(row).id == k;
        if (!used)
            return k;
    }
    return -1;
}

// Returns true when the name can be used, and false, after telling the user, when it is empty or
// only white space. Callers must read the result that way round.
bool KBLightingManager::isInvalidString(QString string)
{
    if (string.trimmed().isEmpty()) {
        prompt(QStringLiteral("error"), QStringLiteral("Setting a blank name is not supported"));
        return false;
    }
    return true;
}

bool KBLightingManager::addCustomLightMode(QString name, int type)
{
    if (!m_device)
        return false;
    const QVariantMap support = m_device->getSupportParaInfo();
    // A code of 0 means the query failed, and so does a missing code, since toInt() then gives 0.
    // The reason is only logged.
    if (support.value(QStringLiteral("code")).toInt() == 0) {
        qDebug() << support.value(QStringLiteral("msg")).toString();
        return false;
    }
    // Without a MaxLightNum in the answer the limit is 0, which gives -1 and ends as if the list
    // were full.
    const int id = findFreeCustomId(
        support.value(QStringLiteral("DataMap")).toMap().value(QStringLiteral("MaxLightNum")).toInt());
    if (id == -1) {
        prompt(QStringLiteral("warn"), QStringLiteral("Number of custom lighting effects reached the limit"));
        qDebug() << "createMacro(): No available id.";
        return false;
    }
    // The new mode starts from the colour last shown in the panel and ends in white.
    const QColor start = parse(m_latestColor);
    const QVariantMap map{{QStringLiteral("ID"), id},
                          {QStringLiteral("Name"), name},
                          {QStringLiteral("Type"), type},
                          {QStringLiteral("Brightness"), NewModeBrightness},
                          {QStringLiteral("StartR"), start.red()},
                          {QStringLiteral("StartG"), start.green()},
                          {QStringLiteral("StartB"), start.blue()},
                          {QStringLiteral("EndR"), 255},
                          {QStringLiteral("EndG"), 255},
                          {QStringLiteral("EndB"), 255}};
    // Nothing has been stored yet at this point, so a refusal leaves the profile, the list and the
    // records unchanged.
    if (!m_device->addCustomLightModeInfo(map)) {
        prompt(QStringLiteral("error"), QStringLiteral("Failed to add custom lighting effect"));
        return false;
    }
    // The profile marks the mode as the user's: a keyboard that counts more
    // fixed modes than it lists does not make it a fixed one after a restart.
    QVariantMap saved = map;
    saved.insert(QStringLiteral("Added"), true);
    save(QStringLiteral("customLight"), saved);
    // The row and the record below are both appended at the end, which keeps row n + 1 + k and
    // record k the same mode.
    m_lightModeModel->append(id, name, 2);
    CustomLightRecord record;
    record.id = id;
    record.name = name;
    record.type = type;
    record.brightness = NewModeBrightness;
    record.startR = start.red();
    record.startG = start.green();
    record.startB = start.blue();
    record.endR = record.endG = record.endB = 255;
    m_customRecords.append(record);
    m_addedCustomIds.insert(id);
    return true;
}

// Only rows after n can be deleted: with n = 5, rows 0 to 5 are refused and row 6 is the first
// custom mode. The keyboard must agree before the profile, the model and the records drop it.
void KBLightingManager::deleteCustomLightMode(int index)
{
    const int n = m_dynamicRecords.size();
    if (index < n + 1 || index >= m_lightModeModel->rowCount() || !m_device)
        return;
    // The id has to be read before deleteAtIndex(), because the row is gone afterwards.
    const int id = m_lightModeModel->get(index).id;
    if (!m_device->deleteCustomLighMode(id)) {
        prompt(QStringLiteral("error"), QStringLiteral("Failed to delete custom lighting effect"));
        return;
    }
    save(QStringLiteral("customLight"), {{QStringLiteral("ID"), id}, {QStringLiteral("delete"), true}});
    m_lightModeModel->deleteAtIndex(index);
    m_addedCustomIds.remove(id);
    // Turns the row into a record position: with n = 5, row 7 gives k = 1.
    const int k = index - n - 1;
    if (k >= 0 && k < m_customRecords.size())
        m_customRecords.remove(k);
    // Rows behind the deleted one move up by one, so the selection follows its mode: deleting row
    // 7 while row 9 is selected makes it row 8.
    if (index < m_index)
        setIndex(m_index - 1);
}

// Fills the panel from the record behind a list row. A row without a custom record changes
// nothing.
void KBLightingManager::showCustomMode(int currentIndex)
{
    const int k = currentIndex - m_dynamicRecords.size() - 1;
    if (k < 0 || k >= m_customRecords.size())
        return;
    const CustomLightRecord& record = m_customRecords.at(k);
    setType(2);
    setGradientType(record.type);
    setHasBrightness(true);
    setBrightness(record.brightness);
    setStartColor(colorString(record.startR, record.startG, record.startB));
    setEndColor(colorString(record.endR, record.endG, record.endB));
    // The panel goes back to editing the start colour, so the latest colour is taken from
    // m_startColor, which setStartColor() must have set before.
    setEndColorSet(false);
    setLatestColor(m_startColor);
    // This comes last because a type 1 preview may read the key colours from the keyboard and
    // replace the latest colour set above.
    paintCustomPreview(record);
}

// Chooses a paint function by type and gives it to the service. The functions capture copies, not
// the record, because they can run later, when the record may have changed or been removed.
void KBLightingManager::paintCustomPreview(const CustomLightRecord& record)
{
    if (!m_service)
        return;
    using Keys = DynamicLightingEffect::KeyItems;
    const QString device = m_deviceName;
    const QColor start(record.startR, record.startG, record.startB);
    const QColor end(record.endR, record.endG, record.endB);
    KBServiceManager::KeyPaint paint;
    switch (record.type) {
    case 1:
        // Type 1 holds a picture rather than a gradient. These names are compared exactly,
        // including case, and have drawn previews.
        if (record.name == QLatin1String("LetterV")) {
            paint = [device](const Keys& keys) { DynamicLightingEffect::paintLetterV(device, keys); };
        } else if (record.name == QLatin1String("BlueSky")) {
            paint = [device](const Keys& keys) { DynamicLightingEffect::paintBlueSky(device, keys); };
        } else if (record.name == QLatin1String("Rainbow")) {
            if (device == QLatin1String("S67"))
                paint = [](const Keys& keys) { DynamicLightingEffect::paintAll(keys, QColor(255, 255, 255, 255)); };
            else
                paint = [device](const Keys& keys) { DynamicLightingEffect::paintRainbow(device, keys); };
        } else if (record.name == QLatin1String("MOBA")) {
            paint = [](const Keys& keys) { DynamicLightingEffect::paintMoba(keys); };
        } else if (record.name == QLatin1String("FPS")) {
            paint = [](const Keys& keys) { DynamicLightingEffect::paintFps(keys); };
        } else if (record.name == QLatin1String("CAR")) {
            paint = [](const Keys& keys) { DynamicLightingEffect::paintCar(keys); };
        } else {
            // Any other name has its colours read from the keyboard. That call sets its own key
            // paint, so returning here keeps the one below from replacing it with an empty
            // function.
            loadKeyLightingColors(record.id);
            return;
        }
        break;
    case 2:
        paint = [device, start, end](const Keys& keys) {
            DynamicLightingEffect::paintVerticalGradient(device, keys, start, end);
        };
        break;
    case 3:
        paint = [device, start, end](const Keys& keys) {
            DynamicLightingEffect::paintHorizontalGradient(device, keys, start, end);
        };
        break;
    default:
        paint = [](const Keys& keys) { DynamicLightingEffect::paintAll(keys, NewModeColour); };
        break;
    }
    // The keys made so far now, the others when they are made.
    m_service->setKeyPaint(paint);
}

// Reads the mode's colour for each key and paints the picture with them. On failure the previous
// paint stays in place.
void KBLightingManager::loadKeyLightingColors(int id)
{
    if (!m_device || !m_service)
        return;
    const QVariantMap result = m_device->getCustomLightModel(id, m_keyLayout);
    if (result.value(QStringLiteral("code")).toInt() == 0) {
        prompt(QStringLiteral("error"), QStringLiteral("Failed to retrieve lighting for each key"));
        return;
    }
    // The colour of each key of the picture, in the key table's order.
    const QVariantList list = result.value(QStringLiteral("DataList")).toList();
    QVector<QColor> colours;
    colours.reserve(std::min(list.size(), m_keyLayout.size()));
    QSet<QRgb> shown;
    // Colours and keys are paired by position, so the shorter list decides: 90 colours for a
    // layout of 84 keys give 84. A missing component counts as 0.
    for (int k = 0; k < list.size() && k < m_keyLayout.size(); ++k) {
        const QVariantMap c = list.at(k).toMap();
        colours.append(QColor(c.value(QStringLiteral("R")).toInt(), c.value(QStringLiteral("G")).toInt(),
                              c.value(QStringLiteral("B")).toInt(), 255));
        // A set keeps equal colours once, so its size is the number of different colours.
        shown.insert(colours.last().rgb());
    }
    m_service->setKeyPaint([colours](const DynamicLightingEffect::KeyItems& keys) {
        for (int k = 0; k < colours.size() && k < keys.size(); ++k) {
            // An entry can be null, and its position still counts so that later keys keep their
            // own colours.
            if (keys.at(k))
                keys.at(k)->setProperty("keyLightingColor", colours.at(k));
        }
    });
    // Keys all in one colour: that is the colour the panel offers next.
    if (shown.size() == 1) {
        // A size of 1 also proves that colours is not empty, which last() requires. An empty
        // answer leaves the latest colour alone.
        const QColor last = colours.last();
        setLatestColor(colorString(last.red(), last.green(), last.blue()));
    }
}

// Sends the panel's settings for the selected custom mode to the keyboard. The record stays at the
// last accepted values until the keyboard agrees, which is what makes it usable for restoring the
// controls.
bool KBLightingManager::saveCustomMode()
{
    const int k = m_index - m_dynamicRecords.size() - 1;
    if (k < 0 || k >= m_customRecords.size() || !m_device)
        return false;
    // A reference, because the accepted values are written back into the list below.
    CustomLightRecord& record = m_customRecords[k];
    const QColor start = parse(m_startColor);
    const QColor end = parse(m_endColor);
    const QVariantMap map{{QStringLiteral("ID"), m_currentModeId},
                          {QStringLiteral("Name"), record.name},
                          {QStringLiteral("Type"), m_gradientType},
                          {QStringLiteral("Brightness"), m_brightness},
                          {QStringLiteral("StartR"), start.red()},
                          {QStringLiteral("StartG"), start.green()},
                          {QStringLiteral("StartB"), start.blue()},
                          {QStringLiteral("EndR"), end.red()},
                          {QStringLiteral("EndG"), end.green()},
                          {QStringLiteral("EndB"), end.blue()}};
    if (!m_device->updateCustomLightModeInfo(map)) {
        prompt(QStringLiteral("error"), QStringLiteral("Failed to update static lighting effect"));
        // The keyboard keeps the mode as it was: so do the page's controls.
        setGradientType(record.type);
        setBrightness(record.brightness);
        setStartColor(colorString(record.startR, record.startG, record.startB));
        setEndColor(colorString(record.endR, record.endG, record.endB));
        // Must follow the two colour setters, since it reads the members they have just restored.
        setLatestColor(m_endColorSet ? m_endColor : m_startColor);
        return false;
    }
    save(QStringLiteral("customLight"), map);
    record.type = m_gradientType;
    record.brightness = m_brightness;
    record.startR = start.red();
    record.startG = start.green();
    record.startB = start.blue();
    record.endR = end.red();
    record.endG = end.green();
    record.endB = end.blue();
    // Type 1 previews do not use the start and end colours, so the keys are left as they are.
    if (record.type != 1)
        paintCustomPreview(record);
    return true;
}

// Gives the selected keys the latest colour in the current mode: first on the keyboard, then in
// the profile, and last in the picture.
void KBLightingManager::setLightingMatrix()
{
    if (m_currentModeId == -1) {
        qDebug() << "setLightingMatrix(): invalid id";
        return;
    }
    QList<QPointer<QQuickItem>> selection = m_service ? m_service->selectedKeys() : QList<QPointer<QQuickItem>>();
    // Moves Esc to the front and keeps the others in order: A, Esc, B becomes Esc, A, B. The
    // search stops after the move because the positions have changed.
    for (int k = selection.size() - 1; k >= 0; --k) {
        if (selection.at(k) && selection.at(k)->property("name").toString() == QLatin1String("Esc")) {
            if (k != 0)
                selection.move(k, 0);
            break;
        }
    }
    if (selection.isEmpty()) {
        prompt(QStringLiteral("normal"), QStringLiteral("Please select any key on the keyboard"));
        return;
    }
    const QColor color = parse(m_latestColor);
    QVariantList keys;
    for (const QPointer<QQuickItem>& item : qAsConst(selection)) {
        // A QPointer turns null when its item is destroyed, so keys that no longer exist are
        // skipped.
        if (item)
            keys.append(item->property("layoutKey").toInt());
    }
    const QVariantMap map{{QStringLiteral("ID"), m_currentModeId},
                          {QStringLiteral("R"), color.red()},
                          {QStringLiteral("G"), color.green()},
                          {QStringLiteral("B"), color.blue()},
                          {QStringLiteral("KeyInfo"), keys}};
    // A missing device is reported in the same way as a refusal, and neither the profile nor the
    // picture changes.
    if (!m_device || !m_device->updateCustomLightMode(map)) {
        prompt(QStringLiteral("error"), QStringLiteral("Failed to set lighting for the selected keys"));
        return;
    }
    // The profile learns the effect with its colours: a mode the keyboard came
    // with is in no profile yet, and a profile written back to a keyboard
    // rewrites the mode's record from what it holds.
    QVariantMap saved = map;
    for (const CustomLightRecord& record : qAsConst(m_customRecords)) {
        if (record.id == m_currentModeId) {
            saved.insert(QStringLiteral("Name"), record.name);
            saved.insert(QStringLiteral("Type"), record.type);
            saved.insert(QStringLiteral("Brightness"), record.brightness);
        }
    }
    save(QStringLiteral("customLight"), saved);
    for (const QPointer<QQuickItem>& item : qAsConst(selection)) {
        if (item)
            item->setProperty("keyLightingColor", QColor(color.red(), color.green(), color.blue(), 255));
    }
}
