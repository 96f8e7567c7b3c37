#pragma once

#include "MaintenanceTool.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class AutostartEntries;
class LanguageManager;
class SettingsStore;
class UpdateManager;
class ViewHandler;

// The program's own settings behind the settings pages, published as
// "config_set_HL": start at login, start hidden, close to the tray, how device
// notices pop up, the tray battery-icon colour and the homepage advertisements.
// The settings live in the settings store as JSON strings ("true"/"false", the
// colour as its decimal text); the properties read the store on every read, so
// they follow a change made elsewhere. It also keeps the login autostart entry and
// the system notification switch in step, opens links and the log folder, holds
// the edition's about texts and, through its own downloader, the software update
// and the release notes.
//
// Sources: ConfigSetManager.cpp (settings, about data, links),
// ConfigSetManagerUpdate.cpp (software update and release notes).
class ConfigSetManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool updated READ updated WRITE setUpdated NOTIFY updatedChanged)
    // True while the update check the user asked for waits for the maintenance tool.
    Q_PROPERTY(bool checkingForUpdates READ checkingForUpdates NOTIFY checkingForUpdatesChanged)
    Q_PROPERTY(bool startUpAuto READ startUpAuto WRITE setStartUpAuto NOTIFY isStartUpAuto)
    Q_PROPERTY(bool minimizeOnClose READ minimizeOnClose WRITE setMinimizeOnClose NOTIFY minimizeOnCloseChanged)
    Q_PROPERTY(bool minimizeOnStartUp READ minimizeOnStartUp WRITE setMinimizeOnStartUp NOTIFY minimizeOnStartUpChanged)
    Q_PROPERTY(QString softwareVersion READ softwareVersion WRITE setSoftwareVersion NOTIFY softwareVersionChanged)
    Q_PROPERTY(QString latestUpdateLog READ latestUpdateLog WRITE setLatestUpdateLog NOTIFY latestUpdateLogChanged)
    Q_PROPERTY(bool welcomePageVisible READ welcomePageVisible WRITE setWelcomePageVisible NOTIFY welcomePageVisibleChanged)
    Q_PROPERTY(QString welcomePageContent1 READ welcomePageContent1 WRITE setWelcomePageContent1 NOTIFY welcomePageContent1Changed)
    Q_PROPERTY(QString welcomePageContent2 READ welcomePageContent2 WRITE setWelcomePageContent2 NOTIFY welcomePageContent2Changed)
    Q_PROPERTY(QString welcomePageContent3 READ welcomePageContent3 WRITE setWelcomePageContent3 NOTIFY welcomePageContent3Changed)
    Q_PROPERTY(QString date READ date WRITE setDate NOTIFY dateChanged)
    Q_PROPERTY(QString contractText READ contractText WRITE setContractText NOTIFY contractTextChanged)
    Q_PROPERTY(QString bilibiliUrl READ bilibiliUrl WRITE setBilibiliUrl NOTIFY bilibiliUrlChanged)
    Q_PROPERTY(QString redUrl READ redUrl WRITE setRedUrl NOTIFY redUrlChanged)
    Q_PROPERTY(QString dyUrl READ dyUrl WRITE setDyUrl NOTIFY dyUrlChanged)
    Q_PROPERTY(QString wxPicText READ wxPicText WRITE setWxPicText NOTIFY wxPicTextChanged)
    Q_PROPERTY(QString copyRightText READ copyRightText WRITE setCopyRightText NOTIFY copyRightTextChanged)
    Q_PROPERTY(QString copyRightClickText READ copyRightClickText WRITE setCopyRightClickText NOTIFY copyRightClickTextChanged)
    Q_PROPERTY(QString copyRightUrl READ copyRightUrl WRITE setCopyRightUrl NOTIFY copyRightUrlChanged)
    Q_PROPERTY(QString websiteText READ websiteText WRITE setWebsiteText NOTIFY websiteTextChanged)
    Q_PROPERTY(QString websiteUrl READ websiteUrl WRITE setWebsiteUrl NOTIFY websiteUrlChanged)
    Q_PROPERTY(QString weChatCode READ weChatCode WRITE setWeChatCode NOTIFY weChatCodeChanged)
    Q_PROPERTY(QString translateText READ translateText WRITE setTranslateText NOTIFY translateTextChanged)
    Q_PROPERTY(QString weChatCodeDark READ weChatCodeDark WRITE setWeChatCodeDark NOTIFY weChatCodeDarkChanged)
    Q_PROPERTY(bool showContactUs READ showContactUs WRITE setShowContactUs NOTIFY showContactUsChanged)
    Q_PROPERTY(bool netBarSeries READ netBarSeries WRITE setNetBarSeries NOTIFY netBarSeriesChanged)
    Q_PROPERTY(bool trayIconColorShow READ trayIconColorShow WRITE setTrayIconColorShow NOTIFY trayIconColorShowChanged)
    Q_PROPERTY(int trayIconColor READ trayIconColor WRITE setTrayIconColor NOTIFY trayIconColorChanged)
    Q_PROPERTY(bool popWindow READ popWindow WRITE setPopWindow NOTIFY popWindowChanged)
    Q_PROPERTY(bool kbayPopup READ kbayPopup WRITE setKbayPopup NOTIFY kbayPopupChanged)
    // What made the last update check fail, in words; empty when the update
    // server could not be reached (or no check failed).
    Q_PROPERTY(QString updateFailure READ updateFailure NOTIFY failUpdate)
    // The answer the main view's update popups show ("" none, "noVersion",
    // "failure", "softwareUpdate", "updateLog") and the update log's blocks as
    // they arrived since it was last opened. Kept here rather than only sent, so
    // that popups made after the answer came show it; closing a popup sets "".
    Q_PROPERTY(QString updateNotice READ updateNotice WRITE setUpdateNotice NOTIFY updateNoticeChanged)
    Q_PROPERTY(QString updateLogText READ updateLogText NOTIFY updateLogTextChanged)
    Q_PROPERTY(bool windowsPopup READ windowsPopup WRITE setWindowsPopup NOTIFY windowsPopupChanged)
    Q_PROPERTY(bool homepageAdDisplay READ homepageAdDisplay WRITE setHomepageAdDisplay NOTIFY homepageAdDisplayChanged)

