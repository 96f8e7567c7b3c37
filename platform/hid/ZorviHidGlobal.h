#pragma once

#include <QtGlobal>

// Marks the classes of the HID seam that the device library, the kit library,
// the simulator and the tests link against.
#if defined(ZORVIHID_LIBRARY)
#define ZORVIHID_EXPORT Q_DECL_EXPORT
#else
#define ZORVIHID_EXPORT Q_DECL_IMPORT
#endif
