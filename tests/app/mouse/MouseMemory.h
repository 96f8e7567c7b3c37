#pragma once

#include "TestBytes.h"

#include <QByteArray>
#include <QtGlobal>

#include <initializer_list>

// What several mouse page tests write into a simulated mouse and read back from
// it, kept once for the folder's test program, which compiles its files together.

// The simulated KX9PRO's product id on the cable.
constexpr quint16 Kx9ProWired = 0x418A;

// The generic mouse's report-rate block: the wireless rate, the 8 kHz byte, the
// wired rate and the key-scan rate, which the KX9PRO keeps where the generic
// mouse does.
constexpr quint32 RateBlock = 0x880;
