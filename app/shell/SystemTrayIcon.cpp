/*
 * Runs the tray icon, its popup menu and its notifications. The icon is either the program's own
 * or a battery picture of one tracked device, found by name in the device list and remembered in
 * the settings under "togglePower". Battery reports, the menu's switch and a changed digit colour
 * all end in updateBatteryIcon(), which keeps the picture even while no tray icon exists yet;
 * trayIcon() picks it up on creation. The menu is a separate top-level view, made when opened and
 * given up when closed.
 */
#include "SystemTrayIcon.h"

#include "AppConstants.h"
#include "ClockTimer.h"
#include "DeviceListManager.h"
#include "MQuickView.h"
#include "SettingsStore.h"
#include "ThemeManager.h"
#include "TrayMenuModel.h"
#include "ViewHandler.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QQmlContext>
#include <QScreen>
#include <QVector>
#include <QtMath>

#include <cmath>

namespace {
// Names the class as translation context by hand, because a free function has no tr() of its own.
QString trayTranslated(const char* text)
{
    return QCoreApplication::translate("SystemTrayIcon", text);
}

// The rows of the device list that are devices, in row order. The home page's
// advertisement cards (device type 99) share the list but are no devices: they
// get no menu panel, no number and no battery switch.
QVector<int> deviceRows(const QAbstractItemModel* model)
{
    // Example: rows of types 0, 99 and 1 give the list 0, 2, so a position in the list counts
    // devices while its value is the model row.
    QVector<int> rows;
    if (!model)
        return rows;
    // Looks the role number up by its name. A model without this role gives -1, and its rows are
    // then taken as type 0, thus as devices.
    const int typeRole = model->roleNames().key("_deviceType", -1);
    for (int row = 0; row < model->rowCount(); ++row) {
        const int type = typeRole < 0 ? 0 : model->data(model->index(row, 0), typeRole).toInt();
        if (type != DeviceDataInfo::AdvertisementCardType)
            rows.append(row);
    }
    return rows;
}
} // namespace

