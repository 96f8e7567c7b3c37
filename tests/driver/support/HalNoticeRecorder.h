#pragma once
// Records the notifications on a device's callback object (the node of each
// `ControlChangeNotice` record whose fields are as a notice has them), from
// whatever thread they come; and the wave format subtypes the tests compare with.
#include "DriverInterfaces.h"

#include <mutex>
#include <vector>

class HalNoticeRecorder
{
public:
    static void routine(void* context, void* argument1, void* argument2);

    std::vector<uint32_t> nodes() const;
    size_t count(uint32_t node) const;
    void clear();

private:
    mutable std::mutex m_lock;
    std::vector<uint32_t> m_nodes;
};

namespace UacSubFormats {
constexpr GUID pcm = MakeGuid("00000001-0000-0010-8000-00AA00389B71");
constexpr GUID raw = MakeGuid("00000D8C-0000-0010-8000-00AA00389B71");
constexpr GUID dolbyDigital = MakeGuid("00000092-0000-0010-8000-00AA00389B71");
constexpr GUID wmaPro = MakeGuid("00000164-0000-0010-8000-00AA00389B71");
} // namespace UacSubFormats
