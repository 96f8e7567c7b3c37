#pragma once

#include "HLanDeviceModel.h"
#include "MouseMoveWatcher.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

class BaseDevice;
class CrossScreenLink;
class DeviceRecordSource;
class LanguageManager;
class MQuickView;
class PromptManager;
class QThread;
struct PageManagerRow;

// The page manager of a cross-screen mouse's page, published as
// "ms_crossScreen_manager". The mouse is paired with up to eight receivers, each
// in another PC; it keeps their RF addresses by receiver index (the RF buffer),
// their left-to-right order (the arrangement) and the receiver it talks through
// now (the current index, this PC's receiver). The manager shows the arrangement
// as a row of PCs, lets the user reorder it, and keeps three settings in
// config.json: LAN or offline mode, cross-screen switching, clipboard sharing.
//
// While cross-screen switching is on, its screen-edge watcher runs on a worker
// thread of its own and reports the pointer pushed against a free left or right
// edge; the manager then switches the mouse (2018) to the receiver of the
// neighbouring PC on that side and, when the LAN names that PC, sends it the
// clipboard through the clipboard link (CrossScreenLink, found in PointerCenter;
// without one everything but the LAN names works).
//
// Everything but the watcher runs on the GUI thread, device calls included; the
// watcher and the manager exchange only queued signals.
class MsCrossScreenManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(HLanDeviceModel* lanDeviceModel READ lanDeviceModel NOTIFY lanDeviceModelChanged)
    Q_PROPERTY(bool isLanMode READ isLanMode WRITE setIsLanMode NOTIFY isLanModeChanged)
    Q_PROPERTY(int leftStripX READ leftStripX WRITE setLeftStripX NOTIFY leftStripXChanged)
    Q_PROPERTY(int leftStripY READ leftStripY WRITE setLeftStripY NOTIFY leftStripYChanged)
    Q_PROPERTY(int leftStripHeight READ leftStripHeight WRITE setLeftStripHeight NOTIFY leftStripHeightChanged)
    Q_PROPERTY(int rightStripX READ rightStripX WRITE setRightStripX NOTIFY rightStripXChanged)
    Q_PROPERTY(int rightStripY READ rightStripY WRITE setRightStripY NOTIFY rightStripYChanged)
    Q_PROPERTY(int rightStripHeight READ rightStripHeight WRITE setRightStripHeight NOTIFY rightStripHeightChanged)
    Q_PROPERTY(bool showLeftStrip READ showLeftStrip WRITE setShowLeftStrip NOTIFY showLeftStripChanged)
    Q_PROPERTY(bool showRightStrip READ showRightStrip WRITE setShowRightStrip NOTIFY showRightStripChanged)
    Q_PROPERTY(bool isCrossScreenEnabled READ isCrossScreenEnabled WRITE setIsCrossScreenEnabled
                   NOTIFY isCrossScreenEnabledChanged)
    Q_PROPERTY(bool isClipboardEnabled READ isClipboardEnabled WRITE setIsClipboardEnabled
                   NOTIFY isClipboardEnabledChanged)
    // In LAN mode: the link's LAN discovery was begun and could not start, so
    // no other PC is found and nothing is shared.
    Q_PROPERTY(bool lanFailed READ lanFailed NOTIFY lanFailedChanged)

