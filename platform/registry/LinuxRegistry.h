#pragma once

#include "Registry.h"

class QSettings;

// Linux has no registry: the keys live in an INI file of the program's own
// ("registry.ini" in the user's configuration location unless a file is
// named), one group per view, root and key path: "64/<path>" and "32/<path>"
// for HKEY_LOCAL_MACHINE, "64-hkcu/<path>" and the like for the other roots,
// key names in lower case with the created name kept in the value ".key". A
// value is stored as "sz:<text>", "dword:<number>", "binary:<hex>",
// "multi:<hex of the UTF-8 strings, each ended by a NUL>" or, for any other
// type, "raw<type number>:<hex>"; a plain text reads as REG_SZ. The file is the
// user's own: keys have no owner or access list of their own here, so setting
// them changes nothing. The system version is that of the Windows the kit
// expects at least (10.0): the kit's installer asks only whether it may use its
// newer road. A fresh system has no such file, so every key reads as
// missing, which is the truth on Linux: the Windows driver and the sound kit
// are never installed here.
class LinuxRegistry : public Registry
{
public:
    explicit LinuxRegistry(const QString& filePath = QString());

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
    quint32 systemVersion() const override { return 10u << 16; }

    QString filePath() const { return m_filePath; }

private:
    static QString groupOf(Root root, const QString& subKey, View view);
    static QString storedName(const QString& valueName);
    bool groupExists(QSettings& settings, const QString& group) const;
    Status storeText(Root root, const QString& subKey, const QString& valueName, const QString& text, View view);
    Status markKeys(QSettings& settings, Root root, const QString& subKey, View view);

    QString m_filePath;
};
