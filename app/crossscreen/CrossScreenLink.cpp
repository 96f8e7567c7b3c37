#include "CrossScreenLink.h"

CrossScreenLink::CrossScreenLink(QObject* parent)
    : QObject(parent)
{
}

CrossScreenLink::~CrossScreenLink() = default;
