#include "LinuxAppIdentity.h"

#include <QGuiApplication>

QString LinuxAppIdentity::desktopFileName(const QString& applicationId)
{
    QString name;
    for (const QChar c : applicationId.trimmed().toLower()) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            name += c;
        else if (!name.endsWith('-'))
            name += '-';
    }
    while (name.endsWith('-'))
        name.chop(1);
    return name;
}

void LinuxAppIdentity::apply(const QString& applicationId)
{
    QGuiApplication::setDesktopFileName(desktopFileName(applicationId));
}
