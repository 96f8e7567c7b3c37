/*
 * Answers the class and vendor control requests of a simulated headset from tables filled in two
 * ways: the descriptors are parsed once at attach, and setters let a test change the answers
 * later. A request enters through the registered handlers, is routed by the entity id in the high
 * byte of wIndex, and ends in code for that entity's subtype, which fills the data buffer or
 * stores what the host wrote. Handlers and setters share the tables under m_lock; the private
 * request helpers expect it to be held already. A refusal is STATUS_UNSUCCESSFUL and leaves the
 * stored values as they were.
 */
#include "SimUac20Headset.h"
#include "SimBytes.h"

namespace {
constexpr uint8_t requestCur = 0x01;
constexpr uint8_t requestRange = 0x02;
constexpr uint8_t requestMem = 0x03;

// Reads a little-endian word; bytes past the end count as zero, so {0x80, 0xBB} at 0 gives 0xBB80,
// which is 48000.
uint32_t get32(const std::vector<uint8_t>& data, size_t at)
{
    uint32_t v = 0;
    for (size_t i = 0; i < 4 && at + i < data.size(); ++i)
        v |= uint32_t(data[at + i]) << (8 * i);
    return v;
}

// The answer cut to what the host asked for.
NTSTATUS answer(std::vector<uint8_t>& data, const SimUsbControlSetup& setup)
{
    // A host may ask for the two-byte count first and the whole list later: a 14-byte RANGE answer
    // read with length 2 keeps just the count. A shorter answer is left as it is.
    if (data.size() > setup.length)
        data.resize(setup.length);
    return STATUS_SUCCESS;
}
} // namespace

SimUac20Headset::SimUac20Headset(SimUsbDevice& device, uint8_t statusEndpoint)
    : m_device(device)
    , m_statusEndpoint(statusEndpoint)
{
}

// The tables are filled before a handler is registered, so no request meets them half built. Each
// handler captures the shared pointer, which keeps the headset alive as long as a handler exists,
// even if the caller drops the result.
std::shared_ptr<SimUac20Headset> SimUac20Headset::attach(SimUsbDevice& device,
    const std::vector<uint8_t>& configuration, uint8_t statusEndpoint)
{
    std::shared_ptr<SimUac20Headset> headset(new SimUac20Headset(device, statusEndpoint));
    headset->readDescriptors(configuration);
    for (uint8_t request : {requestCur, requestRange, requestMem}) {
        device.onClassRequest(request, [headset](const SimUsbControlSetup& setup, std::vector<uint8_t>& data) {
            return headset->request(setup, data, false);
        });
    }
    // The vendor function uses the same request codes; the true flag is what tells the two paths
    // apart later. MEM is not registered here.
    for (uint8_t request : {requestCur, requestRange})
        device.onVendorRequest(request, [headset](const SimUsbControlSetup& setup, std::vector<uint8_t>& data) {
            return headset->request(setup, data, true);
        });
    return headset;
}

