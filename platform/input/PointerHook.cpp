/*
 * Passes the parent to QObject; pointer hooks add their own state.
 */
#include "PointerHook.h"

PointerHook::PointerHook(QObject* parent)
    : QObject(parent)
{
}

PointerHook::~PointerHook() = default;
