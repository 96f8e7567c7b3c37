#pragma once

#include <QtGlobal>

// Marks the classes that kbay and other users of the library link against.
#if defined(ZORVIDEVICE_LIBRARY)
#define ZORVIDEVICE_EXPORT Q_DECL_EXPORT
#else
#define ZORVIDEVICE_EXPORT Q_DECL_IMPORT
#endif