// Walks the configuration once and turns the units behind the AudioControl interface into
// entities, with their starting values. It takes no lock, because it runs before the handlers
// exist.
void SimUac20Headset::readDescriptors(const std::vector<uint8_t>& c)
{
    bool control = false;
    // The walk ends at the first descriptor that is shorter than two bytes or runs past the
    // buffer. Without the length test a zero length would keep it in place for ever.
    for (size_t at = 0; at + 2 < c.size() && c[at] >= 2 && at + c[at] <= c.size(); at += c[at]) {
        const uint8_t* d = &c[at];
        if (d[1] == 0x04 && d[0] >= 9) {
            // The flag holds until the next interface descriptor, so class-specific descriptors of
            // a streaming interface are not taken for entities. Streaming settings are gathered as
            // bits: settings 0 and 1 give 0x03, and numbers above 7 do not fit the byte.
            control = d[5] == 1 && d[6] == 1;
            if (control)
                m_interface = d[2];
            else if (d[5] == 1 && d[6] == 2 && d[3] < 8)
                m_validAlternates[d[2]] |= uint8_t(1u << d[3]);
            continue;
        }
        // Subtype 1 is the header, which has no id in byte 3; the other subtypes need at least
        // four bytes for theirs.
        if (!control || d[1] != 0x24 || d[0] < 4 || d[2] == 1)
            continue;
        Entity entity;
        entity.subtype = d[2];
        switch (d[2]) {
        case 2:
        case 3:
            if (d[0] >= 6)
                entity.terminalType = uint16_t(d[4] | d[5] << 8);
            if (d[2] == 3) {
                SimHeadsetTerminal& terminal = m_terminals[d[3]];
                terminal.current = terminal.defaultCurrent = entity.terminalType;
            } else {
                m_terminals[d[3]];
            }
            break;
        case 4:
        case 5:
            // The input count is the upper bound for later selector writes. Inputs are numbered
            // from 1, so a selector starts on 1 and not on 0.
            entity.inputs = d[0] > 4 ? d[4] : 0;
            if (d[2] == 5)
                m_selections[d[3]] = 1;
            break;
        case 6:
            // The maps start at byte 5 and the last byte is the string index, hence the minus one.
            // A stereo unit of 18 bytes gives maps at 5, 9 and 13: master, then channels 1 and 2.
            for (size_t k = 5; k + 4 <= size_t(d[0]) - 1; k += 4)
                entity.controls.push_back(uint32_t(d[k]) | uint32_t(d[k + 1]) << 8 | uint32_t(d[k + 2]) << 16
                    | uint32_t(d[k + 3]) << 24);
            break;
        case 10:
            m_clockValid[d[3]] = 1;
            break;
        default:
            break;
        }
        // Subtypes without a case are stored too, and request() refuses them later. A repeated id
        // replaces the earlier entity.
        m_entities[d[3]] = entity;
    }
}

bool SimUac20Headset::hasControl(uint8_t id, const Entity& entity, uint8_t control, uint8_t channel) const
{
    // Bit 7 picks the vendor block's maps instead of the descriptor's. The rest is a number from 1
    // to 16, since a 32-bit map holds two bits per control.
    const uint8_t number = control & 0x7F;
    if (number == 0 || number > 16)
        return false;
    uint32_t map = 0;
    if (control & 0x80) {
        // The maps follow 16 leading bytes and the length word, so channel 1 lies at 22 and needs
        // a block of at least 26 bytes.
        const auto block = m_vendorBlocks.find(id);
        if (block == m_vendorBlocks.end() || 18 + 4 * size_t(channel) + 4 > block->second.size())
            return false;
        map = get32(block->second, 18 + 4 * size_t(channel));
    } else {
        if (channel >= entity.controls.size())
            return false;
        map = entity.controls[channel];
    }
    // A nonzero pair means present, whether or not it is writable. Control 2 shifts by 2: map 0xF
    // gives 3, present; control 1 in map 0xC gives 0, absent.
    return (map >> (2 * (number - 1)) & 0x3) != 0;
}

NTSTATUS SimUac20Headset::request(const SimUsbControlSetup& setup, std::vector<uint8_t>& data, bool vendor)
{
    // Held for the whole request, so the helpers below must not call the public setters or
    // getters: the mutex is not recursive.
    std::lock_guard<std::mutex> guard(m_lock);
    const uint8_t id = uint8_t(setup.index >> 8);
    // The valid-alternate-settings control of a streaming interface: a
    // one-byte bitmap of its settings (all it has, unless a test says less).
    const auto streaming = m_validAlternates.find(uint8_t(setup.index));
    if (!vendor && id == 0 && streaming != m_validAlternates.end()) {
        if (setup.request != requestCur || !setup.in || setup.value != 0x0200)
            return STATUS_UNSUCCESSFUL;
        data = {0x01, streaming->second};
        if (data.size() > setup.length)
            data.resize(setup.length);
        return STATUS_SUCCESS;
    }
    if (uint8_t(setup.index) != m_interface)
        return STATUS_UNSUCCESSFUL;
    const auto found = m_entities.find(id);
    if (found == m_entities.end())
        return STATUS_UNSUCCESSFUL;
    const Entity& entity = found->second;
    switch (entity.subtype) {
    case 10:
        return vendor ? STATUS_UNSUCCESSFUL : clockRequest(id, setup, data);
    case 2:
    case 3:
        return terminalRequest(id, entity, setup, data, vendor);
    case 6:
        return featureRequest(id, entity, setup, data, vendor);
    case 5:
        // A selector knows one control, its one-byte CUR. A write outside 1 to the input count is
        // refused: with two inputs, 3 fails and the old selection stays.
        if (vendor || setup.request != requestCur || setup.value != 0x0100 || setup.length != 1)
            return STATUS_UNSUCCESSFUL;
        if (setup.in) {
            data = {m_selections[id]};
            return STATUS_SUCCESS;
        }
        if (data.size() != 1 || data[0] < 1 || data[0] > entity.inputs)
            return STATUS_UNSUCCESSFUL;
        m_selections[id] = data[0];
        return STATUS_SUCCESS;
    default:
        return STATUS_UNSUCCESSFUL;
    }
}

