/*
 * Answers a simulated headset's control requests from state built out of its descriptors and
 * adjusted by the setters. attach parses the configuration first and then installs the handlers,
 * which pass class requests to classRequest and vendor requests to vendorRequest. The descriptors
 * decide which entities and controls exist; values, ranges, selections and terminal state are
 * looked up per request. Handlers and accessors share one lock, and the private helpers rely on
 * their caller where they need it.
 */
#include "SimUac10Headset.h"
#include "SimBytes.h"

namespace {
constexpr uint8_t setCur = 0x01;
constexpr uint8_t getCur = 0x81;
constexpr uint8_t getMin = 0x82;
constexpr uint8_t getMax = 0x83;
constexpr uint8_t getRes = 0x84;
constexpr uint8_t getMem = 0x85;
constexpr uint8_t typeList = 0x86;
} // namespace

SimUac10Headset::SimUac10Headset(SimUsbDevice& device, uint8_t statusEndpoint)
    : m_device(device)
    , m_statusEndpoint(statusEndpoint)
{
}

// GET_CUR's code is registered twice, once as a class and once as a vendor request, and the two
// lead to different handlers. Each handler holds a shared pointer, so the headset stays alive even
// if the caller drops the returned one.
std::shared_ptr<SimUac10Headset> SimUac10Headset::attach(SimUsbDevice& device,
    const std::vector<uint8_t>& configuration, uint8_t statusEndpoint)
{
    // The constructor is private, which rules out make_shared here.
    std::shared_ptr<SimUac10Headset> headset(new SimUac10Headset(device, statusEndpoint));
    headset->readDescriptors(configuration);
    for (uint8_t request : {setCur, getCur, getMin, getMax, getRes, getMem})
        device.onClassRequest(request, [headset](const SimUsbControlSetup& setup, std::vector<uint8_t>& data) {
            return headset->classRequest(setup, data);
        });
    for (uint8_t request : {getCur, typeList})
        device.onVendorRequest(request, [headset](const SimUsbControlSetup& setup, std::vector<uint8_t>& data) {
            return headset->vendorRequest(setup, data);
        });
    return headset;
}

// Fills the entity table, the first selections and the terminals' default types. It takes no lock
// because attach calls it before any handler can reach the headset.
void SimUac10Headset::readDescriptors(const std::vector<uint8_t>& c)
{
    bool control = false;
    // Every descriptor starts with its length, so that byte is the step to the next. A length
    // below 2 or one running past the end stops the walk, which keeps it from looping forever on a
    // zero.
    for (size_t at = 0; at + 2 < c.size() && c[at] >= 2 && at + c[at] <= c.size(); at += c[at]) {
        const uint8_t* d = &c[at];
        if (d[1] == 0x04 && d[0] >= 9) {
            // Only the units after an AudioControl interface count. Streaming interfaces reuse the
            // same class-specific descriptor type with other meanings, so each interface
            // descriptor switches this on or off.
            control = d[5] == 1 && d[6] == 1;
            continue;
        }
        if (!control || d[1] != 0x24 || d[0] < 4)
            continue;
        Entity entity;
        entity.subtype = d[2];
        if (d[2] == 6 && d[0] >= 7) {
            entity.controlSize = d[5];
            // The control maps lie between the 6-byte head and the final string index. A 10-byte
            // unit with controlSize 1 therefore yields three entries: master, channel 1 and
            // channel 2.
            entity.controls.assign(d + 6, d + d[0] - 1);
        } else if ((d[2] == 4 || d[2] == 5) && d[0] >= 5) {
            entity.inputs = d[4];
            // Selector inputs count from 1, so a fresh selector stands on its first input.
            if (d[2] == 5)
                m_selections[d[3]] = 1;
        } else if (d[2] == 3 && d[0] >= 9) {
            SimHeadsetTerminal& terminal = m_terminals[d[3]];
            // The descriptor's terminal type serves as the default until setActiveType replaces
            // it.
            terminal.current = terminal.defaultCurrent = uint16_t(d[4] | d[5] << 8);
        }
        if (d[2] >= 2 && d[2] <= 6)
            m_entities[d[3]] = entity;
    }
}

