#pragma once

#include "PageWriteChain.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

class BaseDevice;
class KBServiceManager;
class PromptManager;
class ReadDataHandler;
struct PageManagerRow;

// The manager of a keyboard's performance page ("kb_performance_manager"): one of
// the cards 1 "Hyper Core", 2 "Fire", 3 "Standard" (the keyboard's modes 1, 0 and 2)
// and the automatic super-core mode, which the keyboard enters by itself while it
// is wired or charging. Reads through the request worker; writes straight to the
// keyboard and keeps what it accepted in the keyboard profile.
class KBPerformanceManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(bool autoSupernucleus READ autoSupernucleus WRITE setAutoSupernucleus NOTIFY autoSupernucleusChanged)
    Q_PROPERTY(bool autoTopSpeed READ autoTopSpeed WRITE setAutoTopSpeed NOTIFY autoTopSpeedChanged)
    Q_PROPERTY(bool wired READ wired WRITE setWired NOTIFY wiredChanged)
    Q_PROPERTY(bool charged READ charged WRITE setCharged NOTIFY chargedChanged)

public:
    static constexpr int PromptMs = 3000;

    KBPerformanceManager(KBServiceManager* view, BaseDevice* device, PromptManager* promptManager,
                         QObject* parent = nullptr);

    // The row "kb_performance_manager" of the program's page managers.
    static PageManagerRow pageManagerRow();
    // The request worker on which the page writes the keyboard.
    void setWorker(ReadDataHandler* worker);
    // Page mode to the keyboard's mode id and back; -1 for a value without a card.
    static int deviceModeOf(int pageMode);
    static int pageModeOf(int deviceMode);

    int mode() const { return m_mode; }
    void setMode(int mode);
    bool autoSupernucleus() const { return m_autoSupernucleus; }
    void setAutoSupernucleus(bool on);
    bool autoTopSpeed() const { return m_autoTopSpeed; }
    void setAutoTopSpeed(bool on);
    bool wired() const { return m_wired; }
    void setWired(bool on);
    bool charged() const { return m_charged; }
    void setCharged(bool on);

    Q_INVOKABLE void loadInfo(int pageIndex);
    Q_INVOKABLE void setPerformanceMode(int mode);
    Q_INVOKABLE void writeAutoSupernucleus(int value);
    Q_INVOKABLE void writeAutoTopSpeed(int value);

public slots:
    void onGetPerformanceMode(QVariantMap map);
    void onEmitCustomChange(QVariantMap customData);

signals:
    void emitGetPerformanceMode();
    void modeChanged();
    void autoSupernucleusChanged();
    void autoTopSpeedChanged();
    void wiredChanged();
    void chargedChanged();

private:
    void refreshWired();
    void prompt(const char* text) const;

    QPointer<KBServiceManager> m_view;
    QPointer<BaseDevice> m_device;
    QPointer<PromptManager> m_prompt;
    PageWriteChain m_writes{this};
    int m_mode = 3;
    bool m_autoSupernucleus = false;
    // Reads of the mode asked for and not answered yet, and what the user wrote
    // to the keyboard meanwhile: an answer read before that write does not undo it.
    int m_modeReadsPending = 0;
    bool m_modeWrittenSinceRead = false;
    bool m_autoWrittenSinceRead = false;
    bool m_autoTopSpeed = false;
    bool m_wired = false;
    bool m_charged = false;
};
