/*
 * Gives QML a set of notifying properties and C++ a few hooks around one QQuickView. Each property
 * has a private field behind a getter and a setter, and going through the setter is what fires the
 * change signal. Further fields remember the constructor's radius and shadow and the window as it
 * was before minimising, so that event() can put them back when the window state changes.
 */
#pragma once

#include <QQuickView>
#include <QRectF>

#include <functional>

class QQmlFileSelector;
class SettingsStore;

// Base of the program's frameless QML windows: the properties that the pages read
// through "window", the window state remembered across a minimise, square corners
// without shadow while maximised, a close that only hides, and small QML caches.
class MQuickView : public QQuickView
{
    Q_OBJECT
    Q_PROPERTY(int sysSkinType READ sysSkinType WRITE setSysSkinType NOTIFY sysSkinTypeChanged)
    Q_PROPERTY(int radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(int shadowWeight READ shadowWeight WRITE setShadowWeight NOTIFY shadowWeightChanged)
    Q_PROPERTY(bool loginSuccess READ loginSuccess WRITE setLoginSuccess NOTIFY loginSuccessChanged)
    Q_PROPERTY(QString token READ token WRITE setToken NOTIFY tokenChanged)
    Q_PROPERTY(int permission READ permission WRITE setPermission NOTIFY permissionChanged)
    Q_PROPERTY(QString moduleName READ moduleName WRITE setModuleName NOTIFY moduleNameChanged)
public:
    using NativeEventHook = std::function<bool(const QByteArray&, void*, long*)>;

    MQuickView(int radius, int shadowWeight, QWindow* parent = nullptr);
    ~MQuickView() override;

    int sysSkinType() const;
    void setSysSkinType(int value);
    int radius() const;
    void setRadius(int value);
    int shadowWeight() const;
    void setShadowWeight(int value);
    bool loginSuccess() const;
    void setLoginSuccess(bool value);
    QString token() const;
    void setToken(const QString& value);
    int permission() const;
    void setPermission(int value);
    QString moduleName() const;
    void setModuleName(const QString& value);

    // Hides the non-virtual QWindow function of the same name: a call through a QWindow pointer
    // would minimise without recording anything to restore.
    Q_INVOKABLE void showMinimized();

    virtual SettingsStore* configEngine() const;
    virtual void closeEvent(QCloseEvent* event);
    virtual void setConfigEngine(SettingsStore* settings);

    void setRetranslateOnSync(int frames, bool enable);
    // The hook sees each native message before the base class, whose result is the one returned.
    void setNativeEventHook(NativeEventHook hook);
    // The shared timer of AppConstants, not one per window: starting or stopping it affects
    // everything connected to it.
    static QTimer* cacheTimer();

signals:
    void sysSkinTypeChanged();
    void radiusChanged();
    void shadowWeightChanged();
    void loginSuccessChanged();
    void tokenChanged();
    void permissionChanged();
    void moduleNameChanged();

protected:
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, long* result) override;

    // Kept here for the main window, which publishes them.
    float m_scale = 1.1f;
    QString m_appIcon;
    int m_skinMode = 0;

private:
    void onWindowStateChanged();

    NativeEventHook m_nativeHook;
    int m_radius;
    // Set once by the constructor; setRadius changes only m_radius, so this stays the value to
    // return to.
    int m_normalRadius;
    int m_shadowWeight;
    bool m_loginSuccess = false;
    QString m_token;
    int m_permission = 3;
    QString m_moduleName;
    int m_sysSkinType = 0;
    Qt::WindowState m_savedState = Qt::WindowNoState;
    QRectF m_savedGeometry;
    // True from showMinimized until the next change to the normal state; the two saved fields have
    // meaning only in between.
    bool m_restorePending = false;
    QQmlFileSelector* m_fileSelector;
    int m_normalShadowWeight;
    int m_syncCounter = 0;
    // Not owned: the destructor leaves it alone.
    SettingsStore* m_settings = nullptr;
};
