#include "AiAssistantManager.h"

#include "AppConstants.h"
#include "ClockTimer.h"
#include "HttpSecurity.h"
#include "HttpServerSyncHandler.h"
#include "InstallerCheck.h"
#include "PointerCenter.h"
#include "ProcessRunner.h"
#include "PromptManager.h"
#include "UrlOpener.h"
#include "UrlSchemeHandlers.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>

const QString AiAssistantManager::Scheme = QStringLiteral("zorvi-ai-assistant");
const QString AiAssistantManager::LaunchAddress = QStringLiteral("zorvi-ai-assistant://open");
const QString AiAssistantManager::ServicePath = QStringLiteral("v1/update/latestAiOffice/");
const QString AiAssistantManager::PlatformWord = QStringLiteral("win");

AiAssistantManager::AiAssistantManager(QObject* parent)
    : QObject(parent)
    , m_cpuArchitecture(QSysInfo::currentCpuArchitecture())
{
    // The desktop is asked once, shortly after the window is up.
    m_checkTimer = new ClockTimer(this);
    m_checkTimer->setSingleShot(true);
    connect(m_checkTimer, &ClockTimer::timeout, this, &AiAssistantManager::checkInstalled);
    m_checkTimer->start(CheckDelayMs);

    connect(&m_downloader, &HttpDownload::sig_SaveProcess, this, &AiAssistantManager::slot_Progress);
    connect(&m_downloader, &HttpDownload::sig_SortFinished, this, &AiAssistantManager::slot_SortFinished);
    connect(&m_downloader, &HttpDownload::sig_DownloadError, this, &AiAssistantManager::onDownloadFailed);
}

AiAssistantManager::~AiAssistantManager() = default;

void AiAssistantManager::setInstalled(bool installed)
{
    if (m_installed == installed)
        return;
    m_installed = installed;
    emit installedChanged();
}

void AiAssistantManager::setProgressValue(int value)
{
    m_progressValue = value;
    emit progressValueChanged();
}

void AiAssistantManager::setProgressMaxValue(int value)
{
    m_progressMaxValue = value;
    emit progressMaxValueChanged();
}

void AiAssistantManager::setDownloading(bool downloading)
{
    if (m_downloading == downloading)
        return;
    m_downloading = downloading;
    emit downloadingChanged();
}

void AiAssistantManager::showPrompt(const QString& state, const QString& text, int durationMs) const
{
    if (PromptManager* prompts = PointerCenter::getInstance()->getPromptManager())
        prompts->showPrompt(state, text, durationMs);
}

void AiAssistantManager::checkInstalled()
{
    const QString command = UrlSchemeHandlers::current().openCommand(Scheme);
    const QString program = UrlSchemeHandlers::programOfCommand(command);
    const QFileInfo file(program);
    setInstalled(!program.isEmpty() && file.exists() && file.isFile());
    qDebug().noquote() << "AI assistant" << (m_installed ? "installed:" : "not installed") << (m_installed ? program : QString());
}

void AiAssistantManager::openAiAssistant()
{
    if (openLaunchAddress())
        return;
    qWarning().noquote() << "The desktop could not open" << LaunchAddress;
    showPrompt(QStringLiteral("error"), tr("Failed to open AI assistant"), PromptMs);
}

QString AiAssistantManager::architectureWord(const QString& cpuName)
{
    const QString name = cpuName.toLower();
    if (name == QLatin1String("x86_64") || name == QLatin1String("amd64"))
        return QStringLiteral("x64");
    if (name == QLatin1String("i386") || name == QLatin1String("i686"))
        return QStringLiteral("x86");
    if (name == QLatin1String("aarch64") || name.startsWith(QLatin1String("arm")))
        return QStringLiteral("arm64");
    return QString();
}

QString AiAssistantManager::installerQueryUrl(const QString& serviceBase, const QString& cpuName, qint64 msecsSinceEpoch)
{
    const QString architecture = architectureWord(cpuName);
    if (architecture.isEmpty())
        return QString();
    return serviceBase + ServicePath + PlatformWord + QLatin1Char('/') + architecture + QStringLiteral("?t=")
        + QString::number(msecsSinceEpoch);
}

