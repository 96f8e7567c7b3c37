#include "Edition.h"

#include "AppConstants.h"

namespace {
QString& overridden()
{
    static QString edition;
    return edition;
}
} // namespace

QString Edition::current()
{
    return overridden().isEmpty() ? AppConstants::AppEdition : overridden();
}

bool Edition::isCybercafe()
{
    return current() == QLatin1String(Cybercafe);
}

void Edition::setCurrent(const QString& edition)
{
    overridden() = edition;
}
