/*
 * Wires the engine's exit signals to the application, installs an incubation controller and starts
 * a timer that keeps trimming the QML caches. From then on event() is the hub: close and hide end
 * here, while a state change first adjusts corners and shadow and then continues to the base
 * class. showMinimized records state and geometry, and the next change to the normal state uses
 * that record once.
 */
#include "MQuickView.h"

#include "AppConstants.h"
#include "IncubationSlices.h"
#include "VertexArrayWarmUp.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QQmlEngine>
#include <QQmlFileSelector>
#include <QTimer>

MQuickView::MQuickView(int radius, int shadowWeight, QWindow* parent)
    : QQuickView(parent)
    , m_radius(radius)
    , m_normalRadius(radius)
    , m_shadowWeight(shadowWeight)
    , m_fileSelector(new QQmlFileSelector(engine(), this))
    , m_normalShadowWeight(shadowWeight)
{
    // QML's Qt.quit() and Qt.exit() only emit these engine signals; without the two connections
    // they would not end the program.
    connect(engine(), &QQmlEngine::quit, QCoreApplication::instance(), &QCoreApplication::quit);
    connect(engine(), &QQmlEngine::exit, QCoreApplication::instance(), &QCoreApplication::exit);
    QQmlEngine* qml = engine();
    qml->setIncubationController(new IncubationSlices(this));
    QTimer* timer = cacheTimer();
    // Slots run in connection order, so each tick trims unused components, then collects garbage,
    // then clears the component cache.
    connect(timer, &QTimer::timeout, qml, &QQmlEngine::trimComponentCache);
    connect(timer, &QTimer::timeout, qml, &QQmlEngine::collectGarbage);
    connect(timer, &QTimer::timeout, qml, &QQmlEngine::clearComponentCache);
    // Lets a variant in a "+qt6" folder beside a QML file be chosen in its place.
    m_fileSelector->setExtraSelectors({QStringLiteral("qt6")});
    qml->addImportPath(QStringLiteral("qrc:/qt5"));
    timer->start(1000);
    VertexArrayWarmUp::attachTo(this);
}

MQuickView::~MQuickView()
{
    cacheTimer()->stop();
    releaseResources();
    // Deleted here, while the engine it was built on still exists; left to the parent's clean-up
    // it could go after the engine.
    delete m_fileSelector;
    m_fileSelector = nullptr;
}

QTimer* MQuickView::cacheTimer()
{
    return AppConstants::sharedTimer();
}

// Shared setter body: an equal value returns before the signal, so bindings are not re-evaluated
// for nothing and two-way bindings settle.
#define KBAY_SETTER(Name, member, signal)                                                                    \
    if (member == value)                                                                                     \
        return;                                                                                              \
    member = value;                                                                                          \
    emit signal();

int MQuickView::sysSkinType() const { return m_sysSkinType; }
void MQuickView::setSysSkinType(int value) { KBAY_SETTER(SysSkinType, m_sysSkinType, sysSkinTypeChanged) }
int MQuickView::radius() const { return m_radius; }
void MQuickView::setRadius(int value) { KBAY_SETTER(Radius, m_radius, radiusChanged) }
int MQuickView::shadowWeight() const { return m_shadowWeight; }
void MQuickView::setShadowWeight(int value) { KBAY_SETTER(ShadowWeight, m_shadowWeight, shadowWeightChanged) }
bool MQuickView::loginSuccess() const { return m_loginSuccess; }
void MQuickView::setLoginSuccess(bool value) { KBAY_SETTER(LoginSuccess, m_loginSuccess, loginSuccessChanged) }
QString MQuickView::token() const { return m_token; }
void MQuickView::setToken(const QString& value) { KBAY_SETTER(Token, m_token, tokenChanged) }
int MQuickView::permission() const { return m_permission; }
void MQuickView::setPermission(int value) { KBAY_SETTER(Permission, m_permission, permissionChanged) }
QString MQuickView::moduleName() const { return m_moduleName; }
void MQuickView::setModuleName(const QString& value) { KBAY_SETTER(ModuleName, m_moduleName, moduleNameChanged) }