// Tells the controls that carry one byte from those that carry two; request lengths, sign
// extension and default ranges all follow from it.
bool SimUac10Headset::oneByte(uint8_t control)
{
    return control == 1 || control == 3 || control == 4 || control == 5 || control == 7 || control == 9
        || control == 10;
}

// Channel 0 is the master entry, and bit control - 1 of an entry stands for the control. With size
// 1 and maps 01 02 02, control 2 on channel 1 reads 0x02, bit 1, and exists; on channel 0 it reads
// 0x01 and does not.
bool SimUac10Headset::hasControl(const Entity& entity, uint8_t control, uint8_t channel) const
{
    if (entity.subtype != 6 || entity.controlSize == 0 || control == 0 || control > 16)
        return false;
    const size_t at = size_t(channel) * entity.controlSize;
    if (at >= entity.controls.size())
        return false;
    uint32_t bits = entity.controls[at];
    // Control numbers stop at 16, so two bytes of a wider map are enough.
    if (entity.controlSize > 1 && at + 1 < entity.controls.size())
        bits |= uint32_t(entity.controls[at + 1]) << 8;
    return bits >> (control - 1) & 1;
}

SimUac10Headset::Range SimUac10Headset::rangeOf(uint8_t entity, uint8_t control) const
{
    // The key has no channel, so one range serves all channels of a control.
    const auto found = m_ranges.find(uint32_t(entity) << 8 | control);
    if (found != m_ranges.end())
        return found->second;
    // Two-byte levels in 1/256 dB (-60 dB to 0 dB in 1 dB steps); one-byte ones 0..1.
    return oneByte(control) ? Range{0, 1, 1} : Range{-0x3C00, 0, 0x100};
}

// Checks run from the general to the specific: endpoint requests, known entity, memory block,
// selector, then feature unit controls. Any mismatch returns STATUS_UNSUCCESSFUL.
NTSTATUS SimUac10Headset::classRequest(const SimUsbControlSetup& setup, std::vector<uint8_t>& data)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The streaming endpoints' sampling-frequency control (3 bytes): SET_CUR
    // is taken, GET_CUR answers the rate last set (the device records it).
    if (setup.function == URB_FUNCTION_CLASS_ENDPOINT) {
        if (setup.value != 0x0100)
            return STATUS_UNSUCCESSFUL;
        if (setup.request == setCur && !setup.in && data.size() >= 3) {
            m_endpointRates[uint8_t(setup.index & 0xFF)] = {data[0], data[1], data[2]};
            return STATUS_SUCCESS;
        }
        const auto rate = m_endpointRates.find(uint8_t(setup.index & 0xFF));
        if (setup.request != getCur || !setup.in || rate == m_endpointRates.end())
            return STATUS_UNSUCCESSFUL;
        data = rate->second;
        return STATUS_SUCCESS;
    }
    // For an entity request the high byte of the index is the entity id.
    const uint8_t entityId = uint8_t(setup.index >> 8);
    const auto found = m_entities.find(entityId);
    if (found == m_entities.end())
        return STATUS_UNSUCCESSFUL;
    const Entity& entity = found->second;
    // Handled before the subtype is looked at, so any entity from the descriptors can have a
    // block. The value is the byte offset: from a 10-byte block, offset 4 and length 4 give bytes
    // 4 to 7. An offset at or past the end fails.
    if (setup.request == getMem) {
        const auto block = m_vendorBlocks.find(entityId);
        if (block == m_vendorBlocks.end() || setup.value >= block->second.size())
            return STATUS_UNSUCCESSFUL;
        data.assign(block->second.begin() + setup.value, block->second.end());
        if (data.size() > setup.length)
            data.resize(setup.length);
        return STATUS_SUCCESS;
    }
    if (entity.subtype == 5) {
        if (setup.value != 0 || setup.length != 1)
            return STATUS_UNSUCCESSFUL;
        if (setup.request == getCur) {
            data = {m_selections[entityId]};
            return STATUS_SUCCESS;
        }
        // A choice outside 1 to the unit's input count is refused and leaves the old selection in
        // place.
        if (setup.request == setCur && data.size() == 1 && data[0] >= 1 && data[0] <= entity.inputs) {
            m_selections[entityId] = data[0];
            return STATUS_SUCCESS;
        }
        return STATUS_UNSUCCESSFUL;
    }
    // The value holds the control in its high byte and the channel in its low byte: 0x0201 is
    // control 2 on channel 1.
    const uint8_t control = uint8_t(setup.value >> 8);
    const uint8_t channel = uint8_t(setup.value);
    if (!hasControl(entity, control, channel))
        return STATUS_UNSUCCESSFUL;
    const uint32_t size = oneByte(control) ? 1 : 2;
    if (setup.length != size)
        return STATUS_UNSUCCESSFUL;
    int16_t value = 0;
    const Range range = rangeOf(entityId, control);
    switch (setup.request) {
    case setCur:
        if (data.size() != size)
            return STATUS_UNSUCCESSFUL;
        // One-byte values are sign-extended, so 0xFF is kept as -1 and still goes out as 0xFF. Two
        // bytes 00 C4 become 0xC400, which is -15360 or -60 dB.
        m_values[ControlValueKey(entityId, control, channel)] = size == 1 ? int16_t(int8_t(data[0]))
                                                                   : int16_t(uint16_t(data[0] | data[1] << 8));
        return STATUS_SUCCESS;
    case getCur: {
        const auto stored = m_values.find(ControlValueKey(entityId, control, channel));
        // A control that was never set reads as 0.
        value = stored == m_values.end() ? 0 : stored->second;
        break;
    }
    case getMin:
        value = range.minimum;
        break;
    case getMax:
        value = range.maximum;
        break;
    case getRes:
        value = range.resolution;
        break;
    default:
        return STATUS_UNSUCCESSFUL;
    }
    data = {uint8_t(value)};
    if (size == 2)
        data.push_back(uint8_t(uint16_t(value) >> 8));
    return STATUS_SUCCESS;
}

