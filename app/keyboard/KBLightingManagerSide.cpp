// The lighting page's side light strip (its modes and switch) and the indicator
// light's charge and atmosphere settings. These go to the keyboard only.

#include "KBLightingManager.h"

#include "BaseDevice.h"
#include "LightModeModel.h"
#include "VariantMaps.h"

#include <QDebug>

using namespace VariantMaps;

namespace {
} // namespace

// Runs the side strip and the two indicator lights through the same page controls. Loading the
// strip fills m_dynamicRecords with its known modes, builds one row per record, selects the
// keyboard's current mode and reads the switch. Selecting a row shows its record, and saving sends
// the controls to the keyboard. The indicator lights skip the list and share m_indicatorRecord, so
// one of them has to be initialised before it is saved. In both cases the record holds the last
// accepted settings, which return to the page when the keyboard refuses new ones.
void KBLightingManager::loadSideLightList()
{
    if (!m_device)
        return;
    const QVariantMap result = m_device->getSideLightModelInfo();
    if (!hasNonZeroCode(result)) {
        prompt(QStringLiteral("Error"), QStringLiteral("Failed to get dynamic sidelighting effects"));
        return;
    }
    m_dynamicRecords.clear();
    for (const QVariant& value : result.value(QStringLiteral("DataList")).toList()) {
        const QVariantMap entry = value.toMap();
        const int id = intOf(entry, "ID");
        const LightModeConfig config = LightModeTable::entry(m_sideLightModeTable, id);
        // Modes that the table lacks or gives no text are dropped before any row is made, so row
        // and record positions stay equal: ids 1, 9 and 4 with 9 unknown give rows 0 and 1.
        if (!m_sideLightModeTable.contains(id) || config.text.isEmpty())
            continue;
        m_dynamicRecords.append(dynamicRecord(entry, id, config.text));
    }
    // The strip has no custom modes, and records left from the key lighting must not be matched to
    // its rows.
    m_customRecords.clear();
    rebuildSideLightModeModel();
    // Needs the rows built just above, because it looks for the current id among them.
    loadCurSideLightMode();
    loadSideLightSwitch();
}

void KBLightingManager::rebuildSideLightModeModel()
{
    QVector<LightModeInfo> rows;
    for (const DynamicLightRecord& record : qAsConst(m_dynamicRecords))
        rows.append(LightModeInfo{record.id, record.name, 1});
    m_sideLightModeModel->setLightModeList(rows);
}

// Finds the row of the mode the keyboard reports and selects it. The device is used unchecked, so
// the caller must have made sure that there is one, as loadSideLightList() does.
void KBLightingManager::loadCurSideLightMode()
{
    const QVariantMap result = m_device->getCurSideLightModel();
    if (!hasNonZeroCode(result)) {
        prompt(QStringLiteral("error"), QStringLiteral("Failed to get current Sidelighting effect"));
        return;
    }
    const int id = intOf(result.value(QStringLiteral("DataMap")).toMap(), "ModelID");
    for (int row = 0; row < m_sideLightModeModel->rowCount(); ++row) {
        if (m_sideLightModeModel->get(row).id == id) {
            setSideCurrentLightMode(row, true);
            return;
        }
    }
    // The keyboard's own side mode is none of the listed ones: the previous row is
    // shown, and the keyboard keeps its mode.
    setSideCurrentLightMode(m_index, false);
}

// Like loadCurSideLightMode(), this needs a device. On failure the page's switch keeps its value.
void KBLightingManager::loadSideLightSwitch()
{
    const QVariantMap result = m_device->getOtherlightSwitch();
    if (!hasNonZeroCode(result)) {
        prompt(QStringLiteral("Error"), QStringLiteral("Failed to get SidelightSwitch state"));
        return;
    }
    setSideLight(intOf(result.value(QStringLiteral("DataMap")).toMap(), "SideLight"));
}

// Selects a row and shows its settings. With flag true the keyboard is told to change too; with
// false only the page changes.
void KBLightingManager::setSideCurrentLightMode(int currentIndex, bool flag)
{
    const LightModeInfo row = m_sideLightModeModel->get(currentIndex);
    // The second test protects the record lookup at the end, which uses the same index.
    if (row.id == -1 || currentIndex >= m_dynamicRecords.size())
        return;
    // Kept so that a refusal can put back both the id and the row, which must always name the same
    // mode.
    const int previousId = m_currentModeId;
    const int previousIndex = m_index;
    m_currentModeId = row.id;
    setIndex(currentIndex);
    if (flag && (!m_device || !m_device->changeCurSideLightModel(row.id))) {
        // As with the key backlight: the strip keeps its mode, so does the page.
        m_currentModeId = previousId;
        setIndex(previousIndex);
        prompt(QStringLiteral("error"), QStringLiteral("Failed to switch lighting effect"));
        return;
    }
    const LightModeConfig config = LightModeTable::entry(m_sideLightModeTable, row.id);
    setType(1);
    setHasSpeed(config.hasSpeed);
    setHasBrightness(config.hasBrightness);
    setHasChangeableColor(config.hasChangeableColor);
    // Reads the member set from the table entry just above. Type 3 marks modes whose colour can be
    // changed, type 1 the rest.
    if (m_hasChangeableColor) {
        setType(3);
        setCountOfNonDeletableElements(0);
    } else {
        setType(1);
    }
    showSideRecord(m_dynamicRecords.at(currentIndex));
}