SystemTrayIcon::SystemTrayIcon(ViewHandler* view, DeviceListManager* deviceList, QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_deviceList(deviceList)
    , m_menuModel(new TrayMenuModel(this))
{
    m_iconPath = m_view ? m_view->appIcon() : QString();
    // QIcon takes a resource path and not a URL: "qrc:/a.ico" becomes ":/a.ico". This has to be
    // done before trayIcon() can run, which happens right below when there is no view.
    m_iconPath.remove(QStringLiteral("qrc"));
    // The window's first frame does not show the tray icon.
    if (m_view)
        m_view->afterFirstFrame(this, [this] { trayIcon(); });
    else
        trayIcon();
    if (m_deviceList) {
        setDeviceModel(m_deviceList->deviceModel());
        connect(m_deviceList.data(), &DeviceListManager::trayDeviceInfo, this,
                qOverload<const DeviceDataInfo&>(&SystemTrayIcon::handleBatteryUpdate));
    }
    if (m_view)
        setConfigEngine(m_view->configEngine());
}

SystemTrayIcon::~SystemTrayIcon()
{
    // The menu views have no parent, so nothing else deletes an open one. A closed one may still
    // wait for its deferred deletion; those already gone read null here, and deleting null does
    // nothing.
    delete m_menuView.data();
    for (const QPointer<MQuickView>& menu : qAsConst(m_closedMenus))
        delete menu.data();
    delete m_tray;
}

void SystemTrayIcon::setConfigEngine(SettingsStore* settings)
{
    if (m_settings == settings)
        return;
    // The old store's signal is cut, so that its changes no longer recolour the icon.
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    loadTrayIconColor();
    if (!m_settings)
        return;
    connect(m_settings, &SettingsStore::configChanged, this, [this](const QString& key) {
        if (key != QLatin1String("TrayIconColor"))
            return;
        loadTrayIconColor();
        // The digits are painted into the picture, so a new colour needs a repaint; the last
        // reported values serve for it, as no new battery report may come for a while.
        if (m_batteryShown && !m_trackedDevice.isEmpty())
            updateBatteryIcon(m_lastBattery, m_lastConnectType);
    });
}

void SystemTrayIcon::setDeviceModel(QAbstractItemModel* model)
{
    m_deviceModel = model;
}

QString SystemTrayIcon::currentTheme() const
{
    return m_currentTheme;
}

void SystemTrayIcon::setCurrentTheme(const QString& theme)
{
    if (m_currentTheme == theme)
        return;
    m_currentTheme = theme;
    emit currentThemeChanged();
}

int SystemTrayIcon::menuMaximumHeight() const
{
    return m_menuMaximumHeight;
}

TrayMenuModel* SystemTrayIcon::menuModel() const
{
    return m_menuModel;
}

MQuickView* SystemTrayIcon::menuView() const
{
    return m_menuView;
}

// Creates the icon on first use, by the first frame or by a message that comes earlier; later
// calls return the same one.
QSystemTrayIcon* SystemTrayIcon::trayIcon()
{
    if (m_tray)
        return m_tray;
    m_tray = new QSystemTrayIcon(this);
    connect(m_tray, &QSystemTrayIcon::activated, this, &SystemTrayIcon::onActivated);
    // The battery picture when one is shown by then.
    m_tray->setIcon(m_iconImage.isNull() ? QIcon(m_iconPath) : QIcon(QPixmap::fromImage(m_iconImage)));
    m_tray->setToolTip(AppConstants::ProductName);
    if (QSystemTrayIcon::isSystemTrayAvailable())
        m_tray->setVisible(true);
    return m_tray;
}

QString SystemTrayIcon::trackedDevice() const
{
    return m_trackedDevice;
}

bool SystemTrayIcon::batteryShown() const
{
    return m_batteryShown;
}

QColor SystemTrayIcon::digitColor() const
{
    return m_digitColor;
}

QImage SystemTrayIcon::currentIconImage() const
{
    return m_iconImage;
}

void SystemTrayIcon::loadTrayIconColor()
{
    const QString value = m_settings ? m_settings->getValue(QStringLiteral("TrayIconColor"), true).toString() : QString();
    // Only the text "0" gives white digits. A missing store, another text or a JSON number, whose
    // toString() is empty, gives black.
    m_digitColor = value == QLatin1String("0") ? QColor(Qt::white) : QColor(Qt::black);
}

void SystemTrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    // The context click opens the menu; every other kind of activation brings up the main window.
    if (reason == QSystemTrayIcon::Context) {
        openMenu(QCursor::pos());
        return;
    }
    if (!m_view)
        return;
    // A minimized window still counts as visible, hence showNormal() to restore it before it is
    // raised.
    if (m_view->isVisible()) {
        m_view->showNormal();
        m_view->raise();
        m_view->requestActivate();
    } else {
        m_view->show();
    }
}