void AiAssistantManager::getAiAssistantUrl(std::function<void(const QString&)> done)
{
    const QString address = installerQueryUrl(AppConstants::serviceUrl(AppConstants::Service::AiAssistant),
                                              m_cpuArchitecture, QDateTime::currentMSecsSinceEpoch());
    if (address.isEmpty()) {
        qInfo().noquote() << "No AI assistant installer is offered for the CPU" << m_cpuArchitecture;
        QTimer::singleShot(0, this, [done]() { done(QString()); });
        return;
    }
    qDebug().noquote() << "Final verify URL:" << address;

    QNetworkRequest request{QUrl(address)};
    request.setRawHeader("lang", "zh");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json;charset=UTF-8"));
    HttpServerSyncHandler::setReplyLimit(request, ReplyLimitBytes);
    m_asking = HttpServerSyncHandler::asyncGet(request, RequestTimeoutMs, this, [this, done](const HttpSyncResult& result) {
        m_asking.clear();
        if (!result.ok) {
            qWarning().noquote() << "Failed to get AiAssistantUrl. Error:" << QString::fromUtf8(result.body);
            done(QString());
            return;
        }
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(result.body, &error);
        if (error.error != QJsonParseError::NoError) {
            qWarning().noquote() << "JSON parse error:" << error.errorString();
            done(QString());
            return;
        }
        const QJsonObject reply = document.object();
        const int code = reply.value(QStringLiteral("code")).toInt(-1);
        if (code != 200) {
            qWarning().noquote().nospace() << "Failed to get AiAssistantUrl. code: " << code
                                           << " msg: " << reply.value(QStringLiteral("msg")).toString();
            done(QString());
            return;
        }
        qInfo("Successed to get AiAssitantUrl.");
        done(reply.value(QStringLiteral("data")).toString());
    });
}

void AiAssistantManager::downloadAiAssistant()
{
    if (HttpServerSyncHandler::isPending(m_asking) || m_downloading)
        return;
    // The progress bar shows from the double click on, also while the service
    // is asked; a cancel meanwhile gives the question up.
    setDownloading(true);
    getAiAssistantUrl([this](const QString& address) { startDownload(address); });
}

void AiAssistantManager::startDownload(const QString& address)
{
    if (!m_downloading)
        return;
    if (address.isEmpty()) {
        setDownloading(false);
        showPrompt(QStringLiteral("error"), tr("Failed to download the AI assistant"), PromptMs);
        return;
    }
    m_installerFileName = QUrl::fromUserInput(address).fileName(QUrl::FullyDecoded);
    m_installerPath.clear();
    qInfo().noquote() << "Downloading the AI assistant installer" << m_installerFileName << "from"
                      << HttpSecurity::logUrl(QUrl(address));
    m_downloader.startDownload(address, AppConstants::AiSoftwareFolder);
    // An address that names no file, or a folder that cannot be written, ends
    // the download before it began, without a word from the downloader.
    if (m_downloading && !m_downloader.isRunning()) {
        setDownloading(false);
        showPrompt(QStringLiteral("error"), tr("Failed to download the AI assistant"), PromptMs);
    }
}

void AiAssistantManager::cancelDownloadAiAssistant()
{
    HttpServerSyncHandler::abandon(m_asking);
    m_asking.clear();
    m_downloader.cancelDownload();
    setDownloading(false);
}

void AiAssistantManager::slot_Progress(qlonglong bytesRead, qlonglong totalBytes)
{
    setProgressValue(static_cast<int>(bytesRead));
    setProgressMaxValue(static_cast<int>(totalBytes));
    qDebug().nospace() << "m_progressValue: " << m_progressValue << " m_progressMaxValue: " << m_progressMaxValue;
}

void AiAssistantManager::onDownloadFailed()
{
    setDownloading(false);
    showPrompt(QStringLiteral("error"), tr("Failed to download the AI assistant"), PromptMs);
    emit downloadError();
}

void AiAssistantManager::slot_SortFinished()
{
    setDownloading(false);
    emit downloadSuccessed();
    // The file the downloader wrote, never a path made again from the address:
    // its decoded name could climb out of the folder.
    m_installerPath = m_downloader.filePath();
    startInstaller();
    // A completed download installs nothing by itself: the desktop says
    // whether the assistant is there now.
    checkInstalled();
}

void AiAssistantManager::startInstaller()
{
    const QString shown = QDir::toNativeSeparators(m_installerPath);
    QString why;
    if (!InstallerCheck::current().mayStart(m_installerPath, &why)) {
        qInfo().noquote() << "The AI assistant installer is not started:" << why << "(" + m_installerPath + ")";
        showPrompt(QStringLiteral("tip"), tr("The AI assistant installer was saved to %1").arg(shown), SavedPromptMs);
        return;
    }
    QString error;
    if (!ProcessRunner::current().startDetached(m_installerPath, {}, &error)) {
        qWarning().noquote() << "start program error (Windows): " + m_installerPath << error;
        showPrompt(QStringLiteral("tip"), tr("The AI assistant installer was saved to %1").arg(shown), SavedPromptMs);
    }
}

bool AiAssistantManager::openLaunchAddress()
{
    UrlOpener* opener = PointerCenter::getInstance()->urlOpener();
    return opener && opener->open(QUrl(LaunchAddress));
}
