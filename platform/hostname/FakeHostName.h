#pragma once

#include "HostName.h"

// A host name a test chooses (also an empty one, as a system without a name
// gives).
class FakeHostName : public HostName
{
public:
    explicit FakeHostName(const QString& name = QStringLiteral("DESK"))
        : name(name)
    {
    }
    QString localHostName() const override { return name; }

    QString name;
};