public:
    // The texts and addresses of the about section, which the edition decides.
    struct AboutData
    {
        QString translateText;
        QString contractText;
        QString bilibiliUrl;
        QString redUrl;
        QString dyUrl;
        QString wxPicText;
        QString copyRightText;
        QString copyRightClickText;
        QString copyRightUrl;
        QString websiteText;
        QString websiteUrl;
        QString weChatCode;
        QString weChatCodeDark;
        bool showContactUs = false;
        bool trayIconColorShow = false;
    };

    // `view` gives the settings store, the window scale and the desktop services;
    // `languageManager` the interface language. Neither is owned.
    ConfigSetManager(ViewHandler* view, LanguageManager* languageManager, QObject* parent = nullptr);
    ~ConfigSetManager() override;

    // The about data of an edition ("Game", "General", "Office", "Cybercafe") and
    // the build's display-name flag ("1" gives the "General" edition the maker's
    // own name, site and copyright).
    static AboutData aboutData(const QString& edition, const QString& displayNameFlag);
    // The name of the login autostart entry: the executable's file name up to its
    // first dot.
    static QString autostartName();
    static QString autostartProgram();

    bool updated() const { return m_updated; }
    bool checkingForUpdates() const { return m_checkingForUpdates; }
    void setUpdated(bool value);
    bool startUpAuto() const;
    bool minimizeOnClose() const;
    void setMinimizeOnClose(bool value);
    bool minimizeOnStartUp() const;
    QString softwareVersion() const { return m_softwareVersion; }
    void setSoftwareVersion(const QString& value);
    QString latestUpdateLog() const { return m_latestUpdateLog; }
    void setLatestUpdateLog(const QString& value);
    bool welcomePageVisible() const { return m_welcomePageVisible; }
    void setWelcomePageVisible(bool value);
    QString welcomePageContent1() const { return m_welcomePageContent1; }
    void setWelcomePageContent1(const QString& value);
    QString welcomePageContent2() const { return m_welcomePageContent2; }
    void setWelcomePageContent2(const QString& value);
    QString welcomePageContent3() const { return m_welcomePageContent3; }
    void setWelcomePageContent3(const QString& value);
    QString date() const { return m_date; }
    void setDate(const QString& value);
    QString contractText() const { return m_contractText; }
    void setContractText(const QString& value);
    QString bilibiliUrl() const { return m_bilibiliUrl; }
    void setBilibiliUrl(const QString& value);
    QString redUrl() const { return m_redUrl; }
    void setRedUrl(const QString& value);
    QString dyUrl() const { return m_dyUrl; }
    void setDyUrl(const QString& value);
    QString wxPicText() const { return m_wxPicText; }
    void setWxPicText(const QString& value);
    QString copyRightText() const { return m_copyRightText; }
    void setCopyRightText(const QString& value);
    QString copyRightClickText() const { return m_copyRightClickText; }
    void setCopyRightClickText(const QString& value);
    QString copyRightUrl() const { return m_copyRightUrl; }
    void setCopyRightUrl(const QString& value);
    QString websiteText() const { return m_websiteText; }
    void setWebsiteText(const QString& value);
    QString websiteUrl() const { return m_websiteUrl; }
    void setWebsiteUrl(const QString& value);
    QString weChatCode() const { return m_weChatCode; }
    void setWeChatCode(const QString& value);
    QString translateText() const { return m_translateText; }
    void setTranslateText(const QString& value);
    QString weChatCodeDark() const { return m_weChatCodeDark; }
    void setWeChatCodeDark(const QString& value);
    bool showContactUs() const { return m_showContactUs; }
    void setShowContactUs(bool value);
    bool netBarSeries() const { return m_netBarSeries; }
    void setNetBarSeries(bool value);
    bool trayIconColorShow() const { return m_trayIconColorShow; }
    void setTrayIconColorShow(bool value);
    int trayIconColor() const;
    bool popWindow() const;
    bool kbayPopup() const;
    bool windowsPopup() const;
    bool homepageAdDisplay() const { return m_homepageAdDisplay; }
    void setHomepageAdDisplay(bool value);

    UpdateManager* updateManager() const { return m_updateManager; }

    // Settings, links and the log folder.
    Q_INVOKABLE void writeHomepageAdDisplay(bool newHomeAdDisplay);
    // Opens a web address (http or https only) with the desktop's browser.
    Q_INVOKABLE void openWebsite(QString url);
    Q_INVOKABLE void openLog();
    Q_INVOKABLE void enableWindowsNotifications();
    Q_INVOKABLE void setStartUpAuto(bool newStartUpAuto);
    Q_INVOKABLE void setMinimizeOnStartUp(bool newMinimizeOnStartUp);
    Q_INVOKABLE void setTrayIconColor(int newTrayIconColor);
    Q_INVOKABLE void setPopWindow(bool newPopWindow);
    Q_INVOKABLE void setKbayPopup(bool newKbayPopup);
    Q_INVOKABLE void setWindowsPopup(bool newWindowsPopup);

