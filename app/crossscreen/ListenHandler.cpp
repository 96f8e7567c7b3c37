#include "ListenHandler.h"

#include "InputHook.h"
#include "PointerCenter.h"

#include <QDebug>

ListenHandler::ListenHandler(QObject* parent, InputHook* hook)
    : QObject(parent)
    , m_hook(hook ? hook : PointerCenter::getInstance()->inputHook())
{
}

ListenHandler::~ListenHandler()
{
    stopListen();
}

void ListenHandler::startListen()
{
    if (m_listening)
        return;
    if (!m_hook) {
        qWarning() << "ListenHandler: the program has no keyboard hook; nothing is recorded";
        return;
    }
    m_listening = true;
    m_relay = connect(m_hook.data(), &InputHook::keyToggleEvent, this, &ListenHandler::keyToggleEvent);
    m_hook->start();
}

void ListenHandler::stopListen()
{
    if (!m_listening)
        return;
    m_listening = false;
    disconnect(m_relay);
    if (m_hook)
        m_hook->stop();
}

bool ListenHandler::isListening() const
{
    return m_listening;
}
