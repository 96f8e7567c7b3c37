#include "HookMouseMove.h"

#include "PointerHook.h"

#include <QDebug>

HookMouseMove::HookMouseMove(PointerHook* layer)
    : m_layer(layer)
{
}

HookMouseMove::~HookMouseMove()
{
    remove();
}

void HookMouseMove::setCallback(std::function<void(short, short)> callback)
{
    m_callback = std::move(callback);
}

bool HookMouseMove::install()
{
    remove();
    if (!m_layer || !m_layer->install()) {
        qWarning() << "Windows Hook failed to install";
        return false;
    }
    m_moves = connect(m_layer.data(), &PointerHook::pointerMoved, this, [this](short x, short y) {
        if (m_callback)
            m_callback(x, y);
    });
    return true;
}

void HookMouseMove::remove()
{
    if (!m_moves)
        return;
    disconnect(m_moves);
    m_moves = {};
    if (m_layer)
        m_layer->remove();
}

PointerHook* HookMouseMove::layer() const
{
    return m_layer.data();
}
