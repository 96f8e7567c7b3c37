#include "ClockTimer.h"
#include "FakeClock.h"
#include "PromptManager.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <QtTest>

// Prompt timing runs on a fake clock: advancing it and delivering the due timers
// stands for the seconds a user would wait.
class tst_PromptManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void durations_data();
    void durations();
    void newTimedPromptRestartsTimer();
    void untimedPromptIsHiddenByEarlierTimer();
    void untimedPromptWithoutTimerStays();
    void hidePromptLeavesTimer();

private:
    void advanceMs(int ms)
    {
        m_clock.advanceUs(qint64(ms) * 1000);
        ClockTimer::processDue();
    }
    FakeClock m_clock;
};

void tst_PromptManager::init()
{
    Clock::install(&m_clock);
}

void tst_PromptManager::cleanup()
{
    Clock::install(nullptr);
}

void tst_PromptManager::durations_data()
{
    QTest::addColumn<int>("duration");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("timed");
    QTest::newRow("3000 ms") << 3000 << true << true;
    QTest::newRow("1 ms") << 1 << true << true;
    QTest::newRow("-1 until dismissed") << -1 << true << false;
    QTest::newRow("0 shows nothing") << 0 << false << false;
    QTest::newRow("-5 shows nothing") << -5 << false << false;
}

void tst_PromptManager::durations()
{
    QFETCH(int, duration);
    QFETCH(bool, shown);
    QFETCH(bool, timed);
    PromptManager prompts;
    QSignalSpy display(&prompts, &PromptManager::displayPromptPopup);
    QSignalSpy hide(&prompts, &PromptManager::hidePromptPopup);
    prompts.showPrompt("error", "Failed to set current DPI level", duration);
    QCOMPARE(display.count(), shown ? 1 : 0);
    if (shown)
        QCOMPARE(display.first(), (QVariantList{"error", "Failed to set current DPI level"}));
    QCOMPARE(prompts.isTimerActive(), timed);
    advanceMs(duration > 0 ? duration - 1 : 3000);
    QCOMPARE(hide.count(), 0);
    advanceMs(1);
    QCOMPARE(hide.count(), timed ? 1 : 0);
    QVERIFY(!prompts.isTimerActive());
}

void tst_PromptManager::newTimedPromptRestartsTimer()
{
    PromptManager prompts;
    QSignalSpy display(&prompts, &PromptManager::displayPromptPopup);
    QSignalSpy hide(&prompts, &PromptManager::hidePromptPopup);
    prompts.showPrompt("error", "first", 3000);
    advanceMs(2000);
    prompts.showPrompt("error", "second", 3000);
    QCOMPARE(display.count(), 2);
    QCOMPARE(display.last().at(1).toString(), QString("second"));
    advanceMs(2999); // 4999 ms after the first: the first's time is long over
    QCOMPARE(hide.count(), 0);
    advanceMs(1);
    QCOMPARE(hide.count(), 1);
}

void tst_PromptManager::untimedPromptIsHiddenByEarlierTimer()
{
    PromptManager prompts;
    QSignalSpy hide(&prompts, &PromptManager::hidePromptPopup);
    prompts.showPrompt("success", "saved", 3000);
    advanceMs(2000);
    prompts.showPrompt("tip", "stays?", -1);
    advanceMs(999);
    QCOMPARE(hide.count(), 0);
    advanceMs(1);
    QCOMPARE(hide.count(), 1);
}

void tst_PromptManager::untimedPromptWithoutTimerStays()
{
    PromptManager prompts;
    QSignalSpy hide(&prompts, &PromptManager::hidePromptPopup);
    prompts.showPrompt("warn", "until dismissed", -1);
    advanceMs(60 * 60 * 1000);
    QCOMPARE(hide.count(), 0);
    prompts.showPrompt("error", "timed", 3000);
    advanceMs(3000);
    QCOMPARE(hide.count(), 1);
}

void tst_PromptManager::hidePromptLeavesTimer()
{
    PromptManager prompts;
    QSignalSpy hide(&prompts, &PromptManager::hidePromptPopup);
    prompts.showPrompt("error", "x", 3000);
    prompts.hidePrompt();
    QCOMPARE(hide.count(), 1);
    QVERIFY(prompts.isTimerActive());
    advanceMs(3000);
    QCOMPARE(hide.count(), 2);
}

KBAY_TEST_GUILESS_MAIN(tst_PromptManager)
#include "tst_PromptManager.moc"
