/*
 * Follows the desktop's pointer through raw motion events and keeps a list of the monitors. A raw
 * motion brings no position, so moved asks the server for it and reports the answer. readScreens
 * writes the list and monitors reads it, perhaps on another thread, so both take m_monitorsLock.
 */
#include "X11PointerHook.h"

#include "XInputEventSource.h"

#include <QGuiApplication>
#include <QMutexLocker>
#include <QScreen>

X11PointerHook::X11PointerHook(QObject* parent)
    : PointerHook(parent)
{
    readScreens();
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Qt's screens are read on the GUI thread and handed over.
        // Undone by the destructor: the application outlives every pointer.
        m_screenWatch = {
            connect(application, &QGuiApplication::screenAdded, application, [this] { readScreens(); }),
            connect(application, &QGuiApplication::screenRemoved, application, [this] { readScreens(); }),
            connect(application, &QGuiApplication::primaryScreenChanged, application, [this] { readScreens(); })};
    }
}

X11PointerHook::~X11PointerHook()
{
    // These connections have the application as their context, so deleting this object would not
    // end them, and their lambdas would call into it.
    for (const QMetaObject::Connection& connection : qAsConst(m_screenWatch))
        disconnect(connection);
    remove();
    delete m_source;
}

bool X11PointerHook::install()
{
    remove();
    if (!m_source) {
        // Created without a parent, so the destructor has to delete it.
        m_source = new XInputEventSource;
        if (m_source->open())
            connect(m_source, &XInputEventSource::rawMotion, this, &X11PointerHook::moved);
    }
    if (!m_source->isOpen())
        return false;
    m_source->select(XInputEventSource::RawMotion);
    m_installed = true;
    return true;
}

void X11PointerHook::remove()
{
    if (m_source)
        m_source->select(0);
    m_installed = false;
}

bool X11PointerHook::isInstalled() const
{
    return m_installed;
}

// Gives (0, 0) before the first install and when the server cannot be asked.
QPoint X11PointerHook::cursorPosition() const
{
    QPoint position;
    if (m_source)
        m_source->cursorPosition(&position);
    return position;
}

QList<PointerHook::Monitor> X11PointerHook::monitors() const
{
    QMutexLocker lock(&m_monitorsLock);
    return m_monitors;
}

void X11PointerHook::readScreens()
{
    QList<Monitor> monitors;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens()) {
        // Device pixels, as the X11 server places the pointer.
        const QRect area(screen->geometry().topLeft(), screen->geometry().size() * screen->devicePixelRatio());
        Monitor monitor;
        monitor.left = area.left();
        monitor.top = area.top();
        // QRect::right() is the last pixel inside; left plus width is the exclusive edge. A width
        // of 1920 at 0 gives 1920, not 1919.
        monitor.right = area.left() + area.width();
        monitor.bottom = area.top() + area.height();
        monitor.name = screen->name();
        monitor.primary = screen == primary;
        monitors.append(monitor);
    }
    {
        QMutexLocker lock(&m_monitorsLock);
        m_monitors = monitors;
    }
    // Emitted after the lock is released: a directly connected slot may call monitors, which takes
    // the same non-recursive lock.
    emit monitorsChanged();
}

void X11PointerHook::moved()
{
    if (!m_installed)
        return;
    const QPoint position = cursorPosition();
    emit pointerMoved(short(position.x()), short(position.y()));
}
