#pragma once

#include "DeviceDataInfo.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QVariantMap>
#include <QVector>

class DeviceListManager;
class MQuickView;
class QAbstractItemModel;
class SettingsStore;
class TrayMenuModel;
class ViewHandler;

// The program in the desktop's notification area: the application icon, or the
// battery level of the device the user picked in the tray menu; a click brings
// the main window back, the context click opens the tray menu (TrayIconMenu.qml).
class SystemTrayIcon : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString currentTheme READ currentTheme WRITE setCurrentTheme NOTIFY currentThemeChanged)
    // The tallest the menu may be: the available height of the screen it opens
    // on; the menu's rows scroll within it (0 until the menu first opens).
    Q_PROPERTY(int menuMaximumHeight READ menuMaximumHeight NOTIFY menuMaximumHeightChanged)
public:
    // `deviceList` is what the menu QML knows as "device_list_HL" (may be null): the
    // icon follows its device model and the battery updates of its records.
    SystemTrayIcon(ViewHandler* view, DeviceListManager* deviceList, QObject* parent = nullptr);
    ~SystemTrayIcon() override;

    void setConfigEngine(SettingsStore* settings);
    // The device list's model: one row per listed device, read by role name
    // (_deviceName, _deviceType, _connectType, _batteryValue, _batteryStatus, _curConfigName).
    // The device list manager's own model unless another is set.
    void setDeviceModel(QAbstractItemModel* model);

    QString currentTheme() const;
    void setCurrentTheme(const QString& theme);

    int menuMaximumHeight() const;

    TrayMenuModel* menuModel() const;
    MQuickView* menuView() const;
    // The desktop's tray icon, made once the window's first frame is on screen
    // (its platform side asks the desktop's session bus), or now when it has
    // not come yet.
    QSystemTrayIcon* trayIcon();
    QString trackedDevice() const;
    bool batteryShown() const;
    QColor digitColor() const;
    QImage currentIconImage() const;

    void openMenu(const QPoint& cursor);
    // Hides the menu at once; its window and QML go once control is back in
    // the event loop, since a command of the menu closes it from inside the
    // menu's own click handler.
    void closeMenu();
    void restoreBatteryDevice();
    void showSwitchMessage(int kind, const QVariantMap& data);

    Q_INVOKABLE void itemClicked(int index);
    Q_INVOKABLE void sendMessage(const QString& context);
    Q_INVOKABLE void updateDeviceList();
    Q_INVOKABLE void choicePowerSwitich(int activeIndex, bool checked);

    // The battery picture for a level and connection, and the icon drawn from it.
    static QString batteryPicture(int level, const QString& connectType);
    static QImage batteryImage(const QString& battery, const QString& connectType, const QColor& digits);
    static QString switchMessageText(int kind, const QVariantMap& data);

public slots:
    // A device data update of the device list; only the tracked device redraws.
    void handleBatteryUpdate(const DeviceDataInfo& dataInfo);
    void handleBatteryUpdate(const QString& deviceName, const QString& connectType, const QString& battery);

signals:
    void currentThemeChanged();
    void menuMaximumHeightChanged();
    void resetWindowSize();
    // A switch message has been handed to the balloon of the tray icon.
    void switchMessageShown(const QString& text);

private:
    void onActivated(QSystemTrayIcon::ActivationReason reason);
    void updateBatteryIcon(const QString& battery, const QString& connectType);
    void showDefaultIcon();
    void loadTrayIconColor();
    QVariant deviceData(int row, const char* role) const;

    QSystemTrayIcon* m_tray = nullptr;
    QPointer<MQuickView> m_menuView;
    // Closed menus whose deferred deletion has not run yet.
    QVector<QPointer<MQuickView>> m_closedMenus;
    int m_menuMaximumHeight = 0;
    ViewHandler* m_view;
    QPointer<DeviceListManager> m_deviceList;
    QPointer<QAbstractItemModel> m_deviceModel;
    QString m_currentTheme;
    QString m_trackedDevice;
    TrayMenuModel* m_menuModel;
    bool m_batteryShown = false;
    SettingsStore* m_settings = nullptr;
    QColor m_digitColor = Qt::black;
    QString m_lastBattery;
    QString m_lastConnectType;
    QString m_iconPath;
    QImage m_iconImage;
    QPoint m_cursor;
};
