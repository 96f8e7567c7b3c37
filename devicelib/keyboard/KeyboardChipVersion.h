#pragma once

#include "DeviceMaps.h"

#include <QString>
#include <QtGlobal>

#include <initializer_list>

class BaseDevice;

// The firmware version texts and answers of the keyboard chip classes.
//
// A version text starts with "V" and joins decimal parts with ".": single reply
// bytes ("dotted", V1.0.12), or a version number written as hundreds (105 gives
// V1.5, 110 V1.10, 1203 V12.3; the second part is never padded). The receiver of
// the CH585 keyboards counts its transparent version one hundred up, so its first
// part is the quotient less one.
class KeyboardChipVersion
{
public:
    // The messages and log lines of one version read.
    struct Texts
    {
        const char* failLog; // before the failure answer; nullptr: none
        const char* failMsg;
        const char* timeoutLog;
        const char* timeoutMsg;
        const char* errorLog;
        const char* errorMsg;
        const char* successMsg;
    };
    static const Texts Keyboard;
    static const Texts Receiver;

    static QString dotted(std::initializer_list<int> parts);
    static QString hundreds(qint64 value);
    // Below 100 the first part stays 0: the quotient never goes negative.
    static QString hundredsLessOne(quint32 value);

    // The answer of a read: code "0" with the failure message (after its log
    // line) when `called` is false; otherwise by the reply status: 1 success with
    // `data`, 2 the time-out answer, any other the error answer, the last two
    // with `kept` (what an earlier read of the same operation found).
    static ResultMap answer(BaseDevice* device, const Texts& texts, bool called, int result,
                            int status, const QVariantMap& data,
                            const QVariantMap& kept = QVariantMap());
};
