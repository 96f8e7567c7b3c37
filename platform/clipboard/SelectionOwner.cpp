#include "SelectionOwner.h"

SelectionOwner::SelectionOwner(QObject* parent)
    : QObject(parent)
{
}

SelectionOwner::~SelectionOwner() = default;
