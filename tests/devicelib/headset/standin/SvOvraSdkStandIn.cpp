// A stand-in for the effects interface library, for the tests: the twelve entry
// points over in-memory endpoints and properties, result codes a test scripts
// per entry point, and counts of the blocks it hands out and gets back. The
// control functions (StandIn...) belong to the tests only.

#include "OvraSdkRecords.h"

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace OvraSdk;

namespace {

// A value is either text or integers, and hasText decides which; the other member may keep an old
// value that is not read. The type matters for integers only, since text is answered as
// TypeTextOrEndpoint.
struct Property
{
    qint32 type = TypeInt;
    std::vector<qint32> ints;
    std::u16string text;
    bool hasText = false;
};

// One recorded SvSetProperty call. A null key and an empty one both end up as empty text here, so
// keyNull is what tells them apart; firstInt stays 0 unless the call brought integers.
struct SetCall
{
    std::u16string key;
    bool keyNull = false;
    qint32 type = 0;
    qint32 count = 0;
    bool blockNull = false;
    qint32 firstInt = 0;
};

// What the library remembers between calls, in one object so that a reset is a single assignment.
// getEndpoints, getKeys and getKeyNull grow together, one entry per SvGetProperty call, and are
// read with the same index.
struct State
{
    std::map<std::string, qint32> codes;
    std::set<std::string> nullBlocks;
    std::vector<Endpoint> endpoints;
    qint32 endpointType = TypeTextOrEndpoint;
    // Keyed by the 16 id bytes and the key text, so the same key on two endpoints holds two
    // values.
    std::map<std::pair<std::string, std::u16string>, Property> properties;
    // Blocks handed out and not yet freed; its size equals returned minus freed.
    std::set<void*> live;
    int returned = 0;
    int freed = 0;
    int badFrees = 0;
    std::map<std::string, int> calls;
    std::vector<SetCall> sets;
    std::vector<std::string> getEndpoints;
    std::vector<std::u16string> getKeys;
    std::vector<bool> getKeyNull;
} state;

// Sixteen zero bytes stand for a null endpoint, so the result has the same length either way; the
// explicit length keeps zero bytes inside an id.
std::string idOf(const Endpoint* endpoint)
{
    return endpoint ? std::string(reinterpret_cast<const char*>(endpoint->bytes), 16) : std::string(16, '\0');
}

std::u16string textOf(const char16_t* text)
{
    return text ? std::u16string(text) : std::u16string();
}

// Counts the call before looking up its code, so calls that a test makes fail are counted too. An
// entry point without a scripted code answers 0.
qint32 codeOf(const char* entry)
{
    ++state.calls[entry];
    const auto it = state.codes.find(entry);
    return it == state.codes.end() ? 0 : it->second;
}

void* handOut(size_t bytes)
{
    // An empty answer still gets a real one-byte block, so the caller has something to free and
    // the counts cover that case as well.
    void* block = ::operator new(bytes ? bytes : 1);
    std::memset(block, 0, bytes ? bytes : 1);
    state.live.insert(block);
    ++state.returned;
    return block;
}

} // namespace

// C linkage keeps the names unmangled, so that they can be looked up as plain strings, and default
// visibility exports them even when the build hides symbols.
#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT qint32 SvOvraInit()
{
    return codeOf("SvOvraInit");
}

EXPORT qint32 SvOvraDeinit()
{
    return codeOf("SvOvraDeinit");
}

EXPORT qint32 SvGetLogSettings(qint32* type, qint32* count, void** block)
{
    // A non-zero code returns before the outputs are written and before a block exists, so a
    // failed call leaves nothing to free.
    const qint32 code = codeOf("SvGetLogSettings");
    if (code != 0)
        return code;
    // Static because the record only points to it: the text must outlive this call and is not part
    // of the block that gets freed.
    static const char16_t text[] = u"kit.log";
    *type = TypeTextOrEndpoint;
    *count = state.nullBlocks.count("count0") ? 0 : 1;
    auto* record = static_cast<LogSettingsRecord*>(handOut(sizeof(LogSettingsRecord)));
    *record = LogSettingsRecord{3, text, 4, 5};
    *block = record;
    return 0;
}

EXPORT qint32 SvSetLogSettings(qint32, qint32, const void*)
{
    return codeOf("SvSetLogSettings");
}

