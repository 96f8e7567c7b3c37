#pragma once

#include "VuqEcdApi.h"

#include <QtGlobal>

// Writes a firmware image into the kit chip (the 7125) of the first kit device
// present (SupportedDeviceTable), over two collections of its interface opened
// with hid_open_intf_col: collection 3 takes the start report and carries the
// chip's answers (handshake, flow control, finished), collection 4 takes the
// image in 63-byte data reports. Every report is 64 bytes, byte 0 its id.
//
// The chip paces the transfer: after 55 60 FF the next part goes after a 3 ms
// pause, after 55 60 00 the parts go without waiting, and while a part is out
// unanswered the sender waits. The last, shorter part goes like a full one.
// Every wait is bounded on the process's clock (Clock::current()): no
// handshake within HandshakeMs gives -2, nothing from the chip for SilenceMs
// later gives -3, a collection that fails (the device left) -4. Both
// collections are closed on every road.
class Kit7125Update
{
public:
    static constexpr int ReportBytes = 64;
    static constexpr int ChunkBytes = 63;
    static constexpr quint8 CommandReportId = 0x55;
    static constexpr quint8 DataReportId = 0x41;
    static constexpr int CommandCollection = 3;
    static constexpr int DataCollection = 4;
    static constexpr int PauseMs = 3;
    static constexpr int HandshakeMs = 2000;
    static constexpr int SilenceMs = 5000;

    enum Result { NoDevice = 0, CannotOpen = -1, NoHandshake = -2, Silent = -3, DeviceLost = -4 };
    enum Stage { Started = 0, DeviceFound, CollectionsOpen, HandshakeDone, Sending, AllSent, Finished };

    Kit7125Update(vuq_progress_callback callback, void* context);
    int run(const unsigned char* image, int size, int mode);

private:
    enum class Flow { AfterPause = 1, Waiting = 2, Free = 0 };
    enum class Read { Nothing, Report, Failed };

    void report(int value, Stage stage) const;
    Read readCommand(bool wait);
    // Takes what the chip said into the flow state; true for a finished report.
    bool takeAnswer();
    bool sendData(const unsigned char* bytes, int count);
    void closeBoth();
    // Reads until the flow state lets a part go; a result below 1 ends the run
    // (0: finished report read; negative: the result), 1: go on.
    int waitForTurn();

    vuq_progress_callback m_callback;
    void* m_context;
    vuq_hid_device* m_command = nullptr;
    vuq_hid_device* m_data = nullptr;
    unsigned char m_answer[ReportBytes] = {};
    Flow m_flow = Flow::AfterPause;
};
