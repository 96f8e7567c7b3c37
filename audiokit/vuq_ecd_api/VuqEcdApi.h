#pragma once

/* The exports of the kit library vuq_ecd_api, as a host program calls them: plain
 * C functions, 32-bit integer results (1 or a count for success, small negative
 * codes for failures). */

#include <stddef.h>
#include <stdint.h>

#if defined(VUQ_ECD_API_LIBRARY)
#define VUQ_ECD_API __attribute__((visibility("default")))
#else
#define VUQ_ECD_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Endpoint volume and mute of the default playback (data flow 0) or recording (1)
 * endpoint. */
VUQ_ECD_API int _SetVolum(int volume, int dataFlow, int unused);
VUQ_ECD_API int _getVolum(int dataFlow, int unused);
VUQ_ECD_API int _SetMasterMute(int mute, int dataFlow);
VUQ_ECD_API int _GetMasterMute(int dataFlow);

/* One output report written and one input report read on the collection of the
 * interface that declares the report id: 1 done, 0 no complete input report, -1
 * no such device. The output data holds the output report's length - 1 bytes, the
 * input buffer the input report's length - 1. */
VUQ_ECD_API int hid_trans_data(int vendorId, int productId, int interfaceNumber, int reportId,
                               const unsigned char* output, unsigned char* input);
/* 1 when such a device can be opened, -1 when not. */
VUQ_ECD_API int is_usb_connected(int vendorId, int productId, int interfaceNumber, int reportId);

/* One top-level collection of one interface, opened as a handle of the library:
 * collection is the 1-based index of the collection in the interface's report
 * descriptor; interface 0 with collection 0 opens the first collection of the
 * vendor and product id. Null when there is none. The handle is used with the
 * functions below and released with hid_col_close. */
typedef struct vuq_hid_device vuq_hid_device;
VUQ_ECD_API vuq_hid_device* hid_open_intf_col(uint16_t vendorId, uint16_t productId, uint16_t interfaceNumber,
                                              uint16_t collection);
/* Results as the HID library gives them: a byte count, 0 when a read found
 * nothing (in time), -1 on failure. Byte 0 of a report is its report id. */
VUQ_ECD_API int hid_col_write(vuq_hid_device* device, const unsigned char* data, size_t length);
/* Waits at most `milliseconds` (-1: without limit, 0: not at all). */
VUQ_ECD_API int hid_col_read_timeout(vuq_hid_device* device, unsigned char* data, size_t length, int milliseconds);
/* Waits without limit unless the handle was made non-blocking. */
VUQ_ECD_API int hid_col_read(vuq_hid_device* device, unsigned char* data, size_t length);
VUQ_ECD_API int hid_col_set_nonblocking(vuq_hid_device* device, int nonblocking);
VUQ_ECD_API void hid_col_close(vuq_hid_device* device);

/* Writes a firmware image into the kit chip (the 7125) of the first kit device
 * present, over collections 3 (commands) and 4 (data) of its interface. The
 * callback (may be null) gets (context, value, stage): 0 started, 1 device
 * found, 2 both collections open, 3 handshake done, 4 percent sent, 5 all sent,
 * 6 finished with the device's result. Result: the device's result code; 0 no
 * kit device; -1 a collection cannot be opened; -2 no answer to the start
 * report; -3 the device fell silent during the transfer; -4 the device left
 * the bus. */
typedef void (*vuq_progress_callback)(void* context, int value, int stage);
VUQ_ECD_API int _update_7125_fw(vuq_progress_callback callback, void* context, const unsigned char* image, int size,
                                int mode);

#ifdef __cplusplus
}
#endif