EXPORT qint32 SvGetEventSettings(qint32* type, qint32* count, void** block)
{
    const qint32 code = codeOf("SvGetEventSettings");
    if (code != 0)
        return code;
    *type = TypeTextOrEndpoint;
    *count = 1;
    auto* record = static_cast<EventSettingsRecord*>(handOut(sizeof(EventSettingsRecord)));
    *record = EventSettingsRecord{7, 8};
    *block = record;
    return 0;
}

EXPORT qint32 SvSetEventSettings(qint32, qint32, const void*)
{
    return codeOf("SvSetEventSettings");
}

EXPORT qint32 SvGetAudioEndpoint(qint32* type, qint32* count, void** block)
{
    const qint32 code = codeOf("SvGetAudioEndpoint");
    if (code != 0)
        return code;
    *type = state.endpointType;
    *count = qint32(state.endpoints.size());
    auto* ids = static_cast<Endpoint*>(handOut(state.endpoints.size() * sizeof(Endpoint)));
    if (!state.endpoints.empty())
        std::memcpy(ids, state.endpoints.data(), state.endpoints.size() * sizeof(Endpoint));
    *block = ids;
    return 0;
}

EXPORT qint32 SvGetProperty(const Endpoint* endpoint, const char16_t* key, qint32, qint32, const void*,
                            qint32* outType, qint32* outCount, void** outBlock)
{
    // Recorded before the code is looked at, so refused reads appear in the record as well.
    state.getEndpoints.push_back(idOf(endpoint));
    state.getKeys.push_back(textOf(key));
    state.getKeyNull.push_back(key == nullptr);
    const qint32 code = codeOf("SvGetProperty");
    if (code != 0)
        return code;
    if (state.nullBlocks.count("SvGetProperty")) {
        *outType = 0;
        *outCount = 0;
        *outBlock = nullptr;
        return 0;
    }
    const auto it = state.properties.find({idOf(endpoint), textOf(key)});
    if (it == state.properties.end())
        return 6; // no such property
    const Property& property = it->second;
    if (property.hasText) {
        // One text pointer, the text behind it in the same block.
        const size_t bytes = sizeof(char16_t*) + (property.text.size() + 1) * sizeof(char16_t);
        // With 8-byte pointers a text of two characters takes 8 + 3 * 2 = 14 bytes. Pointer and
        // text share the block, so one SvFreeData releases both.
        auto* block = static_cast<unsigned char*>(handOut(bytes));
        auto* text = reinterpret_cast<char16_t*>(block + sizeof(char16_t*));
        std::memcpy(text, property.text.c_str(), (property.text.size() + 1) * sizeof(char16_t));
        *reinterpret_cast<char16_t**>(block) = text;
        *outType = TypeTextOrEndpoint;
        *outCount = 1;
        *outBlock = block;
        return 0;
    }
    auto* ints = static_cast<qint32*>(handOut(property.ints.size() * sizeof(qint32)));
    if (!property.ints.empty())
        std::memcpy(ints, property.ints.data(), property.ints.size() * sizeof(qint32));
    *outType = property.type;
    *outCount = qint32(property.ints.size());
    *outBlock = ints;
    return 0;
}

EXPORT qint32 SvSetProperty(const Endpoint* endpoint, const char16_t* key, qint32 type, qint32 count,
                            const void* block)
{
    SetCall call;
    call.key = textOf(key);
    call.keyNull = key == nullptr;
    call.type = type;
    call.count = count;
    call.blockNull = block == nullptr;
    if (block && count > 0 && type == TypeInt)
        call.firstInt = static_cast<const qint32*>(block)[0];
    state.sets.push_back(call);
    const qint32 code = codeOf("SvSetProperty");
    // The call is already recorded by now; the stored value changes only on code 0 with a block
    // and at least one element, so a scripted failure keeps the old value.
    if (code != 0 || !block || count < 1)
        return code;
    Property& property = state.properties[{idOf(endpoint), textOf(key)}];
    if (type == TypeTextOrEndpoint) {
        property.hasText = true;
        property.text = textOf(static_cast<const char16_t* const*>(block)[0]);
    } else if (type == TypeInt) {
        property.hasText = false;
        property.type = TypeInt;
        property.ints.assign(static_cast<const qint32*>(block), static_cast<const qint32*>(block) + count);
    }
    return code;
}

