#pragma once

#include "Registry.h"

#include <QMap>

// A registry held in memory for tests: keys with values, and keys or values that
// answer an error status instead.
class FakeRegistry : public Registry
{
public:
    Value read(const QString& keyPath, const QString& valueName, View view) const override;
    QStringList childKeys(const QString& keyPath, View view) const override;

    void setValue(const QString& keyPath, const QString& valueName, const QVariant& data,
                  View view = View::Bits64);
    // The key (created when missing) answers status for every read.
    void setKeyStatus(const QString& keyPath, Status status, int errorCode = 0, View view = View::Bits64);
    // One value of the key answers status.
    void setValueStatus(const QString& keyPath, const QString& valueName, Status status,
                        int errorCode = 0, View view = View::Bits64);
    int readCount() const { return m_reads; }

private:
    struct Key
    {
        QString name;
        Status status = Status::Ok;
        int errorCode = 0;
        QMap<QString, QVariant> values;
        QMap<QString, QPair<Status, int>> valueStatus;
    };
    static QString id(const QString& keyPath, View view);
    Key& key(const QString& keyPath, View view);

    QMap<QString, Key> m_keys;
    mutable int m_reads = 0;
};