NTSTATUS SimUac20Headset::clockRequest(uint8_t id, const SimUsbControlSetup& setup, std::vector<uint8_t>& data)
{
    const uint8_t control = uint8_t(setup.value >> 8);
    if (uint8_t(setup.value) != 0)
        return STATUS_UNSUCCESSFUL;
    // The lookup creates an empty list for a clock without ranges. Its RANGE then reports a count
    // of 0, and each rate write is refused.
    const std::vector<Subrange>& ranges = m_clockRanges[id];
    if (control == 1 && setup.request == requestRange && setup.in) {
        data.clear();
        AppendLe(data, uint32_t(ranges.size()), 2);
        for (const Subrange& r : ranges) {
            AppendLe(data, uint32_t(r.minimum), 4);
            AppendLe(data, uint32_t(r.maximum), 4);
            AppendLe(data, uint32_t(r.resolution), 4);
        }
        return answer(data, setup);
    }
    if (control == 1 && setup.request == requestCur) {
        if (setup.in) {
            data.clear();
            AppendLe(data, m_clockRates[id], 4);
            return answer(data, setup);
        }
        if (data.size() != 4)
            return STATUS_UNSUCCESSFUL;
        const uint32_t rate = get32(data, 0);
        // Checked before the ranges, so that a rate the clock still lists in RANGE can fail when
        // it is set.
        const auto refused = m_refusedRates.find(id);
        if (refused != m_refusedRates.end() && refused->second == rate)
            return STATUS_UNSUCCESSFUL;
        for (const Subrange& r : ranges) {
            const bool inside = rate >= uint32_t(r.minimum) && rate <= uint32_t(r.maximum);
            // Resolution 0 admits the minimum alone and also avoids a division by zero. With 8000
            // to 96000 in steps of 8000, 48000 passes (40000 % 8000 is 0) and 44100 fails (36100
            // leaves 4100).
            if (inside && (r.resolution == 0 ? rate == uint32_t(r.minimum) : (rate - uint32_t(r.minimum)) % uint32_t(r.resolution) == 0)) {
                m_clockRates[id] = rate;
                return STATUS_SUCCESS;
            }
        }
        return STATUS_UNSUCCESSFUL;
    }
    if (control == 2 && setup.request == requestCur && setup.in) {
        data = {m_clockValid[id]};
        return answer(data, setup);
    }
    return STATUS_UNSUCCESSFUL;
}

NTSTATUS SimUac20Headset::terminalRequest(uint8_t id, const Entity& entity, const SimUsbControlSetup& setup,
    std::vector<uint8_t>& data, bool vendor)
{
    SimHeadsetTerminal& terminal = m_terminals[id];
    const uint8_t control = uint8_t(setup.value >> 8);
    const uint8_t channel = uint8_t(setup.value);
    if (control == 8 && entity.subtype == 3 && channel == 0) {
        if (setup.request == requestRange && setup.in && !vendor) {
            if (terminal.types.empty())
                return STATUS_UNSUCCESSFUL;
            data.clear();
            AppendLe(data, uint32_t(terminal.types.size()), 2);
            // Each type is a discrete subrange, minimum equal to maximum with resolution 0; three
            // types make 2 + 3 x 6 = 20 bytes.
            for (uint16_t type : terminal.types) {
                AppendLe(data, type, 2);
                AppendLe(data, type, 2);
                AppendLe(data, 0, 2);
            }
            return answer(data, setup);
        }
        if (setup.request != requestCur)
            return STATUS_UNSUCCESSFUL;
        if (setup.in) {
            data.clear();
            AppendLe(data, terminal.current, 2);
            return answer(data, setup);
        }
        if (data.size() != 2)
            return STATUS_UNSUCCESSFUL;
        // The new type also decides which jack list the next connector read returns.
        terminal.current = uint16_t(data[0] | data[1] << 8);
        return STATUS_SUCCESS;
    }
    if (control != 2 || setup.request != requestCur || !setup.in || vendor)
        return STATUS_UNSUCCESSFUL;
    // Jack lists are kept per type. An output terminal follows its current type, an input terminal
    // the fixed one from its descriptor.
    const uint16_t type = entity.subtype == 3 ? terminal.current : entity.terminalType;
    const auto jacks = terminal.jacks.find(type);
    if (channel == 0xFF) {
        if (jacks == terminal.jacks.end())
            return STATUS_UNSUCCESSFUL;
        data.clear();
        data.push_back(uint8_t(jacks->second.size()));
        for (const Jack& jack : jacks->second) {
            AppendLe(data, jack.channelMask, 4);
            AppendLe(data, jack.pinWord, 4);
        }
        // A list that is present but empty is padded to one zeroed entry behind a count of 0, so
        // the full answer has at least 9 bytes; two jacks make 17. A type with no list at all is
        // refused above.
        if (data.size() < 9)
            data.resize(9, 0);
        return answer(data, setup);
    }
    if (channel == 0) {
        data = {2};
        AppendLe(data, terminal.connected, 4);
        data.push_back(0);
        return answer(data, setup);
    }
    return STATUS_UNSUCCESSFUL;
}

