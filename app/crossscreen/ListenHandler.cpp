#include "ListenHandler.h"

#include "InputHook.h"
#include "KbtestHook.h"
#include "PointerCenter.h"

#include <QDebug>

ListenHandler::ListenHandler(QObject* parent, InputHook* hook)
    : QObject(parent)
    , m_hook(hook ? hook : PointerCenter::getInstance()->inputHook())
{
    if (KbtestHook* events = KbtestHook::of(m_hook.data()))
        connect(events, &KbtestHook::keyEvent, this, &ListenHandler::keyToggleEvent);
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
    m_hook->start();
}

void ListenHandler::stopListen()
{
    if (!m_listening)
        return;
    m_listening = false;
    if (m_hook)
        m_hook->stop();
}

bool ListenHandler::isListening() const
{
    return m_listening;
}
