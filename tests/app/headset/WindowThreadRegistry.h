#pragma once

// The registry fake that also counts the sound kit's stored settings read or
// written on the window's (the application's) thread: every setting of the
// kit-driven headset ends in a write of its registry key, so a count that stays
// at 0 while the user changes settings shows that the headset was written on a
// worker.
#include "FakeRegistry.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

class WindowThreadRegistry : public FakeRegistry
{
public:
    Value read(const QString& keyPath, const QString& valueName, View view) const override
    {
        count(m_windowReads, m_otherReads);
        return FakeRegistry::read(keyPath, valueName, view);
    }
    Value readValue(Root root, const QString& subKey, const QString& valueName, View view) const override
    {
        count(m_windowReads, m_otherReads);
        return FakeRegistry::readValue(root, subKey, valueName, view);
    }
    Status writeValue(Root root, const QString& subKey, const QString& valueName, Type type, const QVariant& data,
                      View view) override
    {
        count(m_windowWrites, m_otherWrites);
        return FakeRegistry::writeValue(root, subKey, valueName, type, data, view);
    }
    Status writeRawValue(Root root, const QString& subKey, const QString& valueName, quint32 storedType,
                         const QByteArray& bytes, View view) override
    {
        count(m_windowWrites, m_otherWrites);
        return FakeRegistry::writeRawValue(root, subKey, valueName, storedType, bytes, view);
    }

    // From here on the counts start at 0.
    void restartCounts()
    {
        m_windowReads = m_otherReads = m_windowWrites = m_otherWrites = 0;
    }
    int windowThreadReads() const { return m_windowReads; }
    int windowThreadWrites() const { return m_windowWrites; }
    int otherThreadReads() const { return m_otherReads; }
    int otherThreadWrites() const { return m_otherWrites; }

private:
    static void count(std::atomic<int>& window, std::atomic<int>& other)
    {
        ++(QThread::currentThread() == QCoreApplication::instance()->thread() ? window : other);
    }

    mutable std::atomic<int> m_windowReads{0};
    mutable std::atomic<int> m_otherReads{0};
    std::atomic<int> m_windowWrites{0};
    std::atomic<int> m_otherWrites{0};
};