void KBLightingManager::showSideRecord(const DynamicLightRecord& record)
{
    // Called even when its colour is not used, because it also puts the record's settings on the
    // page.
    const QString color = showRecordSettings(record);
    setLatestColor(m_hasChangeableColor ? color : QStringLiteral("Rainbow"));
}

// Sends the controls for the current mode, and returns false when no mode is selected or there is
// no device.
bool KBLightingManager::saveSideLightMode()
{
    if (m_currentModeId == -1 || !m_device)
        return false;
    // m_latestColor would not do here, since it may hold the word Rainbow instead of a colour.
    const QColor color = parse(m_monochromeColor);
    const QVariantMap map{{QStringLiteral("ID"), m_currentModeId},   {QStringLiteral("Brightness"), m_brightness},
                          {QStringLiteral("Speed"), m_speed},        {QStringLiteral("ColorType"), m_colorType},
                          {QStringLiteral("R"), color.red()},        {QStringLiteral("G"), color.green()},
                          {QStringLiteral("B"), color.blue()}};
    if (!m_device->updateSideeLightModeInfo(map)) {
        prompt(QStringLiteral("error"), QStringLiteral("Failed to update Sidelighting effect"));
        // The strip keeps its settings: so do the page's controls.
        if (m_index >= 0 && m_index < m_dynamicRecords.size())
            showSideRecord(m_dynamicRecords.at(m_index));
        return false;
    }
    // From now on these are the settings a later refusal goes back to.
    if (m_index >= 0 && m_index < m_dynamicRecords.size())
        keepSettings(m_dynamicRecords[m_index]);
    return true;
}

// Passes the value on and reports whether the keyboard took it. Without a device the result is
// false, and no prompt is shown here.
bool KBLightingManager::setSideLightSwitch(int value)
{
    qDebug() << "setSidelightSwitch ------0--------! ";
    return m_device && m_device->setSidelightSwitch(value);
}

// The charge and atmosphere lights have one effect each, in one colour.
bool KBLightingManager::showOneColourLight(const QVariantMap& result, const QString& failure, bool hasSpeed)
{
    if (!hasNonZeroCode(result)) {
        prompt(QStringLiteral("Error"), failure);
        return false;
    }
    const QVariantMap data = result.value(QStringLiteral("DataMap")).toMap();
    setType(0);
    setHasSpeed(hasSpeed);
    setHasBrightness(true);
    setHasChangeableColor(true);
    // The id is -1 and the name empty because this light has no row in a list. The record of the
    // other indicator light, if it was shown before, is replaced.
    m_indicatorRecord = dynamicRecord(data, -1, QString());
    setLatestColor(showRecordSettings(m_indicatorRecord));
    return true;
}

// What the indicator took (or, refused, the settings it keeps, back on the page).
bool KBLightingManager::indicatorSaved(bool ok, const QString& failure)
{
    if (!ok) {
        prompt(QStringLiteral("error"), failure);
        setLatestColor(showRecordSettings(m_indicatorRecord));
        return false;
    }
    // Only accepted settings reach the record, so it can restore the controls after the next
    // refusal.
    keepSettings(m_indicatorRecord);
    return true;
}

// Shows the charge light with a speed control. The two flags change only after its settings were
// read, so a failure leaves the page's previous choice.
void KBLightingManager::initChargeDynamicLightMode()
{
    if (!m_device
        || !showOneColourLight(m_device->getChargeLightModelInfo(),
                               QStringLiteral("Failed to get chargelighting effects"), true))
        return;
    setChargeLight(1);
    setAtmosphereLight(0);
}

// The counterpart for the atmosphere light, which is shown without a speed control.
void KBLightingManager::initAtmosphereDynamicLightMode()
{
    if (!m_device
        || !showOneColourLight(m_device->getAtmosphereLightModelInfo(),
                               QStringLiteral("Failed to get Atmospherelighting effects"), false))
        return;
    setAtmosphereLight(1);
    setChargeLight(0);
}

// Collects the current controls for either indicator light. It carries no id: the device method it
// is passed to decides which light is meant. Speed is included even for the atmosphere light.
QVariantMap KBLightingManager::indicatorMap() const
{
    const QColor color = parse(m_monochromeColor);
    return {{QStringLiteral("Brightness"), m_brightness}, {QStringLiteral("Speed"), m_speed},
            {QStringLiteral("ColorType"), m_colorType},   {QStringLiteral("R"), color.red()},
            {QStringLiteral("G"), color.green()},         {QStringLiteral("B"), color.blue()}};
}

// A missing device counts as a refusal, so the message appears and the controls return to
// m_indicatorRecord. That record must come from initChargeDynamicLightMode().
bool KBLightingManager::saveChargeLightMode()
{
    return indicatorSaved(m_device && m_device->updateChargeLightModeInfo(indicatorMap()),
                          QStringLiteral("Failed to update charge lighting effect"));
}

// Works as for the charge light, with m_indicatorRecord filled by
// initAtmosphereDynamicLightMode().
bool KBLightingManager::saveAtmosphereLightMode()
{
    return indicatorSaved(m_device && m_device->updateAtmosphereLightModeInfo(indicatorMap()),
                          QStringLiteral("Failed to update atmosphere lighting effect"));
}
