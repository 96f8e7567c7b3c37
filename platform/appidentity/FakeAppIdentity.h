#pragma once

#include "AppIdentity.h"

#include <QStringList>

class FakeAppIdentity : public AppIdentity
{
public:
    void apply(const QString& applicationId) override;

    QStringList applied;
};
