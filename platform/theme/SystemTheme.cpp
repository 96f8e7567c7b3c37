/*
 * Gives the abstract base its constructor and out-of-line destructor.
 */
#include "SystemTheme.h"

SystemTheme::SystemTheme(QObject* parent)
    : QObject(parent)
{
}

SystemTheme::~SystemTheme() = default;
