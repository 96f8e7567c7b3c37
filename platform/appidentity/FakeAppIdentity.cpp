#include "FakeAppIdentity.h"

void FakeAppIdentity::apply(const QString& applicationId)
{
    applied << applicationId;
}
