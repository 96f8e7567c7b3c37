// The streams the hardware classes create for an AudioStreaming interface,
// made in one place: the class streams of USB Audio Class 1.0 and 2.0 and
// the chips' own render and capture streams, each named by its class and
// zero-filled from the pool under the tag its creator gives (the parse's),
// or the class's own.
#include "C028X1Capture.h"
#include "C028X1Render.h"
#include "C410BRender.h"
#include "C410LXRender.h"
#include "C5061Render.h"
#include "C5063Capture.h"
#include "C5063Render.h"
#include "C5064Capture.h"
#include "C5064Render.h"
#include "C5248Capture.h"
#include "C5248Render.h"
#include "C8315Capture.h"
#include "C8315Render.h"
#include "CUSBStream10Capture.h"
#include "CUSBStream10Render.h"
#include "CUSBStream20Capture.h"
#include "CUSBStream20Render.h"
#include "CWT8427X1Render.h"
#include "CWT8427X2Render.h"

#include <cstring>

namespace {
template <typename Stream>
CUSBStream* makeStream10(uint32_t tag, uint8_t interfaceNumber, uint32_t nodeId, uint32_t)
{
    return new (PoolType::NonPaged, tag ? tag : Stream::poolTag()) Stream(nullptr, interfaceNumber, nodeId);
}

template <typename Stream>
CUSBStream* makeStream20(uint32_t tag, uint8_t interfaceNumber, uint32_t nodeId, uint32_t clockNodeId)
{
    return new (PoolType::NonPaged, tag ? tag : Stream::poolTag())
        Stream(nullptr, interfaceNumber, nodeId, clockNodeId);
}

struct StreamClassRow
{
    const char* name;
    CUSBStream* (*make)(uint32_t tag, uint8_t interfaceNumber, uint32_t nodeId, uint32_t clockNodeId);
};

const StreamClassRow streamClasses[] = {
    {"CUSBStream10Render", makeStream10<CUSBStream10Render>},
    {"CUSBStream10Capture", makeStream10<CUSBStream10Capture>},
    {"CUSBStream20Render", makeStream20<CUSBStream20Render>},
    {"CUSBStream20Capture", makeStream20<CUSBStream20Capture>},
    {"C410BRender", makeStream10<C410BRender>},
    {"C410LXRender", makeStream10<C410LXRender>},
    {"C8315Render", makeStream10<C8315Render>},
    {"C5061Render", makeStream10<C5061Render>},
    {"C028X1Render", makeStream10<C028X1Render>},
    {"C5063Render", makeStream10<C5063Render>},
    {"C5064Render", makeStream10<C5064Render>},
    {"C5248Render", makeStream10<C5248Render>},
    {"CWT8427X1Render", makeStream20<CWT8427X1Render>},
    {"CWT8427X2Render", makeStream20<CWT8427X2Render>},
    {"C8315Capture", makeStream10<C8315Capture>},
    {"C5063Capture", makeStream10<C5063Capture>},
    {"C028X1Capture", makeStream10<C028X1Capture>},
    {"C5064Capture", makeStream10<C5064Capture>},
    {"C5248Capture", makeStream10<C5248Capture>},
};
} // namespace

CUSBStream* CUSBStream::CreateStream(const char* className, uint8_t interfaceNumber, uint32_t terminalNodeId,
    uint32_t clockNodeId, uint32_t tag)
{
    if (!className)
        return nullptr;
    for (const StreamClassRow& row : streamClasses)
        if (std::strcmp(row.name, className) == 0)
            return row.make(tag, interfaceNumber, terminalNodeId, clockNodeId);
    return nullptr;
}

CUSBStream* CUSBStream::CreateClassStream(uint32_t version, bool capture, uint8_t interfaceNumber,
    uint32_t terminalNodeId, uint32_t clockNodeId)
{
    const char* name = version == 2 ? (capture ? "CUSBStream20Capture" : "CUSBStream20Render")
                                    : (capture ? "CUSBStream10Capture" : "CUSBStream10Render");
    return CreateStream(name, interfaceNumber, terminalNodeId, clockNodeId);
}
