#pragma once
// A USB device as the driver's URBs reach it: descriptors from byte arrays,
// configuration and interface selection with pipe handles, class and vendor
// requests answered by scripted handlers or a register space, interrupt and
// bulk IN endpoints fed by the test, the frame number, and the faults a real
// device shows: a stall, a request it never answers (until it is cancelled),
// a failure status. It keeps a record of every request it saw. It sits on a
// port of a SimUsbBus, which hands it the URB requests of its stack.
//
// Standard library and the driver's kernel layer only, so the driver's tests
// run it without anything else.
#include "KDpc.h"
#include "KIrp.h"
#include "KTimer.h"
#include "UsbRequests.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class SimUsbBus;

// What an isochronous endpoint did since it was last asked: URBs and packets
// served, and for an OUT endpoint the fill of the device's play-out buffer in
// frames (lowest and highest once playing, and the frames it had to play with
// nothing there or could not keep).
struct SimIsoStatistics
{
    uint64_t urbs = 0;
    uint64_t packets = 0;
    uint64_t bytes = 0;
    bool playing = false;
    double fillMinimum = 0;
    double fillMaximum = 0;
    uint64_t starvedFrames = 0;
    uint64_t overflowedFrames = 0;
    uint64_t refusedStartFrames = 0;
    uint32_t lastUrbPackets = 0; // the packets of the URB accepted last
};

// The setup of a class or vendor request as the device sees it.
struct SimUsbControlSetup
{
    uint16_t function = 0; // the URB function (class or vendor, to device, interface, endpoint or other)
    uint8_t request = 0;
    uint16_t value = 0;
    uint16_t index = 0;
    bool in = false;
    uint32_t length = 0;
    uint8_t reservedBits = 0;
};

// One request the device or its port saw.
struct SimUsbRequestRecord
{
    enum class Kind { Urb, PortStatus, ResetPort, CyclePort, IdleNotification, QueryInterface, SetPower, Other };
    Kind kind = Kind::Urb;
    uint16_t function = 0;    // URB function
    uint8_t descriptorType = 0;
    uint8_t descriptorIndex = 0;
    uint16_t languageId = 0;
    SimUsbControlSetup setup; // class and vendor requests
    uint8_t endpoint = 0;     // transfers
    uint8_t interfaceNumber = 0;
    uint8_t alternateSetting = 0;
    std::vector<uint8_t> outData; // bytes the host sent
    uint32_t powerState = 0;  // set-power
    int64_t time = 0;         // virtual clock, 100-ns units
};

class SimUsbDevice
{
public:
    // Answers a class or vendor request: for an IN request fill data (at most
    // setup.length bytes); for an OUT request data holds the host's bytes.
    // A failure status stalls the request.
    using ControlHandler = std::function<NTSTATUS(const SimUsbControlSetup& setup, std::vector<uint8_t>& data)>;

    SimUsbDevice(std::vector<uint8_t> deviceDescriptor, std::vector<uint8_t> configurationDescriptor);
    ~SimUsbDevice();
    SimUsbDevice(const SimUsbDevice&) = delete;
    SimUsbDevice& operator=(const SimUsbDevice&) = delete;

    // String descriptor n (language 0x0409) made from the text, or given as raw
    // bytes (a device may send a malformed one). String 0 lists language 0x0409.
    void setString(uint8_t index, const std::u16string& text);
    void setStringDescriptor(uint8_t index, std::vector<uint8_t> bytes);
    void setHighSpeed(bool highSpeed);
    bool isHighSpeed() const;

    // Class requests (to interface, endpoint, device or other) and vendor
    // requests by bRequest.
    void onClassRequest(uint8_t request, ControlHandler handler);
    void onVendorRequest(uint8_t request, ControlHandler handler);
    // Vendor requests with this bRequest read (IN) and write (OUT) a register
    // space of the size, addressed by wValue.
    void setRegisterSpace(uint8_t vendorRequest, size_t size);
    std::vector<uint8_t> registers() const;
    void setRegisters(size_t address, const std::vector<uint8_t>& bytes);

