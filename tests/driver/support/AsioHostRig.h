#pragma once
// An ASIO host on a simulated USB Audio Class 2.0 headset ("Generic Headset",
// stereo 16-bit render and mono capture at 44100, 48000 and 96000 Hz) whose
// endpoints take part in ASIO, loaded through the driver's entry points. The
// host opens handles on the private ASIO interface as a 32- or 64-bit
// process and sends the interface's control codes on them.
#include "SimUsbHeadsets.h"
#include "UacDriverRig.h"

#include <cstdint>
#include <memory>
#include <vector>

struct KFileObject;
class CUSBDev;

class AsioHostRig
{
public:
    // Starts the headset; "Settings" values the test wrote before stay.
    explicit AsioHostRig(const SimUac2Options& options = SimUac2Options());
    ~AsioHostRig();

    NTSTATUS start();
    UacDriverRig& driver() { return *m_rig; }
    CUSBDev* adapter() const;

    // A handle on the ASIO interface (null when the open failed).
    KFileObject* open(bool from32Bit = false);
    NTSTATUS close(KFileObject* file);
    // Closes every handle still open, as the system does before it removes
    // the device (a handle never outlives its device object).
    void closeAll();
    // One control request: input bytes in, outLength bytes of reply out.
    NTSTATUS control(KFileObject* file, uint32_t code, const std::vector<uint8_t>& input, uint32_t outLength,
        std::vector<uint8_t>* reply = nullptr, uintptr_t* information = nullptr);
    // The same with 32-bit words in and the reply as words.
    NTSTATUS controlWords(KFileObject* file, uint32_t code, const std::vector<uint32_t>& input, uint32_t outLength,
        std::vector<uint32_t>* reply = nullptr, uintptr_t* information = nullptr);

    static std::vector<uint8_t> bytes(const std::vector<uint32_t>& words);
    static std::vector<uint32_t> words(const std::vector<uint8_t>& bytes);
    // An event handle as a 32-bit caller (4 bytes) or a 64-bit one (8) passes it.
    static std::vector<uint8_t> handleBytes(uint64_t handle, bool from32Bit);

private:
    std::unique_ptr<UacDriverRig> m_rig;
    std::vector<KFileObject*> m_open;
};
