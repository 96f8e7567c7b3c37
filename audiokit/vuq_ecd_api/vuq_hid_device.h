#pragma once

#include <memory>

class HidConnection;

// What hid_open_intf_col hands a host: one open collection of the HID seam,
// owned by the handle until hid_col_close.
struct vuq_hid_device
{
    std::unique_ptr<HidConnection> connection;
    bool nonblocking = false;
};
