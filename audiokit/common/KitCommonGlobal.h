#pragma once

#include <QtGlobal>

// Marks the classes and functions of the kit's common code that the kit
// library, the device library and the tests link against.
#if defined(KITCOMMON_LIBRARY)
#define KITCOMMON_EXPORT Q_DECL_EXPORT
#else
#define KITCOMMON_EXPORT Q_DECL_IMPORT
#endif
