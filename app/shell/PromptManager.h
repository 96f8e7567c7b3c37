#pragma once

#include <QObject>
#include <QString>

class ClockTimer;

// Short status messages at the top of the main window: a state that picks the
// look ("error", "normal", "success", "tip", "warn"), a text, and a hide after the
// given time. A new timed message restarts the timer; -1 shows without a timer.
class PromptManager : public QObject
{
    Q_OBJECT
public:
    explicit PromptManager(QObject* parent = nullptr);
    ~PromptManager() override;

    void showPrompt(const QString& state, const QString& text, int durationMs);
    void hidePrompt();
    bool isTimerActive() const;

public slots:
    void timeOut();

signals:
    void displayPromptPopup(const QString& state, const QString& text);
    void hidePromptPopup();

private:
    ClockTimer* m_timer;
};
