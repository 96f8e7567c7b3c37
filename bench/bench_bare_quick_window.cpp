// The baseline of bench_shell_startup: a bare Qt Quick window of kbay's size with
// a background and a text, linking Qt only. Prints the renderer it drew with and
// "first-frame" at its first frame on screen, then exits.
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>

#include <cstdio>

namespace {
const char* rendererName(QQuickWindow* window)
{
    QSGRendererInterface* renderer = window->rendererInterface();
    switch (renderer ? renderer->graphicsApi() : QSGRendererInterface::Unknown) {
    case QSGRendererInterface::Software:
        return "software";
    case QSGRendererInterface::OpenGL:
        return "OpenGL";
    default:
        return "other";
    }
}
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    QQmlComponent component(view.engine());
    component.setData("import QtQuick 2.15\nRectangle { color: \"#F4F6F7\"; Text { text: \"K BAY\" } }", QUrl());
    view.setContent(QUrl(), &component, component.create());
    view.resize(1446, 906);
    QObject::connect(&view, &QQuickWindow::frameSwapped, &app, [&view] {
        std::printf("renderer %s\n", rendererName(&view));
        std::fputs("first-frame\n", stdout);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    view.show();
    return app.exec();
}