void SystemTrayIcon::openMenu(const QPoint& cursor)
{
    m_cursor = cursor;
    // The screen under the cursor holds the menu: with many devices the menu
    // would be taller than it, so its rows scroll within the available height.
    const QScreen* screen = QGuiApplication::screenAt(cursor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // screenAt() finds nothing when the point lies on no screen; the primary screen stands in, and
    // a fixed area if there is none at all.
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    // Settled before the QML is loaded, so that the menu reads the height of the right screen
    // through "manager" from the start.
    if (m_menuMaximumHeight != available.height()) {
        m_menuMaximumHeight = available.height();
        emit menuMaximumHeightChanged();
    }

    // closeMenu() clears the pointer, so a menu opened after a close gets a fresh view, while a
    // second request with the menu still up reuses the view it has.
    if (!m_menuView)
        m_menuView = new MQuickView(0, 10, nullptr);
    MQuickView* menu = m_menuView;
    menu->setFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowStaysOnTopHint
                   | Qt::NoDropShadowWindowHint);
    menu->setFlags(menu->flags() | Qt::Window);
    menu->setModality(Qt::WindowModal);
    // The names must be in the context before setSource(), because the QML is evaluated while it
    // loads and would find them undefined.
    QQmlContext* context = menu->rootContext();
    context->setContextProperty(QStringLiteral("window"), m_view);
    context->setContextProperty(QStringLiteral("systemTray"), menu);
    context->setContextProperty(QStringLiteral("manager"), this);
    context->setContextProperty(QStringLiteral("device_list_HL"), m_deviceList.data());
    context->setContextProperty(QStringLiteral("trayMenuModel"), m_menuModel);
    menu->setBaseSize(QSize(0, 0));
    // The view takes the size of the QML root item, which makes width() and height() below the
    // menu's real size.
    menu->setResizeMode(QQuickView::SizeViewToRootObject);
    menu->setSource(QUrl(QStringLiteral("qrc:/TrayIconMenu.qml")));
    menu->setColor(QColor(0, 0, 0, 0));
    // A click elsewhere moves the focus and closes the menu; a null focus window, when another
    // program takes over, counts as elsewhere too. The pointer is tested because a closed view
    // keeps this connection until it is deleted.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, menu, [this](QWindow* focus) {
        if (m_menuView && focus != m_menuView)
            closeMenu();
    }, Qt::UniqueConnection);

    // Beside the cursor, to its left and above it when it would run off the
    // right or bottom edge, and always on the screen (a tray on the top edge
    // has no room above the cursor).
    const int w = menu->width();
    // Example: on an area of 1920 x 1040 at 0,0 a menu of 200 x 300 opened at 1900,1030 would pass
    // both edges, so it goes to 1700,730, which the limits below leave as it is.
    const int h = menu->height();
    int left = cursor.x() + w >= available.x() + available.width() ? cursor.x() - w : cursor.x();
    int top = cursor.y() + h >= available.y() + available.height() ? cursor.y() - h : cursor.y();
    // The lower limit is applied last and wins when the menu is larger than the area, so its top
    // left corner stays visible. A menu 500 high in an area 400 high, opened at y = 100, is first
    // put at -400 and ends at 0.
    left = qMax(available.left(), qMin(left, available.x() + available.width() - w));
    top = qMax(available.top(), qMin(top, available.y() + available.height() - h));
    menu->setX(left);
    menu->setY(top);
    menu->show();
    menu->requestActivate();
    menu->setGeometry(left, top, menu->width(), menu->height());
    menu->raise();
}

void SystemTrayIcon::closeMenu()
{
    if (!m_menuView)
        return;
    MQuickView* menu = m_menuView;
    // Cleared before close(): closing moves the focus, whose handler would otherwise call this
    // method again for the same view.
    m_menuView = nullptr;
    menu->close();
    // Deleting the view here would destroy the QML item whose click handler
    // may be running ("Minimized", "Quit"), which aborts the program; the
    // deferred deletion comes once that handler has returned, and before the
    // event loop of a quit ends.
    m_closedMenus.removeAll(nullptr);
    // Remembered so that the destructor can still delete a view whose deferred deletion has not
    // run by then; entries whose view is gone were dropped just before.
    m_closedMenus.append(menu);
    menu->deleteLater();
}

void SystemTrayIcon::itemClicked(int index)
{
    switch (index) {
    case 0:
        if (m_view) {
            m_view->show();
            m_view->raise();
        }
        break;
    case 1:
        emit resetWindowSize();
        break;
    case 2:
        if (m_view)
            m_view->hide();
        break;
    case 3:
        // quit() only asks the event loop to end and returns, so the menu is still closed below.
        QCoreApplication::quit();
        break;
    default:
        break;
    }
    // Reached for every index, so an unknown one just closes the menu.
    closeMenu();
}

void SystemTrayIcon::sendMessage(const QString& context)
{
    trayIcon()->showMessage(AppConstants::ProductName, context, QIcon(m_iconPath), 3000);
}

// Reads a device's value by role name. A missing model or role gives an invalid QVariant, which
// callers see as an empty text or 0.
QVariant SystemTrayIcon::deviceData(int row, const char* role) const
{
    if (!m_deviceModel)
        return {};
    const int roleId = m_deviceModel->roleNames().key(role, -1);
    if (roleId < 0)
        return {};
    return m_deviceModel->data(m_deviceModel->index(row, 0), roleId);
}