public:
    // A snapshot that has not arrived by then no longer holds back the next load.
    static constexpr int LoadTimeoutMs = 8000;
    static constexpr int StripWidth = 20;
    // The receiver table is read as 32 bytes; 7 entries or fewer are a failed read.
    static constexpr int RfBufferBytes = 32;
    static constexpr int FullRfBuffer = 7;
    static constexpr int RfBufferReads = 5;
    static constexpr int RfAddressRetries = 5;
    static constexpr int MaxReceivers = 8;

    MsCrossScreenManager(MQuickView* window, DeviceRecordSource* handler, BaseDevice* device,
                         PromptManager* prompts, LanguageManager* language, QObject* parent = nullptr);
    ~MsCrossScreenManager() override;

    // The row of the device manager's table that creates this manager for a mouse
    // and wires its cross-info read to the data pipeline's worker.
    static PageManagerRow pageManagerRow();

    HLanDeviceModel* lanDeviceModel() const;
    bool isLanMode() const { return m_isLanMode; }
    int leftStripX() const;
    int leftStripY() const;
    int leftStripHeight() const;
    int rightStripX() const;
    int rightStripY() const;
    int rightStripHeight() const;
    // Writing a strip value only announces it: the desktop decides them.
    void setLeftStripX(int);
    void setLeftStripY(int);
    void setLeftStripHeight(int);
    void setRightStripX(int);
    void setRightStripY(int);
    void setRightStripHeight(int);
    bool showLeftStrip() const { return m_showLeftStrip; }
    void setShowLeftStrip(bool show);
    bool showRightStrip() const { return m_showRightStrip; }
    void setShowRightStrip(bool show);
    bool isCrossScreenEnabled() const { return m_isCrossScreenEnabled; }
    bool isClipboardEnabled() const { return m_isClipboardEnabled; }
    bool lanFailed() const { return m_lanFailed; }

    Q_INVOKABLE void loadInfo();
    Q_INVOKABLE void setIsLanMode(bool isLanMode);
    Q_INVOKABLE void setIsCrossScreenEnabled(bool isCrossScreenEnabled);
    Q_INVOKABLE void setIsClipboardEnabled(bool isClipboardEnabled);
    Q_INVOKABLE bool swapDevices(int i, int j);
    Q_INVOKABLE void updateScreenGeometry();

    // What the manager holds now (for the program's own checks and the tests).
    QVector<int> rfBuffer() const { return m_rfBuffer; }
    QVector<int> deviceArray() const { return m_deviceArray; }
    int currentIndex() const { return m_currentIndex; }
    quint32 currentRf() const { return m_currentRf; }
    QMap<int, QStringList> lanMap() const { return m_lanMap; }
    bool isLoading() const { return m_loading; }
    QRect desktopRect() const { return m_desktop; }
    // The screen-edge watcher on the worker thread, and that thread.
    MouseMoveWatcher* watcher() const { return m_watcher; }
    QThread* workerThread() const { return m_thread; }

public slots:
    void slot_msCrossInfoChanged(QVariantMap map);
    void slot_dialogStateChange(bool state, short x, short y, int width, int height);
    void slot_setDeviceID(MouseMoveWatcher::Direction index, int x, int y);
    void onUpdateDevice(QMap<int, QStringList> buffer);
    void onUpdateRFBuffer(QStringList buffer, QByteArray array);

signals:
    void lanDeviceModelChanged();
    void isLanModeChanged();
    void leftStripXChanged();
    void leftStripYChanged();
    void leftStripHeightChanged();
    void rightStripXChanged();
    void rightStripYChanged();
    void rightStripHeightChanged();
    void showLeftStripChanged();
    void showRightStripChanged();
    void isCrossScreenEnabledChanged();
    void isClipboardEnabledChanged();
    void lanFailedChanged();

    void geometryChanged();
    void sig_showDialog(short x, short y, int width, int height);
    void sig_hideDialog();
    void sig_hookMove();
    void sig_unHookMove();
    void sig_setCurrentPosition(bool left, bool right);
    void sigGetMsCrossInfoChanged();
    void sig_resetDesktopDatas();

private:
    bool readSetting(const char* key) const;
    void saveSetting(const char* key, bool on) const;
    void readDevice();
    void rebuildModel();
    void publishPosition();
    void startLink();
    void stopLink();
    void setLanFailed(bool failed);
    void clearData();
    CrossScreenLink* link() const;
    // A peer's arrangement as receiver indexes; empty when it is not one of this
    // mouse (1 to 8 distinct indexes of the RF buffer).
    QVector<int> peerArrangement(const QByteArray& array) const;

    MQuickView* m_window = nullptr;
    QPointer<DeviceRecordSource> m_handler;
    QPointer<BaseDevice> m_device;
    QPointer<PromptManager> m_prompts;
    QPointer<LanguageManager> m_language;
    HLanDeviceModel* m_lanDeviceModel = nullptr;
    bool m_isLanMode = true;
    bool m_showLeftStrip = false;
    bool m_showRightStrip = false;
    bool m_isCrossScreenEnabled = false;
    bool m_isClipboardEnabled = false;
    int m_currentIndex = 0;
    quint32 m_currentRf = 0;
    QVector<int> m_rfBuffer;
    QVector<int> m_deviceArray;
    QRect m_desktop = QRect(QPoint(0, 0), QPoint(-1, -1));
    QMap<int, QStringList> m_lanMap;
    QThread* m_thread = nullptr;
    MouseMoveWatcher* m_watcher = nullptr;
    bool m_dialogShown = false;
    bool m_loading = false;
    int m_loadSequence = 0;
    // The link whose reports reach this manager while it runs in LAN mode.
    QPointer<CrossScreenLink> m_connectedLink;
    QMetaObject::Connection m_deviceReports;
    QMetaObject::Connection m_arrangementReports;
    QMetaObject::Connection m_lanReports;
    bool m_lanFailed = false;
};
