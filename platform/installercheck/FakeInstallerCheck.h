#pragma once

#include "InstallerCheck.h"

#include <QStringList>

// Trusts the files the test names; records every file it was asked about.
class FakeInstallerCheck : public InstallerCheck
{
public:
    bool mayStart(const QString& path, QString* why) const override;

    void trust(const QString& path) { m_trusted.append(path); }
    QStringList asked() const { return m_asked; }

private:
    QStringList m_trusted;
    mutable QStringList m_asked;
};
