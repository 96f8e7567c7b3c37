#pragma once

#include "HttpDownload.h"
#include "HttpServerSyncHandler.h"

#include <QObject>
#include <QString>

class ClockTimer;

// The title bar's AI button: starts the maker's AI-assistant program, a
// separate program that registers the URL scheme "zorvi-ai-assistant", and
// when the desktop has no handler for that scheme, asks the AI-assistant
// service for the address of its current installer and downloads it with
// progress into the "aiSortware" folder. A downloaded installer is started
// only when the system trusts its code signature; otherwise the user is told
// where it was saved. Made by the device list manager and published as
// "ai_assistant_manager".
class AiAssistantManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool installed READ installed WRITE setInstalled NOTIFY installedChanged)
    Q_PROPERTY(int progressValue READ progressValue WRITE setProgressValue NOTIFY progressValueChanged)
    Q_PROPERTY(int progressMaxValue READ progressMaxValue WRITE setProgressMaxValue NOTIFY progressMaxValueChanged)
    // True from the double click (the service asked for the installer) to the
    // download's end (completed, failed or cancelled): the title bar shows the
    // progress bar meanwhile.
    Q_PROPERTY(bool downloading READ downloading NOTIFY downloadingChanged)

public:
    static const QString Scheme;
    static const QString LaunchAddress;
    static const QString ServicePath;
    static const QString PlatformWord;
    static constexpr int CheckDelayMs = 100;
    static constexpr int RequestTimeoutMs = 30000;
    static constexpr int PromptMs = 3000;
    // The saved-to prompt names a path: it stays longer.
    static constexpr int SavedPromptMs = 8000;
    // The service's reply is a few hundred bytes.
    static constexpr qint64 ReplyLimitBytes = 1024 * 1024;

    explicit AiAssistantManager(QObject* parent = nullptr);
    ~AiAssistantManager() override;

    bool installed() const { return m_installed; }
    void setInstalled(bool installed);
    int progressValue() const { return m_progressValue; }
    void setProgressValue(int value);
    int progressMaxValue() const { return m_progressMaxValue; }
    void setProgressMaxValue(int value);
    bool downloading() const { return m_downloading; }

    Q_INVOKABLE void openAiAssistant();
    Q_INVOKABLE void downloadAiAssistant();
    Q_INVOKABLE void cancelDownloadAiAssistant();

    // The word of the installer's architecture for the system's CPU name
    // ("x86_64" -> "x64", "i686" -> "x86", "aarch64" -> "arm64"); "" for a
    // CPU the service has no installer for.
    static QString architectureWord(const QString& cpuName);
    // The query of the current installer; "" when the CPU has no word.
    static QString installerQueryUrl(const QString& serviceBase, const QString& cpuName, qint64 msecsSinceEpoch);
    // The CPU name the query is made for: the system's unless a test set another.
    QString cpuArchitecture() const { return m_cpuArchitecture; }
    void setCpuArchitecture(const QString& name) { m_cpuArchitecture = name; }

    void checkInstalled();
    // Asks the service for the installer's address; `done` gets it ("" when
    // none came) from the event loop, unless the ask is given up before.
    void getAiAssistantUrl(std::function<void(const QString&)> done);

    // The service is asked for the installer's address and has not answered.
    bool asking() const { return HttpServerSyncHandler::isPending(m_asking); }

    // The installer's saved file of the last completed download.
    QString installerPath() const { return m_installerPath; }

public slots:
    void slot_Progress(qlonglong bytesRead, qlonglong totalBytes);
    void slot_SortFinished();

signals:
    void installedChanged();
    void progressValueChanged();
    void progressMaxValueChanged();
    void downloadError();
    void downloadSuccessed();
    void downloadingChanged();

private:
    void setDownloading(bool downloading);
    void onDownloadFailed();
    // The download of the installer the service named ("" when it named none).
    void startDownload(const QString& address);
    void showPrompt(const QString& state, const QString& text, int durationMs) const;
    void startInstaller();
    bool openLaunchAddress();

    bool m_installed = false;
    HttpDownload m_downloader;
    int m_progressValue = 0;
    int m_progressMaxValue = 0;
    QString m_installerFileName;
    QString m_installerPath;
    QString m_cpuArchitecture;
    bool m_downloading = false;
    // The service is being asked for the installer's address; a cancel gives
    // the question up.
    HttpServerSyncHandler::PendingRequest m_asking;
    ClockTimer* m_checkTimer = nullptr;
};