// The index's high byte names the terminal. Replies are built in full and cut to the requested
// length at the end.
NTSTATUS SimUac10Headset::vendorRequest(const SimUsbControlSetup& setup, std::vector<uint8_t>& data)
{
    std::lock_guard<std::mutex> guard(m_lock);
    SimHeadsetTerminal* found = m_terminals.find(uint8_t(setup.index >> 8));
    // The descriptors alone create an entry for each output terminal, so its existence is not
    // enough: it answers only once a type list, an active type or a jack list was set up.
    if (!found || (found->types.empty() && !found->answersCurrent && found->jacks.empty()))
        return STATUS_UNSUCCESSFUL;
    SimHeadsetTerminal& terminal = *found;
    if (setup.request == typeList && setup.value == 0x0800 && setup.in) {
        data.clear();
        // The reply is a two-byte count followed by six bytes per type, the type itself and four
        // zeros. Two types make 14 bytes.
        data.push_back(uint8_t(terminal.types.size()));
        data.push_back(uint8_t(terminal.types.size() >> 8));
        for (uint16_t type : terminal.types) {
            data.push_back(uint8_t(type));
            data.push_back(uint8_t(type >> 8));
            data.insert(data.end(), 4, 0);
        }
    } else if (setup.request == getCur && setup.value == 0x0800) {
        // Once the count is used up, selecting a type fails as well as reading it. With afterReads
        // 2, two reads are answered and the third stalls; selections do not use up the count.
        if (terminal.refusesCurrent && terminal.readsBeforeRefusal == 0)
            return STATUS_UNSUCCESSFUL;
        if (setup.in) {
            if (terminal.refusesCurrent)
                --terminal.readsBeforeRefusal;
            data = {uint8_t(terminal.current), uint8_t(terminal.current >> 8)};
        } else {
            if (data.size() != 2)
                return STATUS_UNSUCCESSFUL;
            terminal.current = uint16_t(data[0] | data[1] << 8);
            return STATUS_SUCCESS;
        }
    } else if (setup.request == getCur && setup.value == 0x02FF && setup.in) {
        // The list follows the current type, so selecting another type changes the jacks reported
        // here.
        const auto jacks = terminal.jacks.find(terminal.current);
        if (jacks == terminal.jacks.end())
            return STATUS_UNSUCCESSFUL;
        data.clear();
        data.push_back(uint8_t(jacks->second.size()));
        for (const Jack& jack : jacks->second) {
            AppendLe(data, jack.channelMask, 4);
            AppendLe(data, jack.pinWord, 4);
        }
        // One jack already fills 9 bytes, a count and two 4-byte fields, so only an empty list is
        // padded.
        if (data.size() < 9)
            data.resize(9, 0);
    } else if (setup.request == getCur && setup.value == 0x0200 && setup.in) {
        data = {0};
        AppendLe(data, terminal.connected, 4);
        data.push_back(0);
    } else {
        return STATUS_UNSUCCESSFUL;
    }
    // A host may first ask for just the count: a length of 2 on the type list returns only its
    // first two bytes.
    if (data.size() > setup.length)
        data.resize(setup.length);
    return STATUS_SUCCESS;
}