signals:
    void isStartUpAuto();
    void noVersion();
    void lowVersion();
    void failUpdate();
    void driverUpdateLogPopupOpened();
    void driverUpdateLogCleared();
    void driverUpdateLogAppended(QString str);
    void updateNoticeChanged();
    void updateLogTextChanged();
    void updatedChanged();
    void checkingForUpdatesChanged();
    void minimizeOnCloseChanged();
    void softwareVersionChanged();
    void latestUpdateLogChanged();
    void welcomePageVisibleChanged();
    void welcomePageContent1Changed();
    void welcomePageContent2Changed();
    void welcomePageContent3Changed();
    void dateChanged();
    // Emitted by the main view when the window hides; the settings page goes back
    // to its first sub-page.
    void hide();
    void contractTextChanged();
    void redUrlChanged();
    void dyUrlChanged();
    void wxPicTextChanged();
    void copyRightTextChanged();
    void websiteTextChanged();
    void websiteUrlChanged();
    void bilibiliUrlChanged();
    void copyRightClickTextChanged();
    void copyRightUrlChanged();
    void weChatCodeChanged();
    void minimizeOnStartUpChanged();
    void translateTextChanged();
    void weChatCodeDarkChanged();
    void showContactUsChanged();
    void netBarSeriesChanged();
    void trayIconColorShowChanged();
    void trayIconColorChanged();
    void popWindowChanged();
    void kbayPopupChanged();
    void windowsPopupChanged();
    void homepageAdDisplayChanged();

