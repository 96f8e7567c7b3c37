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

/* The kit's life cycle. init installs the kit's plug-in on the kit devices'
 * audio endpoints and records the host's folder (0); getDeviceCount counts the
 * kit devices present; getDeviceInfo fills the host's record (at least 944
 * bytes: header at 0, processing block at 32, EQ gains at 899, the mapping's
 * block at 936) and opens the plug-in's mapping (1); setDeviceProperty stores
 * one block (type 1 header, 2 processing block, 3 EQ gains; -2 another type);
 * releaseDeviceInfo closes the record's mapping (1); unInit removes the kit
 * (1; -2 the audio service did not restart; -3 the plug-in could not be
 * unregistered). -1 from any of them: it failed inside (logged). */
VUQ_ECD_API int init(void);
VUQ_ECD_API int getDeviceCount(void);
VUQ_ECD_API int getDeviceInfo(int deviceIndex, unsigned char* record);
VUQ_ECD_API int setDeviceProperty(unsigned char* record, int type, const unsigned char* source);
VUQ_ECD_API int releaseDeviceInfo(unsigned char* record);
VUQ_ECD_API int unInit(void);

/* Programs by executable file name: running (1/0), started from a folder (null:
 * the kit's InstallPath) with a command line of arguments, and ended: only the
 * ones this library started. */
VUQ_ECD_API int _is_task_running(const wchar_t* exeName);
VUQ_ECD_API void _start_task(const wchar_t* exeName, const wchar_t* arguments, int show, const wchar_t* directory);
VUQ_ECD_API void _kill_task(const wchar_t* exeName);
/* Administrator rights: 1 held; 1 an elevated relaunch of this program was accepted. */
VUQ_ECD_API int _IsRunningAsAdmin(void);
VUQ_ECD_API int _RestartAsAdmin(void);
/* Single-instance names ("Global\" prefix: one for the machine): 0 held, -1 not,
 * else the system's error code; _IsAlreadyRun claims it: 0 taken by this call,
 * 1 held or not to be taken. */
VUQ_ECD_API int _IsGlobalMutexExist(const wchar_t* name);
VUQ_ECD_API int _IsAlreadyRun(const wchar_t* name);

#ifdef __cplusplus
}

/* Formatted debugger output (at most 255 characters), under their C++ names. */
VUQ_ECD_API void _dbg(const char* format, ...);
VUQ_ECD_API void _dbgw(const wchar_t* format, ...);
#endif
