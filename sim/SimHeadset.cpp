/*
 * Answers a headset's output reports from a scriptable State, and passes what it does not know to
 * SimMemoryDevice. A report first goes to the update module if it came in on one of the module's
 * interfaces, then to the headset's own commands, then to the base class. The module does not act
 * on the device itself: it fills an Effects record, which applyModuleEffects() turns into reports,
 * shown or hidden interfaces, new version numbers or an unplug. State, module and counters are
 * shared with the tests under the pump mutex, and fromScenario() builds the whole from JSON.
 */
#include "SimHeadset.h"

#include "SimScenario.h"

#include <QMutexLocker>

namespace {

// CRC-16 with start value 0xFFFF and the reflected polynomial 0xA001, over the first `length`
// bytes, which must exist. The single byte 0x01 gives 0x807E; a length of 0 gives 0xFFFF.
quint16 modbusCrc(const QByteArray& bytes, int length)
{
    quint16 crc = 0xFFFF;
    for (int i = 0; i < length; ++i) {
        crc ^= quint8(bytes.at(i));
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

} // namespace

SimHeadset::SimHeadset(quint16 vendorId, quint16 productId, const QString& serialNumber, quint8 reportId,
                       quint8 prefix)
    : SimMemoryDevice(vendorId, productId, serialNumber, prefix)
    , m_reportId(reportId)
{
    addCommandReportId(FrameReportId);
    addCommandReportId(reportId);
}

void SimHeadset::addHeadsetInterface(int interfaceNumber)
{
    addInterface(interfaceNumber, {vendorCollection(1, {0x01, 0x02, 0x03, m_reportId}, {FrameReportId, m_reportId})});
}

QByteArray SimHeadset::addVendorInterface(int interfaceNumber, quint16 usagePage, quint16 usage)
{
    SimCollection collection;
    collection.usagePage = usagePage;
    collection.usage = usage;
    collection.inputIds = {VendorReportId};
    collection.outputIds = {VendorReportId};
    addInterface(interfaceNumber, {collection});
    // The path is known only after the interface has been added, so it is looked up again by
    // interface number and usage. The result is empty when nothing matches.
    for (const SimCollection& added : collections()) {
        if (added.interfaceNumber == interfaceNumber && added.usagePage == usagePage && added.usage == usage)
            return added.path;
    }
    return QByteArray();
}

QByteArray SimHeadset::batteryReport(quint8 state, quint8 level)
{
    QByteArray report(ReportSize, '\0');
    report[0] = char(VendorReportId);
    // Byte 3 tells the kinds apart: 0x86 here, 0x88 in a version reply.
    report[3] = char(0x86);
    report[5] = char(state);
    report[7] = char(level);
    return report;
}

void SimHeadset::answerVersion(const QByteArray& path, const QByteArray& report)
{
    // Any other report on this id is dropped without a reply. The report must reach byte 5, where
    // the code stands.
    if (quint8(report.at(1)) != 0x47 || quint8(report.at(2)) != 0x4D || quint8(report.at(3)) != 0x08)
        return;
    const quint8 code = quint8(report.at(5));
    m_state.versionCodes.append(code);
    // Even turns send the five-byte report, odd turns the battery report with level 80:
    // noiseReports = 3 gives five-byte, battery, five-byte, and then the real reply.
    for (int i = 0; i < m_state.noiseReports; ++i) {
        // Reports of the collection that are no version reply: a battery
        // report, and one with the reply's kind in the wrong place.
        pushLocked(path, i % 2 ? batteryReport(0, 80) : QByteArray("\xAB\x47\x4E\x88\x04", 5));
    }
    // Code 4 picks the receiver's text; every other code gets the firmware text, not just 3.
    const QByteArray text = code == 0x04 ? m_state.receiverText : m_state.firmwareText;
    QByteArray answer(ReportSize, '\0');
    answer[0] = char(VendorReportId);
    answer[1] = 0x47;
    answer[2] = 0x4D;
    answer[3] = char(0x88);
    // For "1.0.5" the length byte is 5 + 1 = 6. A replyLength of 0 or more is sent as it is, even
    // if it does not fit the text.
    answer[4] = char(m_state.replyLength >= 0 ? m_state.replyLength : text.size() + 1);
    // Overwrites as many bytes as the text has, so the report keeps its size: "1.0.5" fills bytes
    // 6 to 10 and zeros follow.
    answer.replace(6, text.size(), text);
    pushLocked(path, answer);
}

void SimHeadset::answerOnCommandCollection()
{
    setReplyCollection(commandPath());
    useKitReplies();
}

void SimHeadset::useKitReplies()
{
    QMutexLocker lock(&pumpMutex());
    m_kitReplies = true;
}

SimHeadset::State SimHeadset::state() const
{
    QMutexLocker lock(&pumpMutex());
    return m_state;
}

// Replaces the whole State, the light mode and the logged version codes included. Start from
// state() to change one field; what a report changes between the two calls is overwritten. A
// module that already exists keeps its own version.
void SimHeadset::setState(const State& state)
{
    QMutexLocker lock(&pumpMutex());
    m_state = state;
}

int SimHeadset::framesWithBadCheck() const
{
    QMutexLocker lock(&pumpMutex());
    return m_badChecks;
}

void SimHeadset::addVirovedModule(int commandInterface, int dataInterface)
{
    SimCollection command;
    command.usagePage = SimVirovedModule::CommandUsagePage;
    command.usage = SimVirovedModule::Usage;
    command.inputIds = {SimVirovedModule::CommandReportId};
    command.outputIds = {SimVirovedModule::CommandReportId};
    addInterface(commandInterface, {command});
    SimCollection data;
    // No input ids: the module's status reports go out on the command collection, also those
    // caused by data frames.
    data.usagePage = SimVirovedModule::DataUsagePage;
    data.usage = SimVirovedModule::Usage;
    data.outputIds = {SimVirovedModule::DataReportId};
    addInterface(dataInterface, {data});
    setInterfaceShown(dataInterface, false);
    // Path, interface numbers and module are set under one lock, so code holding the pump lock
    // sees either no module or a complete one.
    QMutexLocker lock(&pumpMutex());
    for (const SimCollection& added : collections()) {
        if (added.interfaceNumber == commandInterface)
            m_moduleCommandPath = added.path;
    }
    m_moduleCommandInterface = commandInterface;
    m_moduleDataInterface = dataInterface;
    // The image takes the kit version at this moment, 1.12 with the default State, so a different
    // version has to be set before this call.
    m_module = std::make_unique<SimVirovedModule>(
        SimVirovedModule::image(m_state.kitMajor, m_state.kitMinor, QByteArray(64, '\x5A')));
}

bool SimHeadset::hasVirovedModule() const
{
    QMutexLocker lock(&pumpMutex());
    return m_module != nullptr;
}

SimVirovedModule SimHeadset::virovedModule() const
{
    QMutexLocker lock(&pumpMutex());
    // Without a module this is a default-constructed one; hasVirovedModule() tells the two cases
    // apart.
    return m_module ? *m_module : SimVirovedModule();
}

// The edit runs under the pump lock and is skipped when there is no module. No Effects are applied
// afterwards, so an edit by itself sends no status report and shows no interface.
void SimHeadset::editVirovedModule(const std::function<void(SimVirovedModule&)>& edit)
{
    QMutexLocker lock(&pumpMutex());
    if (m_module)
        edit(*m_module);
}

void SimHeadset::setVirovedBusy(bool busy)
{
    QMutexLocker lock(&pumpMutex());
    if (!m_module)
        return;
    SimVirovedModule::Effects effects;
    m_module->setBusy(busy, effects);
    applyModuleEffects(effects);
}

// Writes `data` only when there is a module; callers set it to false beforehand.
bool SimHeadset::isModuleInterface(int interfaceNumber, bool* data) const
{
    if (!m_module)
        return false;
    *data = interfaceNumber == m_moduleDataInterface;
    return *data || interfaceNumber == m_moduleCommandInterface;
}

// The caller holds the pump lock. Status reports are queued before interfaces change or the device
// unplugs, and the new version is stored before the unplug. If both showData and hideData are set,
// the data interface ends up hidden.
void SimHeadset::applyModuleEffects(const SimVirovedModule::Effects& effects)
{
    for (const QByteArray& report : effects.statusReports)
        pushLocked(m_moduleCommandPath, report);
    if (effects.showData)
        setInterfaceShown(m_moduleDataInterface, true);
    if (effects.hideData)
        setInterfaceShown(m_moduleDataInterface, false);
    // Both version pairs are updated, because the 0x16 frame answers from major and minor while
    // command 0x0D 0x01 answers from the kit pair.
    if (effects.restarted) {
        // The headset now runs the module's new firmware.
        m_state.kitMajor = m_module->major();
        m_state.kitMinor = m_module->minor();
        m_state.major = m_module->major();
        m_state.minor = m_module->minor();
    }
    if (effects.unplug)
        unplugLocked();
}

bool SimHeadset::acceptsWrite(int interfaceNumber, const QByteArray& report)
{
    bool data = false;
    if (!isModuleInterface(interfaceNumber, &data))
        return SimMemoryDevice::acceptsWrite(interfaceNumber, report);
    SimVirovedModule::Effects effects;
    const bool accepted = m_module->acceptsFrame(data, report, effects);
    // Effects are applied for a refused write as well, since the module may report something while
    // refusing.
    applyModuleEffects(effects);
    return accepted;
}

void SimHeadset::handleOutputReport(const QByteArray& path, const QByteArray& report)
{
    if (m_module) {
        for (const SimCollection& collection : collections()) {
            bool data = false;
            // The report carries a path, the module knows interface numbers, so the collections
            // serve as the map between them. A report on a module interface ends here and does not
            // reach the headset commands, whatever its id.
            if (collection.path != path || !isModuleInterface(collection.interfaceNumber, &data))
                continue;
            SimVirovedModule::Effects effects;
            m_module->handleFrame(data, report, effects);
            applyModuleEffects(effects);
            return;
        }
    }
    // The headset's commands come first, so they take precedence over the base class's answers to
    // the same command bytes.
    if (!handleHeadsetReport(path, report))
        SimMemoryDevice::handleOutputReport(path, report);
}

bool SimHeadset::handleHeadsetReport(const QByteArray& path, const QByteArray& report)
{
    const quint8 id = quint8(report.at(0));
    // Reports with this id count as handled even when answerVersion() sends nothing, which keeps
    // them from the base class.
    if (id == VendorReportId) {
        answerVersion(path, report);
        return true;
    }
    if (id == FrameReportId) {
        const quint16 check = modbusCrc(report, 62);
        // The check covers bytes 0 to 61 and stands high byte first: a CRC of 0x807E is 0x80 in
        // byte 62 and 0x7E in byte 63. A mismatch is counted for framesWithBadCheck() and
        // otherwise looks to the host like silence.
        if (quint8(report.at(62)) != quint8(check >> 8) || quint8(report.at(63)) != quint8(check)) {
            ++m_badChecks;
            return true;
        }
        QByteArray answer(ReportSize, '\0');
        if (report.at(1) == 0x10) {
            answer[0] = char(m_state.pairStatus);
            answer[1] = char(m_state.pairState);
        } else if (report.at(1) == 0x16) {
            answer[0] = char(m_state.versionStatus);
            answer[2] = char(m_state.versionDone);
            answer[4] = char(m_state.major);
            answer[5] = char(m_state.minor);
        } else {
            // A frame with a valid check but another command is consumed without a reply.
            return true;
        }
        // Read from the command handle: byte 0 of the input report is the status.
        pushLocked(path, answer);
        return true;
    }
    if (id != m_reportId)
        return false;
    QByteArray answer(ReportSize, '\0');
    const quint8 command = quint8(report.at(1));
    // Has to be tested before the plain 0x0D below, or the headset version query would be answered
    // with the receiver's version.
    if (command == 0x0D && quint8(report.at(2)) == 0x01) {
        answer[0] = char(StatusDone);
        answer[3] = char(m_state.kitMajor);
        answer[4] = char(m_state.kitMinor);
    } else if (command == 0x0D || command == 0xB0) {
        answer[0] = char(m_state.dongleStatus);
        if (m_kitReplies) {
            answer[3] = char(m_state.kitDongleMajor);
            answer[4] = char(m_state.kitDongleMinor);
        } else {
            // Lowest byte first: 105 is 0x69, so bytes 1 to 4 become 69 00 00 00.
            for (int i = 0; i < 4; ++i)
                answer[1 + i] = char(quint32(m_state.dongleVersion) >> (8 * i));
        }
    } else if (command == 0x0A) {
        // Takes bytes 2 to 6 of the report. The read-back below indexes five bytes, so `light` has
        // to stay five bytes long, also when set through setState().
        m_state.light = report.mid(2, 5);
        return true; // written without a reply
    } else if (command == 0x0E) {
        answer[0] = char(StatusDone);
        for (int i = 0; i < 5; ++i)
            answer[3 + i] = m_state.light.at(i);
    } else {
        // Leaves the command to SimMemoryDevice, through the false result.
        return false;
    }
    reply(answer);
    return true;
}

std::shared_ptr<SimDevice> SimHeadset::fromScenario(const QJsonObject& description)
{
    // A scenario without a reportId gets 0x55, and with it the kit reply layout in both branches
    // below.
    const quint8 reportId = quint8(SimScenario::number(description.value("reportId"), 0x55));
    auto headset = std::make_shared<SimHeadset>(quint16(SimScenario::number(description.value("vid"), 0x24AE)),
                                                quint16(SimScenario::number(description.value("pid"))),
                                                description.value("serial").toString(), reportId,
                                                quint8(SimScenario::number(description.value("prefix"), 0xA5)));
    // A scenario that lists its collections gets them (and its reply
    // collection) from the scenario loader, unless the headset carries a
    // Viroved module ("viroved": its command and data interfaces), whose
    // interfaces come after the listed ones.
    if (description.contains("collections")) {
        // Sets just the reply layout; answerOnCommandCollection() would also choose the reply
        // collection.
        if (reportId == 0x55)
            headset->useKitReplies();
        if (description.contains("viroved")) {
            const QJsonObject module = description.value("viroved").toObject();
            // Collections are added here rather than later so that the module's interfaces can
            // follow them.
            SimScenario::addCollections(*headset, description);
            headset->addVirovedModule(int(SimScenario::number(module.value("commandInterface"), 3)),
                                      int(SimScenario::number(module.value("dataInterface"), 4)));
        }
        return headset;
    }
    headset->addHeadsetInterface(int(SimScenario::number(description.value("interface"), 0)));
    if (reportId == 0x55)
        headset->answerOnCommandCollection();
    return headset;
}

void SimHeadset::registerScenarioFamily()
{
    SimScenario::registerFamily(QStringLiteral("headset"), &SimHeadset::fromScenario);
}

// Of the State only the light mode is stored; versions, scripted replies and the module are not.
void SimHeadset::saveFlashLocked(QJsonObject& state) const
{
    SimMemoryDevice::saveFlashLocked(state);
    state.insert(QStringLiteral("light"), flashBytes(m_state.light));
}

bool SimHeadset::restoreFlashLocked(const QJsonObject& state)
{
    QByteArray light;
    // The light bytes are read into a local first: if they are bad, the base class is not asked to
    // restore anything, and if the base class fails, the current light mode stays.
    if (!readFlashBytes(state.value(QStringLiteral("light")), m_state.light.size(), &light)
        || !SimMemoryDevice::restoreFlashLocked(state))
        return false;
    m_state.light = light;
    return true;
}
