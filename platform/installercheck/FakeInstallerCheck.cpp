#include "FakeInstallerCheck.h"

bool FakeInstallerCheck::mayStart(const QString& path, QString* why) const
{
    m_asked.append(path);
    if (m_trusted.contains(path))
        return true;
    if (why)
        *why = QStringLiteral("the signature is not trusted");
    return false;
}