private:
    SettingsStore* settings() const;
    // The stored text of a key (template fallback); a value that is no JSON
    // string counts as empty.
    QString storedText(const QString& key) const;
    // Writes the key's text unless it is stored already; false when nothing
    // was written (the setter then does nothing else).
    bool storeIfChanged(const QString& key, const QString& text);
    void writeAutoStartEntry(bool enable);
    void applyStoredDefaults();
    void applyAboutData(const AboutData& about);

    ViewHandler* m_view;
    LanguageManager* m_languageManager;
    UpdateManager* m_updateManager = nullptr;
    QString m_maintenanceToolName;
    bool m_startUpAuto = false;
    bool m_updated = false;
    bool m_checkingForUpdates = false;
    bool m_minimizeOnClose = false;
    QString m_softwareVersion;
    QString m_downloadFilePath;
    int m_downloadKind = 0;
    QString m_latestUpdateLog;
    bool m_welcomePageVisible = false;
    QString m_welcomePageContent1;
    QString m_welcomePageContent2;
    QString m_welcomePageContent3;
    QString m_date;
    QString m_contractText;
    QString m_redUrl;
    QString m_dyUrl;
    QString m_wxPicText;
    QString m_copyRightText;
    QString m_websiteText;
    QString m_websiteUrl;
    QString m_bilibiliUrl;
    QString m_copyRightClickText;
    QString m_copyRightUrl;
    QString m_weChatCode;
    bool m_minimizeOnStartUp = false;
    QString m_translateText;
    QString m_weChatCodeDark;
    bool m_showContactUs = false;
    bool m_netBarSeries = false;
    bool m_trayIconColorShow = false;
    int m_trayIconColor = 0;
    bool m_popWindow = false;
    bool m_kbayPopup = false;
    bool m_windowsPopup = false;
    bool m_homepageAdDisplay = true;

    // Software update and release notes (ConfigSetManagerUpdate.cpp)
    // ---- begin: slots, invokables and helpers of the update, each block under
    // its own access label.
public:
    // The pending downloads, in the order they were asked for.
    enum DownloadKind { LatestLogDownload = 1, WholeLogDownload = 2, VersionFileDownload = 3 };

    // Asks the maintenance tool whether an update can be installed; ends with
    // exactly one of noVersion, lowVersion or failUpdate (a check already
    // running answers for both).
    Q_INVOKABLE void checkForUpdates();
    // Empties the update-log popup, fetches the whole release log and opens the
    // popup; its blocks follow as driverUpdateLogAppended.
    Q_INVOKABLE void openDriverUpdateLogPopup();
    Q_INVOKABLE void getRemoteDriverUpdateLog(bool onlyLatest);
    Q_INVOKABLE void getRemoteDriverUpdateLog();
    Q_INVOKABLE void softwareUpdates();
    // Starts the maintenance tool's updater; when it has applied the update
    // the program starts itself again and quits.
    Q_INVOKABLE void performUpdate();
    // The welcome page of the current major release was seen.
    Q_INVOKABLE void setDisplayed();

    // The folder of the downloaded and written update files.
    static QString softwareFolder();
    // True when remote (dotted decimal parts) is newer than the program's version.
    static bool isNewerVersion(const QString& remote);
    MaintenanceTool* maintenanceTool() const { return m_maintenanceTool; }
    QString updateFailure() const { return m_updateFailure; }
    QString updateNotice() const { return m_updateNotice; }
    void setUpdateNotice(const QString& value);
    QString updateLogText() const { return m_updateLogText; }
    QString downloadFilePath() const { return m_downloadFilePath; }
    int downloadKind() const { return m_downloadKind; }

public slots:
    void onDownloadRemoteLatestUpdateLog(bool state);
    void onDownloadRemoteUpdateLog(bool state);
    void onDownloadVersion(bool state);

private:
    struct QueuedDownload
    {
        int kind = 0;
        QString fileName;
        QString url;
    };
    // The downloader's answers and the checks at start: the local major-update
    // log, then the version file.
    void setUpSoftwareUpdate();
    void loadMajorUpdateLog();
    void downloadVersionFile();
    // One download at a time: a request while one runs waits behind it (one
    // per kind), so that every answer is handled.
    void requestDownload(int kind, const QString& fileName, const QString& url);
    void onDownloadSettled();
    void onMaintenanceToolChecked(const MaintenanceTool::Answer& answer);
    void setCheckingForUpdates(bool value);
    void setUpdateLogText(const QString& value);
    void restartAfterUpdate();
    // The release's date and welcome texts in the user's language.
    void showReleaseTexts(const QJsonObject& release);
    QString languageName() const;
    static QString majorUpdateLogPath();
    static bool writeMajorUpdateLog(const QJsonObject& log, const char* operation);

    MaintenanceTool* m_maintenanceTool = nullptr;
    QString m_updateFailure;
    QString m_updateNotice;
    QString m_updateLogText;
    bool m_downloadRunning = false;
    QList<QueuedDownload> m_queuedDownloads;
    // ---- end
};