#undef KBAY_SETTER

void MQuickView::showMinimized()
{
    // State and geometry must be read before the base call, since minimising changes what
    // windowState() reports.
    m_restorePending = true;
    m_savedState = windowState();
    m_savedGeometry = QRectF(geometry());
    QWindow::showMinimized();
}

SettingsStore* MQuickView::configEngine() const
{
    return m_settings;
}

void MQuickView::setConfigEngine(SettingsStore* settings)
{
    m_settings = settings;
}

void MQuickView::closeEvent(QCloseEvent* event)
{
    // Hides the window and keeps the object, so it can be shown again; event() returns without
    // passing the close on to QQuickView.
    setProperty("visible", false);
    event->accept();
}

void MQuickView::hideEvent(QHideEvent* event)
{
    if (isVisible())
        setVisible(false);
    event->ignore();
}

void MQuickView::onWindowStateChanged()
{
    const Qt::WindowState state = windowState();
    if (state == Qt::WindowMaximized || state == Qt::WindowFullScreen) {
        // Goes through the setters so that QML is notified. The normal values stay untouched: a
        // window built with radius 8 drops to 0 here and returns to 8 in the normal state.
        setRadius(0);
        setShadowWeight(0);
    } else if (state == Qt::WindowNoState) {
        setRadius(m_normalRadius);
        setShadowWeight(m_normalShadowWeight);
        if (m_restorePending) {
            // The window was large before it was minimised, so it keeps square corners and no
            // shadow while passing through the normal state; setWindowState below makes it large
            // again.
            if (m_savedState == Qt::WindowMaximized || m_savedState == Qt::WindowFullScreen) {
                setRadius(0);
                setShadowWeight(0);
            } else {
                const int left = qRound(m_savedGeometry.x());
                const int top = qRound(m_savedGeometry.y());
                // QRect corners are inclusive, hence the 1 taken off: x 100 and width 800 give
                // right 899, which QRect counts as 800 wide again.
                const int right = qRound(m_savedGeometry.x() + m_savedGeometry.width()) - 1;
                const int bottom = qRound(m_savedGeometry.y() + m_savedGeometry.height()) - 1;
                setGeometry(QRect(QPoint(left, top), QPoint(right, bottom)));
                setRadius(m_normalRadius);
                setShadowWeight(m_normalShadowWeight);
            }
            // Cleared before the state is set, because that call can lead to another state change,
            // which would otherwise run the restore again.
            m_restorePending = false;
            setWindowState(m_savedState);
        }
    }
}

bool MQuickView::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Close:
        closeEvent(static_cast<QCloseEvent*>(event));
        return true;
    case QEvent::Hide:
        hideEvent(static_cast<QHideEvent*>(event));
        return false;
    case QEvent::WindowStateChange:
        onWindowStateChanged();
        return QQuickView::event(event);
    default:
        return QQuickView::event(event);
    }
}

bool MQuickView::nativeEvent(const QByteArray& eventType, void* message, long* result)
{
    if (m_nativeHook)
        m_nativeHook(eventType, message, result);
    return QQuickView::nativeEvent(eventType, message, result);
}

void MQuickView::setNativeEventHook(NativeEventHook hook)
{
    m_nativeHook = std::move(hook);
}

void MQuickView::setRetranslateOnSync(int frames, bool enable)
{
    if (!enable) {
        disconnect(this, &QQuickWindow::afterSynchronizing, this, nullptr);
        return;
    }
    // With the view as context, the lambda runs in the view's thread even if the render thread
    // emits the signal.
    connect(this, &QQuickWindow::afterSynchronizing, this, [this, frames] {
        // The test comes before the increment, so a retranslation falls on every (frames + 2)th
        // sync: with frames 2 the counter goes 1, 2, 3 and the fourth sync retranslates and resets
        // it to 0.
        if (m_syncCounter > frames) {
            engine()->retranslate();
            m_syncCounter = 0;
        } else {
            ++m_syncCounter;
        }
        qInfo() << "sync counter" << m_syncCounter;
    });
}
