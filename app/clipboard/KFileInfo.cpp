#include "KFileInfo.h"

QString KFileInfo::fullPath() const
{
    QString path = basePath + QLatin1Char('/') + relativePath + QLatin1Char('/') + fileName;
    // A base of "/" gives three slashes in a row: collapse until none is left.
    while (path.contains(QLatin1String("//")))
        path.replace(QLatin1String("//"), QLatin1String("/"));
    return path;
}
