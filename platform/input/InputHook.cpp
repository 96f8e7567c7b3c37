/*
 * Counts listeners so that install runs on the first start and remove on the last stop; surplus
 * stops are ignored.
 */
#include "InputHook.h"

InputHook::InputHook(QObject* parent)
    : QObject(parent)
{
}

InputHook::~InputHook() = default;

void InputHook::start()
{
    if (m_listeners++ == 0)
        install();
}

void InputHook::stop()
{
    if (m_listeners == 0)
        return;
    if (--m_listeners == 0)
        remove();
}

bool InputHook::isActive() const
{
    return m_listeners > 0;
}

int InputHook::listeners() const
{
    return m_listeners;
}
