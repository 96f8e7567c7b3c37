#include "AsioHostRig.h"

#include "CHalBase.h"
#include "CUSBDev.h"
#include "KIoManager.h"

#include <algorithm>
#include <cstring>

AsioHostRig::AsioHostRig(const SimUac2Options& options)
{
    EndpointFeatureRecord record{};
    record.thirdValue = EndpointAsioCapable;
    CHalBase::setProbedFeatureRecord(record);
    m_rig = std::make_unique<UacDriverRig>(SimUsbHeadsets::makeDevice(SimUsbHeadsets::uac2Headset(options), options));
}

AsioHostRig::~AsioHostRig()
{
    closeAll();
    m_rig.reset();
    CHalBase::setProbedFeatureRecord(EndpointFeatureRecord{});
}

void AsioHostRig::closeAll()
{
    for (KFileObject* file : m_open)
        KIoManager::closeFile(file);
    m_open.clear();
}

NTSTATUS AsioHostRig::start() { return m_rig->loadAndStart(); }

CUSBDev* AsioHostRig::adapter() const
{
    AdapterExtension* extension = m_rig->extension();
    return extension && extension->common ? static_cast<CUSBDev*>(extension->common) : nullptr;
}

KFileObject* AsioHostRig::open(bool from32Bit)
{
    KFileObject* file = nullptr;
    if (!NT_SUCCESS(KIoManager::createFile(m_rig->fdo(), u"\\SVASIOPrivateInterface", from32Bit, &file)))
        return nullptr;
    m_open.push_back(file);
    return file;
}

NTSTATUS AsioHostRig::close(KFileObject* file)
{
    m_open.erase(std::remove(m_open.begin(), m_open.end(), file), m_open.end());
    return KIoManager::closeFile(file);
}

NTSTATUS AsioHostRig::control(KFileObject* file, uint32_t code, const std::vector<uint8_t>& input, uint32_t outLength,
    std::vector<uint8_t>* reply, uintptr_t* information)
{
    std::vector<uint8_t> out(outLength ? outLength : 1, 0xCD);
    uintptr_t bytes = 0;
    const NTSTATUS status = KIoManager::deviceControl(file, code, input.empty() ? nullptr : input.data(),
        static_cast<uint32_t>(input.size()), outLength ? out.data() : nullptr, outLength, &bytes);
    if (reply)
        reply->assign(out.begin(), out.begin() + std::min<uintptr_t>(bytes, outLength));
    if (information)
        *information = bytes;
    return status;
}

NTSTATUS AsioHostRig::controlWords(KFileObject* file, uint32_t code, const std::vector<uint32_t>& input,
    uint32_t outLength, std::vector<uint32_t>* reply, uintptr_t* information)
{
    std::vector<uint8_t> out;
    const NTSTATUS status = control(file, code, bytes(input), outLength, &out, information);
    if (reply)
        *reply = words(out);
    return status;
}

std::vector<uint8_t> AsioHostRig::bytes(const std::vector<uint32_t>& words)
{
    std::vector<uint8_t> out(words.size() * 4);
    if (!words.empty())
        std::memcpy(out.data(), words.data(), out.size());
    return out;
}

std::vector<uint32_t> AsioHostRig::words(const std::vector<uint8_t>& bytes)
{
    std::vector<uint32_t> out(bytes.size() / 4);
    if (!out.empty())
        std::memcpy(out.data(), bytes.data(), out.size() * 4);
    return out;
}

std::vector<uint8_t> AsioHostRig::handleBytes(uint64_t handle, bool from32Bit)
{
    std::vector<uint8_t> out(from32Bit ? 4 : 8);
    std::memcpy(out.data(), &handle, out.size());
    return out;
}