NTSTATUS SimUac20Headset::featureRequest(uint8_t id, const Entity& entity, const SimUsbControlSetup& setup,
    std::vector<uint8_t>& data, bool vendor)
{
    // MEM comes before the control check because its wValue is a byte offset into the block, not a
    // control and channel. Offset 16 of a 22-byte block returns the last 6 bytes; an offset at or
    // past the end is refused.
    if (setup.request == requestMem) {
        const auto block = m_vendorBlocks.find(id);
        if (!setup.in || block == m_vendorBlocks.end() || setup.value >= block->second.size())
            return STATUS_UNSUCCESSFUL;
        data.assign(block->second.begin() + setup.value, block->second.end());
        return answer(data, setup);
    }
    const uint8_t control = uint8_t(setup.value >> 8);
    const uint8_t channel = uint8_t(setup.value);
    if (!hasControl(id, entity, control, channel))
        return STATUS_UNSUCCESSFUL;
    // The vendor function carries only two-byte CUR reads of vendor controls.
    if (vendor && (setup.request != requestCur || !setup.in || !(control & 0x80) || setup.length != 2))
        return STATUS_UNSUCCESSFUL;
    if (setup.request == requestRange) {
        if (!setup.in || (setup.length != 5 && setup.length != 8))
            return STATUS_UNSUCCESSFUL;
        // The requested length gives the value width: 2 + 3 x 1 = 5 or 2 + 3 x 2 = 8. With more
        // subranges the count tells the true number while the data is cut to that length.
        const int width = setup.length == 5 ? 1 : 2;
        auto found = m_ranges.find(uint32_t(id) << 8 | control);
        // Without a list from the test, a one-byte control runs from 0 to 1. A two-byte one runs
        // from -0x3C00 to 0 in steps of 0x100, which for a volume in 1/256 dB is -60 dB to 0 dB by
        // 1 dB.
        const std::vector<Subrange> ranges = found != m_ranges.end()
            ? found->second
            : std::vector<Subrange>{width == 1 ? Subrange{0, 1, 1} : Subrange{-0x3C00, 0, 0x100}};
        data.clear();
        AppendLe(data, uint32_t(ranges.size()), 2);
        for (const Subrange& r : ranges) {
            AppendLe(data, uint32_t(r.minimum), width);
            AppendLe(data, uint32_t(r.maximum), width);
            AppendLe(data, uint32_t(r.resolution), width);
        }
        return answer(data, setup);
    }
    if (setup.request != requestCur || (setup.length != 1 && setup.length != 2))
        return STATUS_UNSUCCESSFUL;
    const uint32_t key = ControlValueKey(id, control, channel);
    if (setup.in) {
        const auto stored = m_values.find(key);
        data.clear();
        AppendLe(data, uint32_t(stored == m_values.end() ? 0 : stored->second), int(setup.length));
        return STATUS_SUCCESS;
    }
    if (data.size() != setup.length)
        return STATUS_UNSUCCESSFUL;
    // Values are stored sign-extended, so value() returns what the host meant: 0xFF becomes -1,
    // and the bytes 0x00, 0xC4 become -15360.
    m_values[key] = data.size() == 1 ? int32_t(int8_t(data[0])) : int32_t(int16_t(uint16_t(data[0] | data[1] << 8)));
    return STATUS_SUCCESS;
}