void SystemTrayIcon::updateDeviceList()
{
    if (!m_menuModel || !m_deviceModel)
        return;
    const bool dark = m_currentTheme == ThemeManager::darkTheme;
    const bool light = m_currentTheme == ThemeManager::lightTheme;
    const QVector<int> devices = deviceRows(m_deviceModel);
    const int count = devices.size();
    // With any other theme name no rows are added, though the saved choice below is still looked
    // up among the rows there are.
    if (dark || light) {
        // Runs from the last device to the first: of three devices the last one gets number 1 and
        // the first one 3. choicePowerSwitich() relies on menu row 1 being the first device, so
        // order and numbering must not be changed on their own.
        for (int d = count - 1; d >= 0; --d) {
            const int i = devices.at(d);
            const int type = deviceData(i, "_deviceType").toInt();
            const QString connect = deviceData(i, "_connectType").toString();
            QString typeImage;
            if (type == 0)
                typeImage = dark ? QStringLiteral("qrc:/Image/Icon/device_keyboard_dark.svg")
                                 : QStringLiteral("qrc:/Image/Icon/device_keyboard_day.svg");
            else if (type == 3)
                typeImage = dark ? QStringLiteral("qrc:/Image/Icon/device_headPhone_dark.svg")
                                 : QStringLiteral("qrc:/Image/Icon/device_headphone_day.svg");
            else if (type >= 4 && type <= 6)
                // A station or hub not (or no longer) standing for the device behind it.
                typeImage = dark ? QStringLiteral("qrc:/Image/Icon/device_station_dark.svg")
                                 : QStringLiteral("qrc:/Image/Icon/device_station_day.svg");
            else
                typeImage = dark ? QStringLiteral("qrc:/Image/Icon/device_mouse_dark.svg")
                                 : QStringLiteral("qrc:/Image/Icon/device_mouse_day.svg");
            QString connectImage;
            if (connect == QLatin1String("wireless"))
                connectImage = dark ? QStringLiteral("qrc:/Image/Icon/image_wireless_dark.svg")
                                    : QStringLiteral("qrc:/Image/Icon/image_wireless_day.svg");
            else if (connect == QLatin1String("ble"))
                connectImage = dark ? QStringLiteral("qrc:/Image/Icon/image_ble_dark.svg")
                                    : QStringLiteral("qrc:/Image/Icon/image_ble_day.svg");
            else
                connectImage = dark ? QStringLiteral("qrc:/Image/Icon/image_wired_dark.svg")
                                    : QStringLiteral("qrc:/Image/Icon/image_wired_day.svg");
            QString config = deviceData(i, "_curConfigName").toString();
            // Only the built-in name is translated; other configuration names are shown as stored.
            if (config == QLatin1String("Factory Config"))
                config = trayTranslated("Factory Config");
            m_menuModel->insertItem(QStringLiteral("1"), count - d, typeImage, deviceData(i, "_deviceName").toString(),
                                    deviceData(i, "_batteryValue").toString() + QLatin1Char('%'), connectImage,
                                    deviceData(i, "_batteryStatus").toInt(), config, false);
        }
    }
    const QString saved = m_settings ? m_settings->getValue(QStringLiteral("togglePower"), false).toString() : QString();
    if (saved.isEmpty())
        return;
    // The saved choice is a name, so it is searched for, and the first row that bears it wins.
    // Switching it on goes the same way as a click in the menu, including the repaint and the
    // write to the settings. Without a match nothing changes.
    for (int row = 0; row < m_menuModel->rowCount(); ++row) {
        if (m_menuModel->at(row).name == saved) {
            choicePowerSwitich(row, true);
            break;
        }
    }
}

