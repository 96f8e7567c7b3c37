/*
 * Turns prompt requests into show and hide signals, with one timer shared by all prompts: a later
 * timed prompt takes over the hide of an earlier one.
 */
#include "PromptManager.h"

#include "ClockTimer.h"

PromptManager::PromptManager(QObject* parent)
    : QObject(parent)
    , m_timer(new ClockTimer)
{
    connect(m_timer, &ClockTimer::timeout, this, &PromptManager::timeOut);
}

PromptManager::~PromptManager()
{
    delete m_timer;
    m_timer = nullptr;
}

void PromptManager::showPrompt(const QString& state, const QString& text, int durationMs)
{
    // Zero, and negative times other than -1, show nothing.
    if (durationMs > 0) {
        m_timer->start(durationMs);
        emit displayPromptPopup(state, text);
    } else if (durationMs == -1) {
        // Left to an earlier prompt's timer, if one is running.
        emit displayPromptPopup(state, text);
    }
}

void PromptManager::hidePrompt()
{
    emit hidePromptPopup();
}

bool PromptManager::isTimerActive() const
{
    return m_timer->isActive();
}

void PromptManager::timeOut()
{
    // Stopped first, so that one start leads to one hide even if the timer repeats.
    m_timer->stop();
    emit hidePromptPopup();
}