void SimUac20Headset::setClockRanges(uint8_t clock, std::vector<Subrange> ranges)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The clock starts on the first subrange's minimum, read before the list is moved away. An
    // empty list leaves the rate unchanged.
    if (!ranges.empty())
        m_clockRates[clock] = uint32_t(ranges.front().minimum);
    m_clockRanges[clock] = std::move(ranges);
}

// Takes no lock itself, because setClockRanges does; locking here as well would deadlock.
void SimUac20Headset::setClockRates(uint8_t clock, const std::vector<uint32_t>& rates)
{
    std::vector<Subrange> ranges;
    for (uint32_t rate : rates)
        ranges.push_back({int32_t(rate), int32_t(rate), 0});
    setClockRanges(clock, std::move(ranges));
}

uint32_t SimUac20Headset::clockRate(uint8_t clock) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_clockRates.find(clock);
    return found == m_clockRates.end() ? 0 : found->second;
}

void SimUac20Headset::setClockValid(uint8_t clock, uint8_t valid)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_clockValid[clock] = valid;
}

// One rate is kept per clock, so a second call replaces the first. A clock already running at that
// rate keeps it.
void SimUac20Headset::refuseClockRate(uint8_t clock, uint32_t rate)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_refusedRates[clock] = rate;
}

void SimUac20Headset::setValue(uint8_t entity, uint8_t control, uint8_t channel, int32_t value)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_values[ControlValueKey(entity, control, channel)] = value;
}

int32_t SimUac20Headset::value(uint8_t entity, uint8_t control, uint8_t channel) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_values.find(ControlValueKey(entity, control, channel));
    return found == m_values.end() ? 0 : found->second;
}

// An empty list is an answer of its own, a count of 0, and does not bring back the default range.
void SimUac20Headset::setRanges(uint8_t entity, uint8_t control, std::vector<Subrange> ranges)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_ranges[uint32_t(entity) << 8 | control] = std::move(ranges);
}

void SimUac20Headset::setSelection(uint8_t entity, uint8_t selection)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_selections[entity] = selection;
}

uint8_t SimUac20Headset::selection(uint8_t entity) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_selections.find(entity);
    return found == m_selections.end() ? 0 : found->second;
}

void SimUac20Headset::setVendorBlock(uint8_t entity, std::vector<uint8_t> block)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_vendorBlocks[entity] = std::move(block);
}

std::vector<uint8_t> SimUac20Headset::vendorBlock(const std::vector<uint32_t>& maps)
{
    std::vector<uint8_t> block(16, 0);
    AppendLe(block, uint32_t(18 + 4 * maps.size()), 2);
    for (uint32_t map : maps)
        AppendLe(block, map, 4);
    return block;
}

void SimUac20Headset::setTypeList(uint8_t terminal, std::vector<uint16_t> types)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_terminals.setTypeList(terminal, std::move(types));
}

void SimUac20Headset::setCurrentType(uint8_t terminal, uint16_t type)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_terminals.setCurrentType(terminal, type);
}

uint16_t SimUac20Headset::currentType(uint8_t terminal) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_terminals.currentType(terminal);
}

void SimUac20Headset::setJacks(uint8_t terminal, uint16_t type, std::vector<Jack> jacks)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_terminals.setJacks(terminal, type, std::move(jacks));
}

void SimUac20Headset::setConnectedMask(uint8_t terminal, uint32_t mask)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_terminals.setConnectedMask(terminal, mask);
}

// Only announces the change. Store the new value first, so that a host reading it in response
// finds it.
void SimUac20Headset::reportChange(uint8_t entity, uint8_t control, uint8_t channel)
{
    // bInfo (class, interface), bAttribute CUR, wValue, wIndex.
    m_device.sendIn(m_statusEndpoint, {0x00, 0x01, channel, control, m_interface, entity});
}

// Feature values read as 0 again and selectors return to input 1. Clock rates, ranges and vendor
// blocks stay as the test set them.
void SimUac20Headset::powerDown()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_values.clear();
    for (auto& selection : m_selections)
        selection.second = 1;
    m_terminals.powerDown();
}

void SimUac20Headset::setValidAlternateSettings(uint8_t interface, uint8_t bitmap)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_validAlternates[interface] = bitmap;
}