void SystemTrayIcon::choicePowerSwitich(int activeIndex, bool checked)
{
    if (!m_menuModel || !m_deviceModel)
        return;
    m_menuModel->updateActiveStates(activeIndex, checked);
    if (checked) {
        m_batteryShown = true;
        // Menu row r shows the device r - 1 of the device list, counting devices
        // only (the cards have no menu row).
        const QVector<int> devices = deviceRows(m_deviceModel);
        // Example: with a keyboard, a card and a mouse in the list the devices are rows 0 and 2.
        // Menu row 2 gives d = 1, thus model row 2, the mouse; without the filter it would be the
        // card.
        const int d = activeIndex - 1;
        if (d >= 0 && d < devices.size()) {
            const int device = devices.at(d);
            m_trackedDevice = deviceData(device, "_deviceName").toString();
            updateBatteryIcon(deviceData(device, "_batteryValue").toString(),
                              deviceData(device, "_connectType").toString());
        }
        // The name is stored and not the row, since rows shift when devices come and go.
        if (m_settings)
            m_settings->setValue(QStringLiteral("togglePower"), m_trackedDevice);
    } else {
        m_trackedDevice.clear();
        m_batteryShown = false;
        showDefaultIcon();
        // A null value reads back as an empty text, which updateDeviceList() and
        // restoreBatteryDevice() take as no choice.
        if (m_settings)
            m_settings->setValue(QStringLiteral("togglePower"), QJsonValue(QJsonValue::Null));
    }
}

void SystemTrayIcon::handleBatteryUpdate(const DeviceDataInfo& dataInfo)
{
    handleBatteryUpdate(dataInfo.deviceName, dataInfo.connectType, dataInfo.batteryValue);
}

void SystemTrayIcon::handleBatteryUpdate(const QString& deviceName, const QString& connectType,
                                         const QString& battery)
{
    // Reports arrive for other devices too; only those of the tracked name may change the icon.
    if (m_batteryShown && !m_trackedDevice.isEmpty() && deviceName == m_trackedDevice)
        updateBatteryIcon(battery, connectType);
}

QString SystemTrayIcon::batteryPicture(int level, const QString& connectType)
{
    // Tested first, because the level means nothing for a device on its cable. Otherwise the
    // bounds belong to the lower picture: 31 shows the full one, 30 and 21 the middle one, 20 the
    // low one.
    if (connectType == QLatin1String("wired"))
        return QStringLiteral(":/Image/Icon/chargeBattery_image_day.ico");
    if (level > 30)
        return QStringLiteral(":/Image/Icon/100battery_image.ico");
    if (level > 20)
        return QStringLiteral(":/Image/Icon/30battery_image.ico");
    return QStringLiteral(":/Image/Icon/20battery_image.ico");
}

QImage SystemTrayIcon::batteryImage(const QString& battery, const QString& connectType, const QColor& digits)
{
    QString text = battery;
    text.remove(QLatin1Char('%'));
    // "85%" gives 85; a text that is no number gives 0 and so the low picture.
    const int level = text.toInt();
    // A 32-bit format with alpha can be painted on, which an indexed picture cannot, and keeps the
    // transparent background. A picture that fails to load stays null and is returned without
    // digits.
    QImage image = QImage(batteryPicture(level, connectType)).convertToFormat(QImage::Format_ARGB32);
    if (connectType != QLatin1String("wired") && !image.isNull()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(digits);
        QFont font(QStringLiteral("Arial"));
        font.setWeight(75);
        // Font size and rectangle are in pixels of the picture, not of the tray: the digits are
        // centred on 500,500. Pictures of another size would need other numbers.
        font.setPixelSize(500);
        painter.setFont(font);
        painter.drawText(QRect(100, 100, 800, 800), Qt::AlignCenter, QString::number(level));
    }
    return image;
}

void SystemTrayIcon::updateBatteryIcon(const QString& battery, const QString& connectType)
{
    // Remembered before the early return, so that a later change of colour repaints from the
    // latest report and not from an older one.
    m_lastBattery = battery;
    m_lastConnectType = connectType;
    // A device on its cable shows the charge picture, which needs no level: a
    // wired device never reports one.
    if (battery.isEmpty() && connectType != QLatin1String("wired")) {
        showDefaultIcon();
        return;
    }
    m_iconImage = batteryImage(battery, connectType, m_digitColor);
    if (m_tray)
        m_tray->setIcon(QIcon(QPixmap::fromImage(m_iconImage)));
}