#ifndef STANDIN_WITHOUT_STOP
// Left out when STANDIN_WITHOUT_STOP is defined, which gives a library where looking up this name
// finds nothing.
EXPORT qint32 SvStopAudio(const Endpoint*)
{
    return codeOf("SvStopAudio");
}
#endif

EXPORT qint32 SvPlayAudio(const Endpoint*, const char16_t*, qint32, qint32)
{
    return codeOf("SvPlayAudio");
}

EXPORT qint32 SvFreeData(qint32, qint32, void* block)
{
    ++state.calls["SvFreeData"];
    // erase returns 0 for null, for a foreign pointer and for a block that is no longer live:
    // nothing is deleted, badFrees goes up and the answer is 5. Scripted codes are not consulted
    // here.
    if (!state.live.erase(block)) {
        ++state.badFrees;
        return 5;
    }
    ::operator delete(block);
    ++state.freed;
    return 0;
}

// Test controls.

EXPORT void StandInReset()
{
    // Frees what the caller still holds, so a pointer kept across a reset must not be used any
    // more.
    for (void* block : state.live)
        ::operator delete(block);
    state = State();
}

EXPORT void StandInSetCode(const char* entry, qint32 code)
{
    state.codes[entry] = code;
}

// "SvGetProperty": code 0 with a null block; "count0": log settings with count 0.
EXPORT void StandInAnswerEmpty(const char* entry)
{
    state.nullBlocks.insert(entry);
}

EXPORT void StandInSetEndpoints(qint32 type, qint32 count, const unsigned char* ids)
{
    state.endpointType = type;
    // Takes the packed ids as Endpoint records, which needs that type to be exactly 16 bytes.
    state.endpoints.assign(reinterpret_cast<const Endpoint*>(ids), reinterpret_cast<const Endpoint*>(ids) + count);
}

EXPORT void StandInSetString(const unsigned char* endpoint, const char16_t* key, const char16_t* value)
{
    Property& property = state.properties[{idOf(reinterpret_cast<const Endpoint*>(endpoint)), textOf(key)}];
    property.hasText = true;
    property.text = textOf(value);
}

EXPORT void StandInSetInts(const unsigned char* endpoint, const char16_t* key, qint32 type, qint32 count,
                           const qint32* values)
{
    Property& property = state.properties[{idOf(reinterpret_cast<const Endpoint*>(endpoint)), textOf(key)}];
    // Without this an earlier text under the same key would still be answered instead of the
    // integers.
    property.hasText = false;
    property.type = type;
    property.ints.assign(values, values + count);
}

// "returned", "freed", "badFrees", "live", "sets", "gets", or an entry point's call count.
EXPORT int StandInCount(const char* what)
{
    const std::string name(what);
    if (name == "returned")
        return state.returned;
    if (name == "freed")
        return state.freed;
    if (name == "badFrees")
        return state.badFrees;
    if (name == "live")
        return int(state.live.size());
    if (name == "sets")
        return int(state.sets.size());
    if (name == "gets")
        return int(state.getKeys.size());
    // Any other name is taken as an entry point; a misspelt or uncalled one gives 0 rather than an
    // error.
    return state.calls[name];
}

// The n-th SvSetProperty call: its key (into `key`, up to 63 characters), and
// type, count, null block and null key, first integer.
EXPORT void StandInSetCall(int n, char16_t* key, qint32* type, qint32* count, qint32* blockNull, qint32* keyNull,
                           qint32* firstInt)
{
    // Calls are numbered from 0 in order of arrival; at() throws for an index past the last one.
    const SetCall& call = state.sets.at(size_t(n));
    const std::u16string text = call.key.substr(0, 63);
    std::memcpy(key, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    *type = call.type;
    *count = call.count;
    *blockNull = call.blockNull;
    *keyNull = call.keyNull;
    *firstInt = call.firstInt;
}

// The n-th SvGetProperty call: the 16 endpoint bytes, its key and whether it was null.
EXPORT void StandInGetCall(int n, unsigned char* endpoint, char16_t* key, qint32* keyNull)
{
    std::memcpy(endpoint, state.getEndpoints.at(size_t(n)).data(), 16);
    const std::u16string text = state.getKeys.at(size_t(n)).substr(0, 63);
    std::memcpy(key, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    *keyNull = state.getKeyNull.at(size_t(n));
}
