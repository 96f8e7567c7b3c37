#pragma once

#include "Registry.h"

// Linux has no registry: the keys that the program reads live in an INI file of
// its own ("registry.ini" in the user's configuration location unless a file is
// named), one group per view ("64", "32") and key path. A fresh system has no
// such file, so every key reads as missing, which is the truth on Linux: the
// Windows driver and the sound kit are never installed here.
class LinuxRegistry : public Registry
{
public:
    explicit LinuxRegistry(const QString& filePath = QString());

    Value read(const QString& keyPath, const QString& valueName, View view) const override;
    QStringList childKeys(const QString& keyPath, View view) const override;

    QString filePath() const { return m_filePath; }

private:
    QString groupOf(const QString& keyPath, View view) const;

    QString m_filePath;
};
