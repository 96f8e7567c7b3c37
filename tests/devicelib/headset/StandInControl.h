#pragma once

// The test controls of the stand-in effects library, resolved from the same
// file the wrapper loads, so both see one state.

#include "OvraSdkRecords.h"

#include <QLibrary>
#include <QString>
#include <QUuid>
#include <QtTest>

class StandInControl
{
public:
    explicit StandInControl(const QString& path)
        : library(path)
    {
        // On failure the macro returns from the constructor here, so the object still exists and
        // its destructor still runs, with the function pointers left null.
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        reset = reinterpret_cast<void (*)()>(library.resolve("StandInReset"));
        setCode = reinterpret_cast<void (*)(const char*, qint32)>(library.resolve("StandInSetCode"));
        answerEmpty = reinterpret_cast<void (*)(const char*)>(library.resolve("StandInAnswerEmpty"));
        setEndpoints = reinterpret_cast<void (*)(qint32, qint32, const unsigned char*)>(
            library.resolve("StandInSetEndpoints"));
        setStringRaw = reinterpret_cast<void (*)(const unsigned char*, const char16_t*, const char16_t*)>(
            library.resolve("StandInSetString"));
        setIntsRaw = reinterpret_cast<void (*)(const unsigned char*, const char16_t*, qint32, qint32, const qint32*)>(
            library.resolve("StandInSetInts"));
        count = reinterpret_cast<int (*)(const char*)>(library.resolve("StandInCount"));
        setCallRaw = reinterpret_cast<void (*)(int, char16_t*, qint32*, qint32*, qint32*, qint32*, qint32*)>(
            library.resolve("StandInSetCall"));
        getCallRaw = reinterpret_cast<void (*)(int, unsigned char*, char16_t*, qint32*)>(
            library.resolve("StandInGetCall"));
        QVERIFY(reset && setCode && answerEmpty && setEndpoints && setStringRaw && setIntsRaw && count && setCallRaw
                && getCallRaw);
        // The library can stay loaded from an earlier test with its state intact, so a new object
        // clears it first.
        reset();
    }
    ~StandInControl()
    {
        if (reset)
            reset();
    }

    void setString(const QUuid& endpoint, const QString& key, const QString& value)
    {
        // A named local, so that the pointer passed below stays valid until the library has copied
        // the 16 bytes.
        const QByteArray id = endpoint.toRfc4122();
        setStringRaw(reinterpret_cast<const unsigned char*>(id.constData()), reinterpret_cast<const char16_t*>(key.utf16()),
                     reinterpret_cast<const char16_t*>(value.utf16()));
    }
    void setInt(const QUuid& endpoint, const QString& key, qint32 value)
    {
        const QByteArray id = endpoint.toRfc4122();
        setIntsRaw(reinterpret_cast<const unsigned char*>(id.constData()), reinterpret_cast<const char16_t*>(key.utf16()),
                   OvraSdk::TypeInt, 1, &value);
    }
    void listEndpoints(const QList<QUuid>& ids, qint32 type = OvraSdk::TypeTextOrEndpoint)
    {
        // The ids lie back to back, 16 bytes each: two of them give 32 bytes and a count of 2.
        QByteArray bytes;
        for (const QUuid& id : ids)
            bytes += id.toRfc4122();
        setEndpoints(type, ids.size(), reinterpret_cast<const unsigned char*>(bytes.constData()));
    }

    struct SetCall
    {
        QString key;
        qint32 type, count, blockNull, keyNull, firstInt;
    };
    SetCall setCall(int n)
    {
        // The library copies at most 63 characters and a terminator, which fills these 64 exactly.
        char16_t key[64] = {};
        SetCall call{};
        setCallRaw(n, key, &call.type, &call.count, &call.blockNull, &call.keyNull, &call.firstInt);
        call.key = QString::fromUtf16(key);
        return call;
    }
    struct GetCall
    {
        QByteArray endpoint;
        QString key;
        qint32 keyNull;
    };
    GetCall getCall(int n)
    {
        unsigned char endpoint[16] = {};
        char16_t key[64] = {};
        GetCall call{};
        getCallRaw(n, endpoint, key, &call.keyNull);
        // The length is given because an id may contain zero bytes, at which a constructor without
        // it would stop.
        call.endpoint = QByteArray(reinterpret_cast<const char*>(endpoint), 16);
        call.key = QString::fromUtf16(key);
        return call;
    }
    // Every block handed out came back once, and nothing else did.
    bool allBlocksFreedOnce() { return count("returned") == count("freed") && count("badFrees") == 0; }

    QLibrary library;
    void (*reset)() = nullptr;
    void (*setCode)(const char*, qint32) = nullptr;
    void (*answerEmpty)(const char*) = nullptr;
    void (*setEndpoints)(qint32, qint32, const unsigned char*) = nullptr;
    void (*setStringRaw)(const unsigned char*, const char16_t*, const char16_t*) = nullptr;
    void (*setIntsRaw)(const unsigned char*, const char16_t*, qint32, qint32, const qint32*) = nullptr;
    int (*count)(const char*) = nullptr;
    void (*setCallRaw)(int, char16_t*, qint32*, qint32*, qint32*, qint32*, qint32*) = nullptr;
    void (*getCallRaw)(int, unsigned char*, char16_t*, qint32*) = nullptr;
};