// Stores the value without checking the descriptor or the range, so a test can plant any value. A
// request still reaches it only if the unit lists the control.
void SimUac10Headset::setValue(uint8_t entity, uint8_t control, uint8_t channel, int16_t value)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_values[ControlValueKey(entity, control, channel)] = value;
}

int16_t SimUac10Headset::value(uint8_t entity, uint8_t control, uint8_t channel) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_values.find(ControlValueKey(entity, control, channel));
    return found == m_values.end() ? 0 : found->second;
}

void SimUac10Headset::setRange(uint8_t entity, uint8_t control, Range range)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_ranges[uint32_t(entity) << 8 | control] = range;
}

// Unlike a SET_CUR request, this does not check the selection against the unit's inputs.
void SimUac10Headset::setSelection(uint8_t entity, uint8_t selection)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_selections[entity] = selection;
}

uint8_t SimUac10Headset::selection(uint8_t entity) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_selections.find(entity);
    return found == m_selections.end() ? 0 : found->second;
}

void SimUac10Headset::setVendorBlock(uint8_t entity, std::vector<uint8_t> block)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_vendorBlocks[entity] = std::move(block);
}

void SimUac10Headset::setTypeList(uint8_t terminal, std::vector<uint16_t> types)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_terminals.setTypeList(terminal, std::move(types));
}

void SimUac10Headset::setActiveType(uint8_t terminal, uint16_t type)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_terminals.setCurrentType(terminal, type);
    // Lets a terminal with neither type list nor jacks pass the check at the start of
    // vendorRequest.
    m_terminals[terminal].answersCurrent = true;
}

void SimUac10Headset::refuseActiveType(uint8_t terminal, int afterReads)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_terminals[terminal].refusesCurrent = true;
    m_terminals[terminal].readsBeforeRefusal = afterReads;
}

uint16_t SimUac10Headset::activeType(uint8_t terminal) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_terminals.currentType(terminal);
}

void SimUac10Headset::setJacks(uint8_t terminal, uint16_t type, std::vector<Jack> jacks)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_terminals.setJacks(terminal, type, std::move(jacks));
}

void SimUac10Headset::setConnectedMask(uint8_t terminal, uint32_t mask)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_terminals.setConnectedMask(terminal, mask);
}

// Only sends the two-byte message and changes no state, so set the new value first for the host to
// find it when it reads back. No lock is needed, as the device reference and endpoint are fixed at
// construction.
void SimUac10Headset::reportChange(uint8_t entity)
{
    m_device.sendIn(m_statusEndpoint, {0x00, entity});
}

// Values planted with setValue are dropped too and read as 0 afterwards. Ranges, vendor blocks,
// type lists and jack lists describe the device and stay.
void SimUac10Headset::powerDown()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_values.clear();
    for (auto& selection : m_selections)
        selection.second = 1;
    m_terminals.powerDown();
}
