#pragma once

#include "Registry.h"

#include <QMap>

// A registry held in memory for tests: keys with typed values under the five
// roots and both views, and keys or values that answer an error status instead.
// It can refuse every change under HKEY_LOCAL_MACHINE, as the registry does for
// a user without administrator rights.
class FakeRegistry : public Registry
{
public:
    Value read(const QString& keyPath, const QString& valueName, View view) const override;
    QStringList childKeys(const QString& keyPath, View view) const override;
    Value readValue(Root root, const QString& subKey, const QString& valueName, View view) const override;
    Status writeValue(Root root, const QString& subKey, const QString& valueName, Type type,
                      const QVariant& data, View view) override;
    Status deleteValue(Root root, const QString& subKey, const QString& valueName, View view) override;
    bool keyExists(Root root, const QString& subKey, View view) const override;
    Status createKey(Root root, const QString& subKey, View view) override;
    Status deleteKeyTree(Root root, const QString& subKey, View view) override;
    QStringList subKeys(Root root, const QString& subKey, View view) const override;
    QStringList valueNames(Root root, const QString& subKey, View view) const override;
    Status writeRawValue(Root root, const QString& subKey, const QString& valueName, quint32 storedType,
                         const QByteArray& bytes, View view) override;
    Status setKeyOwner(Root root, const QString& subKey, const QString& owner, View view) override;
    Status grantKeyAccess(Root root, const QString& subKey, const QString& trustee, View view) override;
    QString keyOwner(Root root, const QString& subKey, View view) const override;
    QStringList keyAccess(Root root, const QString& subKey, View view) const override;
    quint32 systemVersion() const override { return m_systemVersion; }

    // Under HKEY_LOCAL_MACHINE; the type follows the QVariant (Registry::typeOf).
    void setValue(const QString& keyPath, const QString& valueName, const QVariant& data,
                  View view = View::Bits64);
    // The key (created when missing) answers status for every read.
    void setKeyStatus(const QString& keyPath, Status status, int errorCode = 0, View view = View::Bits64);
    // One value of the key answers status.
    void setValueStatus(const QString& keyPath, const QString& valueName, Status status,
                        int errorCode = 0, View view = View::Bits64);
    // Every change under HKEY_LOCAL_MACHINE answers AccessDenied.
    void refuseMachineWrites(bool refuse) { m_refuseMachineWrites = refuse; }
    // A key the system protects (created when missing, owned by "TrustedInstaller"):
    // creating or writing a key at or below it answers AccessDenied until the
    // Administrators group owns it and has access to it.
    void protectKey(Root root, const QString& subKey, View view = View::Bits64);
    // major << 16 | minor; 10.0 unless set, 0 for a version that cannot be read.
    void setSystemVersion(quint32 version) { m_systemVersion = version; }
    int readCount() const { return m_reads; }
    int writeCount() const { return m_writes; }

private:
    struct Stored
    {
        Type type = Type::String;
        QVariant data;
        quint32 storedType = 0;
    };
    struct Key
    {
        QString name;
        Status status = Status::Ok;
        int errorCode = 0;
        QMap<QString, Stored> values;
        QMap<QString, QPair<Status, int>> valueStatus;
        QString owner;
        QStringList access;
        bool protectedKey = false;
    };
    static QString id(Root root, const QString& subKey, View view);
    Key& key(Root root, const QString& subKey, View view);
    const Key* findKey(Root root, const QString& subKey, View view) const;
    bool refused(Root root) const { return root == Root::LocalMachine && m_refuseMachineWrites; }
    // Whether a protected key at or above the key still refuses changes.
    bool guarded(Root root, const QString& subKey, View view) const;

    QMap<QString, Key> m_keys;
    bool m_refuseMachineWrites = false;
    mutable int m_reads = 0;
    int m_writes = 0;
    quint32 m_systemVersion = 10u << 16;
};