void SystemTrayIcon::showDefaultIcon()
{
    // A null image is the mark for "no battery picture": trayIcon() then falls back to the
    // program's icon.
    m_iconImage = QImage();
    if (m_tray)
        m_tray->setIcon(QIcon(m_iconPath));
}

// Takes up the saved choice again straight from the device list, without the menu. Unlike
// choicePowerSwitich() it writes nothing to the settings.
void SystemTrayIcon::restoreBatteryDevice()
{
    if (!m_deviceModel || !m_settings) {
        qDebug("SystemTrayIcon: Required objects not initialized");
        return;
    }
    const QString saved = m_settings->getValue(QStringLiteral("togglePower"), false).toString();
    if (saved.isEmpty())
        return;
    for (int row : deviceRows(m_deviceModel)) {
        if (deviceData(row, "_deviceName").toString() == saved) {
            updateBatteryIcon(deviceData(row, "_batteryValue").toString(), deviceData(row, "_connectType").toString());
            m_trackedDevice = saved;
            m_batteryShown = true;
            return;
        }
    }
    // The saved name is kept although its device is absent, so a later call can still find it.
    showDefaultIcon();
}

QString SystemTrayIcon::switchMessageText(int kind, const QVariantMap& data)
{
    const QString separator = QStringLiteral(": ");
    switch (kind) {
    case 1:
        // The configuration name is itself looked up as a translation source; a name without a
        // translation comes back unchanged.
        return trayTranslated("Switch configuration successful") + separator
            + QCoreApplication::translate("SystemTrayIcon", data.value(QStringLiteral("ConfigName")).toString().toUtf8());
    case 2: {
        const QString head = trayTranslated("Switch RT successfully") + separator;
        // ID 3 is decided before the switch is looked at. A missing key reads as 0, so data
        // without "CRTSwitch" says "OFF".
        if (data.value(QStringLiteral("ID")).toInt() == 3)
            return head + trayTranslated("Custom Value");
        if (data.value(QStringLiteral("CRTSwitch")).toInt() == 0)
            return head + trayTranslated("OFF");
        // Hundredths are rounded to one decimal: 147 gives 1.47, then 14.7, rounded to 15, and is
        // shown as "1.5mm"; 200 is shown as "2.0mm".
        const double travel = std::round(data.value(QStringLiteral("PSensitivity")).toDouble() / 100.0 * 10.0) / 10.0;
        return head + QString::number(travel, 'f', 1) + QStringLiteral("mm");
    }
    case 3:
        return trayTranslated("Switch DPI successfully") + QStringLiteral(": X:")
            + QString::number(data.value(QStringLiteral("DpiX")).toInt()) + QStringLiteral(" Y:")
            + QString::number(data.value(QStringLiteral("DpiY")).toInt());
    case 4:
        return trayTranslated("Switching return rate successfully") + separator
            + QString::number(data.value(QStringLiteral("ReturnRate")).toInt());
    default:
        return QString();
    }
}

void SystemTrayIcon::showSwitchMessage(int kind, const QVariantMap& data)
{
    // The text is made now and carried by the handler, so it tells of this switch even if another
    // follows within the delay.
    const QString text = switchMessageText(kind, data);
    // Each message has its own timer, so messages in quick succession do not cancel one another.
    // As a child of this object the timer goes with it, and a pending message is then dropped.
    auto* delay = new ClockTimer(this);
    delay->setSingleShot(true);
    connect(delay, &ClockTimer::timeout, this, [this, text, delay] {
        trayIcon()->showMessage(QCoreApplication::translate("SystemTrayIcon", ""), text, QSystemTrayIcon::Information,
                                1000);
        emit switchMessageShown(text);
        // Deferred, because the timer is still in the middle of emitting its own signal here.
        delay->deleteLater();
    });
    delay->start(100);
}
