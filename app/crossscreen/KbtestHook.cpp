#include "KbtestHook.h"

#include "InputHook.h"

KbtestHook::KbtestHook(InputHook* hook)
    : QObject(hook)
{
    setObjectName(QStringLiteral("KbtestHook"));
    connect(hook, &InputHook::keyMessage, this, &KbtestHook::keyMessage);
    connect(hook, &InputHook::mouseMessage, this, &KbtestHook::mouseMessage);
}

KbtestHook* KbtestHook::of(InputHook* hook)
{
    if (!hook)
        return nullptr;
    if (auto* existing = hook->findChild<KbtestHook*>(QStringLiteral("KbtestHook"), Qt::FindDirectChildrenOnly))
        return existing;
    return new KbtestHook(hook);
}

QList<int> KbtestHook::pressedKeys() const
{
    return m_pressed;
}

void KbtestHook::keyMessage(int message, int virtualKey, int scanCode, int flags)
{
    // System keys (an Alt key held) count as keys.
    switch (message & ~InputHook::SystemKeyBit) {
    case InputHook::KeyDown:
        if (m_pressed.contains(virtualKey))
            return;
        m_pressed.append(virtualKey);
        emit keyEvent(InputHook::KeyboardEvent, virtualKey, scanCode, 1, flags);
        break;
    case InputHook::KeyUp:
        m_pressed.removeOne(virtualKey);
        emit keyEvent(InputHook::KeyboardEvent, virtualKey, scanCode, 0, flags);
        break;
    default:
        break;
    }
}

void KbtestHook::mouseMessage(int message, int button)
{
    if (message != InputHook::ButtonDown && message != InputHook::ButtonUp)
        return;
    emit keyEvent(InputHook::MouseEvent, button, 0, message == InputHook::ButtonDown ? 1 : 0, 0);
}
