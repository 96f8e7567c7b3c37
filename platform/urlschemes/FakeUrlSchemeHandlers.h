#pragma once

#include "UrlSchemeHandlers.h"

#include <QMap>

// Open commands set by the test, per scheme; every other scheme has none.
class FakeUrlSchemeHandlers : public UrlSchemeHandlers
{
public:
    QString openCommand(const QString& scheme) const override;

    void setOpenCommand(const QString& scheme, const QString& command);
    int lookups() const { return m_lookups; }

private:
    QMap<QString, QString> m_commands;
    mutable int m_lookups = 0;
};