    // Data for an IN endpoint (interrupt or bulk): a waiting transfer takes
    // it at once, else the next transfer does.
    void sendIn(uint8_t endpointAddress, std::vector<uint8_t> bytes);
    // Bytes the host wrote to an OUT endpoint, in order.
    std::vector<uint8_t> takeOut(uint8_t endpointAddress);
    // Transfers waiting for data or held by a fault right now.
    size_t heldRequests() const;
    // Answers every held request with the status (the bus does so when the device leaves the port).
    void failAllHeld(NTSTATUS status, USBD_STATUS usbdStatus);

    // Faults of the next count URBs of the function (any: -1) with the
    // bRequest (any: -1): a stall, no answer until cancelled, or a status.
    void stallNext(int function, int request = -1, int count = 1);
    void holdNext(int function, int request = -1, int count = 1);
    void failNext(int function, NTSTATUS status, int request = -1, int count = 1);

    // Isochronous endpoints (served on the frame clock, SimUsbIsochronous.cpp).
    // The device's own sample clock runs this many parts per million fast
    // (negative: slow) against its nominal rate.
    void setClockOffsetPpm(double ppm);
    // The nominal rate the device runs at until the host sets one (endpoint
    // sampling-frequency request, or the clock source's request).
    void setSampleRate(uint32_t rate);
    uint32_t sampleRate() const;
    // The rate the host set on the endpoint (0: none yet).
    uint32_t endpointRate(uint8_t endpointAddress) const;
    // Bytes of one audio frame on the endpoint (4 by default: 16-bit stereo).
    void setFrameBytes(uint8_t endpointAddress, uint32_t bytes);
    // The play-out buffer of an OUT endpoint in milliseconds of the nominal
    // rate (8 by default); playing starts once it is half full.
    void setPlayoutMilliseconds(uint32_t milliseconds);
    // Feedback values (raw: 10.14 in 3 bytes at full speed, 16.16 in 4 at
    // high speed) that the feedback endpoint sends before it reports its clock again.
    void scriptFeedback(uint8_t endpointAddress, std::vector<uint32_t> values);
    // The next packets of the IN data endpoint from packet index on (counted
    // from the first packet the endpoint served): a zero-length packet with
    // success, or a lost one (length 0, packet status "not accessed").
    enum class IsoPacketFault { ZeroLength, Lost };
    void scriptInPacket(uint8_t endpointAddress, uint64_t packetIndex, IsoPacketFault fault);
    // The endpoint halts at its next served frame: that URB and every one
    // queued fail with a stall, later ones at once, until its pipe is reset
    // or its interface selected again.
    void stallEndpoint(uint8_t endpointAddress);
    bool endpointHalted(uint8_t endpointAddress) const;
    // Bytes the device played from an OUT endpoint, and sent on an IN data endpoint, in order.
    std::vector<uint8_t> isoPlayed(uint8_t endpointAddress) const;
    std::vector<uint8_t> isoSent(uint8_t endpointAddress) const;
    // The lengths of the packets the endpoint moved, in order.
    std::vector<uint32_t> isoPacketLengths(uint8_t endpointAddress) const;
    // The frames the endpoint's URBs started on, in order of arrival.
    std::vector<uint32_t> isoStartFrames(uint8_t endpointAddress) const;
    void clearIsoData();
    SimIsoStatistics isoStatistics(uint8_t endpointAddress) const;
    // Isochronous URBs queued on the device right now.
    size_t queuedIsoUrbs() const;
    // The frame number the bus counts (the bus keeps it in step).
    uint32_t frameNumber() const;

    // The handle of the pipe the last selection gave the endpoint (null: none yet).
    void* pipeHandle(uint8_t endpointAddress) const;
    // The selection the host made (0xFF: none).
    uint8_t selectedConfiguration() const;
    uint8_t alternateSetting(uint8_t interfaceNumber) const;

    std::vector<SimUsbRequestRecord> requests() const;
    void clearRequests();

