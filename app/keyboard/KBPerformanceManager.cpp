/*
 * Moves the performance settings between the page, the keyboard and the saved profile. loadInfo
 * asks for the current mode by signal, and the answer returns to onGetPerformanceMode over the
 * connections made in the row's wire step. Changes by the user go through m_writes: one closure
 * talks to the device, a second takes its result, then saves and updates the properties only after
 * success. Both paths share m_modeReadsPending and the two written flags, which keep an old answer
 * from replacing a newer write.
 */
#include "KBPerformanceManager.h"

#include "BaseDevice.h"
#include "ConfigManager.h"
#include "KBServiceManager.h"
#include "PageManagerTable.h"
#include "PointerCenter.h"
#include "ProfileWriteBatch.h"
#include "PromptManager.h"
#include "ReadDataHandler.h"

#include <QCoreApplication>

#include <memory>

namespace {
// Without a config manager the group is skipped silently; the callers still update their
// properties, so the page goes on showing what the keyboard accepted.
void saveGroup(const QString& key, const QVariantMap& map)
{
    if (ConfigManager* config = PointerCenter::getInstance()->getConfigManager())
        config->saveConfig(key, map);
}
} // namespace

KBPerformanceManager::KBPerformanceManager(KBServiceManager* view, BaseDevice* device, PromptManager* promptManager,
                                           QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_device(device)
    , m_prompt(promptManager)
{
    // The charging state comes in through this signal; loadInfo refreshes only the wired state.
    if (m_device)
        connect(m_device, &BaseDevice::emitCustomChange, this, &KBPerformanceManager::onEmitCustomChange);
}

PageManagerRow KBPerformanceManager::pageManagerRow()
{
    PageManagerRow row;
    row.contextName = QStringLiteral("kb_performance_manager");
    row.deviceTypes = {0};
    row.create = [](const PageManagerContext& context) -> QObject* {
        // The view stays null when there is no lookup function, or when the object found is of
        // another type.
        auto* keyboardView = context.earlier
                                 ? qobject_cast<KBServiceManager*>(context.earlier(QStringLiteral("kb_service_manager")))
                                 : nullptr;
        return new KBPerformanceManager(keyboardView, context.device, context.prompt, nullptr);
    };
    row.wire = [](QObject* manager, QObject* reader) {
        auto* performance = qobject_cast<KBPerformanceManager*>(manager);
        auto* worker = qobject_cast<ReadDataHandler*>(reader);
        // Both arrive as plain QObjects; a failed cast leaves the pair entirely unconnected rather
        // than half wired.
        if (!performance || !worker)
            return;
        performance->setWorker(worker);
        connect(performance, &KBPerformanceManager::emitGetPerformanceMode, worker,
                &ReadDataHandler::setReadPerformanceMode);
        connect(worker, &ReadDataHandler::emitPerformanceModeChanged, performance,
                &KBPerformanceManager::onGetPerformanceMode);
    };
    return row;
}

// The two numberings differ: page mode 2 is keyboard mode 0 and page mode 3 is keyboard mode 2.
// pageModeOf must stay the exact inverse, or a mode written from one card would be read back as
// another.
int KBPerformanceManager::deviceModeOf(int pageMode)
{
    switch (pageMode) {
    case 1: return 1;
    case 2: return 0;
    case 3: return 2;
    default: return -1;
    }
}

// The result -1, for example for keyboard mode 7, makes onGetPerformanceMode keep the card it has.
int KBPerformanceManager::pageModeOf(int deviceMode)
{
    switch (deviceMode) {
    case 0: return 2;
    case 1: return 1;
    case 2: return 3;
    default: return -1;
    }
}

// The member is stored before the signal goes out, so a slot reading the property sees the new
// value. An equal value emits nothing, which is why the failure paths below emit the change
// signals themselves.
#define KB_SET_ON_CHANGE(setter, type, member, signal)                                                                 \
    void KBPerformanceManager::setter(type value)                                                                      \
    {                                                                                                                  \
        if (member == value)                                                                                           \
            return;                                                                                                    \
        member = value;                                                                                                \
        emit signal();                                                                                                 \
    }
KB_SET_ON_CHANGE(setMode, int, m_mode, modeChanged)
KB_SET_ON_CHANGE(setAutoSupernucleus, bool, m_autoSupernucleus, autoSupernucleusChanged)
KB_SET_ON_CHANGE(setAutoTopSpeed, bool, m_autoTopSpeed, autoTopSpeedChanged)
KB_SET_ON_CHANGE(setWired, bool, m_wired, wiredChanged)
KB_SET_ON_CHANGE(setCharged, bool, m_charged, chargedChanged)
#undef KB_SET_ON_CHANGE

void KBPerformanceManager::prompt(const char* text) const
{
    if (m_prompt)
        m_prompt->showPrompt(QStringLiteral("error"), QCoreApplication::translate("KBPerformanceManager", text),
                             PromptMs);
}

void KBPerformanceManager::refreshWired()
{
    // A missing device gives an empty string and so counts as not wired.
    const QString connectType
        = m_device ? m_device->getDeviceInfo().value(QStringLiteral("ConnectType")).toString() : QString();
    setWired(connectType == QLatin1String("wired"));
}

void KBPerformanceManager::loadInfo(int pageIndex)
{
    Q_UNUSED(pageIndex)
    refreshWired();
    // Counted before the emit, because a directly connected receiver could answer before the emit
    // returns.
    ++m_modeReadsPending;
    emit emitGetPerformanceMode();
}

void KBPerformanceManager::onGetPerformanceMode(QVariantMap map)
{
    // A value the user wrote after the read was asked for is newer than the answer.
    const bool modeWritten = m_modeWrittenSinceRead;
    // Both flags are copied before the block below may clear them, since this answer must still be
    // judged by them.
    const bool autoWritten = m_autoWrittenSinceRead;
    // Each answer lowers the count, a failed one too. With two reads pending and a write between,
    // the first answer leaves 1 and keeps the flags, so the second is held back as well; at 0 the
    // flags are cleared for later reads.
    if (m_modeReadsPending > 0 && --m_modeReadsPending == 0) {
        m_modeWrittenSinceRead = false;
        m_autoWrittenSinceRead = false;
    }
    // A map without "code" also converts to 0 and is handled as a failure.
    if (map.value(QStringLiteral("code")).toInt() == 0) {
        prompt("Failed to get performance mode");
        return;
    }
    const QVariantMap data = map.value(QStringLiteral("DataMap")).toMap();
    const int page = pageModeOf(data.value(QStringLiteral("ModeID")).toInt());
    if (page != -1 && !modeWritten)
        setMode(page);
    if (!autoWritten)
        setAutoSupernucleus(data.value(QStringLiteral("AutoSupernucleus")).toInt() != 0);
}

void KBPerformanceManager::onEmitCustomChange(QVariantMap customData)
{
    // A status of 0 or 1, or none in the map, means not charging; 2 and above means charging.
    setCharged(customData.value(QStringLiteral("BatStatus")).toInt() > 1);
}

void KBPerformanceManager::setWorker(ReadDataHandler* worker)
{
    m_writes.setWorker(worker);
}

void KBPerformanceManager::setPerformanceMode(int mode)
{
    const int id = deviceModeOf(mode);
    // When waits takes the call, its closure repeats the whole method later, so the wired,
    // charging and automatic states below are read afresh at that time.
    if (id == -1 || m_writes.waits([this, mode] { setPerformanceMode(mode); }))
        return;
    // A card chosen on cable or while charging ends the automatic super-core
    // mode: both written in one turn of the worker, saved in one write of the
    // profile.
    const bool endAuto = (m_wired || m_charged) && m_autoSupernucleus;
    // Shared by the two closures: the first stores the outcome of the second device call, the
    // other reads it. It must be on the heap because both can outlive this function.
    auto autoEnded = std::make_shared<bool>(false);
    m_writes.write(
        m_device,
        [id, endAuto, autoEnded](BaseDevice* device) {
            // Only the mode decides the result. If the mode is refused, the automatic setting is
            // not touched; if just the automatic setting fails, the write still counts as done and
            // *autoEnded stays false.
            if (!device->setPerformanceMode(id))
                return false;
            if (endAuto)
                *autoEnded = device->setAutoSupernucleus(0);
            return true;
        },
        [this, id, mode, endAuto, autoEnded](bool written) {
            if (!written) {
                prompt("Failed to set wired automatic entry into super core mode");
                // The cards show the keyboard's mode again.
                emit modeChanged();
                return;
            }
            const ProfileWriteBatch batch;
            // Set only while a read is pending. If it were set with none pending, the next
            // loadInfo would have its fresh answer ignored.
            m_modeWrittenSinceRead = m_modeReadsPending > 0;
            // The profile keeps the keyboard's id, not the page's number: card 3 is saved as
            // ModeID 2, while setMode below gets 3.
            saveGroup(QStringLiteral("performanceMode"), {{QStringLiteral("ModeID"), id}});
            if (endAuto && *autoEnded) {
                m_autoWrittenSinceRead = m_modeReadsPending > 0;
                saveGroup(QStringLiteral("autoSupernucleus"), {{QStringLiteral("AutoSupernucleus"), 0}});
                setAutoSupernucleus(false);
            } else if (endAuto) {
                // The mode was accepted but the automatic setting was not, so its stored value
                // stays on and the signal makes bindings read it again.
                prompt("Failed to set 'Auto-on for wired or charging'");
                emit autoSupernucleusChanged();
            }
            setMode(mode);
        });
}

void KBPerformanceManager::writeAutoSupernucleus(int value)
{
    if (m_writes.waits([this, value] { writeAutoSupernucleus(value); }))
        return;
    // Compared after the wait, because a write still under way may change m_autoSupernucleus.
    if ((value == 0 && !m_autoSupernucleus) || (value == 1 && m_autoSupernucleus))
        return;
    m_writes.write(m_device, [value](BaseDevice* device) { return device->setAutoSupernucleus(value); },
                   [this, value](bool written) {
                       if (!written) {
                           prompt("Failed to set 'Auto-on for wired or charging'");
                           // The toggle, which turned itself over, shows the
                           // keyboard's state again.
                           emit autoSupernucleusChanged();
                           return;
                       }
                       m_autoWrittenSinceRead = m_modeReadsPending > 0;
                       saveGroup(QStringLiteral("autoSupernucleus"), {{QStringLiteral("AutoSupernucleus"), value}});
                       setAutoSupernucleus(value != 0);
                   });
}

void KBPerformanceManager::writeAutoTopSpeed(int value)
{
    // Follows writeAutoSupernucleus, but saves nothing to the profile and sets no written flag:
    // onGetPerformanceMode does not read this value, so no late answer can undo it.
    if (m_writes.waits([this, value] { writeAutoTopSpeed(value); }))
        return;
    if ((value == 0 && !m_autoTopSpeed) || (value == 1 && m_autoTopSpeed))
        return;
    m_writes.write(m_device, [value](BaseDevice* device) { return device->setAutoTopSpeed(value); },
                   [this, value](bool written) {
                       if (!written) {
                           prompt("Failed to set 'Connect the power cable to turn on'");
                           // The member did not change, so the setter would stay silent; this
                           // makes the page read the old value again.
                           emit autoTopSpeedChanged();
                           return;
                       }
                       setAutoTopSpeed(value != 0);
                   });
}
