#include "LinuxPointerSettings.h"

#include <QGuiApplication>
#include <QStyleHints>

int LinuxPointerSettings::pointerSpeed() const
{
    return NeutralPointerSpeed;
}

int LinuxPointerSettings::wheelScrollLines() const
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return 3;
    return QGuiApplication::styleHints()->wheelScrollLines();
}