    uint16_t vendorId() const;
    uint16_t productId() const;

private:
    friend class SimUsbBus;
    struct Pipe
    {
        uint8_t endpointAddress;
        uint8_t interfaceNumber;
        USBD_PIPE_TYPE type;
        uint8_t interval = 1;
        uint16_t maxPacket = 0;
        uint8_t attributes = 0;
    };
    struct IsoUrb
    {
        KIrp* irp;
        URB* urb;
        uint8_t endpoint;
        uint32_t startFrame;
        uint32_t frames;
        uint32_t packetsPerFrame;
        uint32_t nextPacket;
    };
    struct IsoEndpoint
    {
        uint32_t frameBytes = 4;
        uint32_t rate = 0;
        bool halted = false;
        bool haltPending = false;
        double fill = 0;
        double accumulator = 0;
        uint64_t packetIndex = 0;
        std::deque<uint32_t> feedback;
        std::map<uint64_t, IsoPacketFault> faults;
        std::vector<uint8_t> played;
        std::vector<uint8_t> sent;
        std::vector<uint32_t> packetLengths;
        std::vector<uint32_t> startFrames;
        uint8_t signal = 0;
        SimIsoStatistics statistics;
    };
    struct Fault
    {
        enum class Action { Stall, Hold, Fail } action;
        int function;
        int request;
        NTSTATUS status;
        int count;
    };

    // From the bus: a URB request of the device's stack; completes it or holds it.
    NTSTATUS handleUrb(KIrp* irp, URB* urb);
    void record(SimUsbRequestRecord entry);

    bool answerDescriptor(URB* urb, NTSTATUS& status);
    bool answerSelectConfiguration(URB* urb, NTSTATUS& status);
    bool answerSelectInterface(URB* urb, NTSTATUS& status);
    bool fillInterface(USBD_INTERFACE_INFORMATION* info, const uint8_t* end);
    NTSTATUS answerControl(URB* urb, const SimUsbControlSetup& setup);
    const Fault* takeFault(int function, int request, Fault& taken);
    void hold(KIrp* irp, uint8_t endpoint);
    void complete(KIrp* irp, NTSTATUS status);
    static void cancelHeld(KDeviceObject* device, KIrp* irp);
    Pipe* pipeFor(void* handle);
    // With the lock held.
    NTSTATUS acceptIso(KIrp* irp, URB* urb, std::vector<std::pair<KIrp*, NTSTATUS>>& done);
    void serveFrame(uint32_t frame, std::vector<std::pair<KIrp*, NTSTATUS>>& done);
    void servePacket(IsoUrb& entry, Pipe& pipe, IsoEndpoint& endpoint, uint32_t index);
    void failIso(IsoUrb& entry, NTSTATUS status, USBD_STATUS usbdStatus, std::vector<std::pair<KIrp*, NTSTATUS>>& done);
    void clearHalt(uint8_t endpointAddress);
    uint32_t currentRate(uint8_t endpointAddress) const;
    uint32_t packetsPerFrame(const Pipe& pipe) const;
    uint32_t frameNumberLocked() const;
    void completeAll(std::vector<std::pair<KIrp*, NTSTATUS>>& done);
    static void frameTick(KDpc* dpc, void* context, void* argument1, void* argument2);
    static void cancelIso(KDeviceObject* device, KIrp* irp);

    mutable std::mutex m_lock;
    std::vector<uint8_t> m_deviceDescriptor;
    std::vector<uint8_t> m_configuration;
    std::map<uint8_t, std::vector<uint8_t>> m_strings;
    bool m_highSpeed = false;
    std::map<uint8_t, ControlHandler> m_classHandlers;
    std::map<uint8_t, ControlHandler> m_vendorHandlers;
    int m_registerRequest = -1;
    std::vector<uint8_t> m_registers;
    std::map<uint8_t, std::deque<std::vector<uint8_t>>> m_inData;
    std::map<uint8_t, std::vector<uint8_t>> m_outData;
    std::vector<Fault> m_faults;
    // Held requests and the endpoint each waits on (0: held by a fault).
    std::vector<std::pair<KIrp*, uint8_t>> m_held;
    std::vector<std::unique_ptr<Pipe>> m_pipes;
    uint8_t m_configurationValue = 0xFF;
    std::map<uint8_t, uint8_t> m_alternates;
    char m_configurationToken = 0;
    std::vector<SimUsbRequestRecord> m_requests;

    // Isochronous endpoints and the frame clock.
    std::vector<IsoUrb> m_isoQueue;
    std::map<uint8_t, IsoEndpoint> m_iso;
    uint32_t m_sampleRate = 48000;
    double m_ppm = 0;
    uint32_t m_playoutMilliseconds = 8;
    uint32_t m_frameBase = 0;
    uint32_t m_servedFrame = 0;
    bool m_frameClockRunning = false;
    KDpc m_frameDpc{&SimUsbDevice::frameTick, this};
    KTimer m_frameTimer;
};
