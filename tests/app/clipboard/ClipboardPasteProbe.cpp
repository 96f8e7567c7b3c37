// Another program pasting from the X11 clipboard: asks the clipboard's owner for
// one target (text/uri-list unless given) and prints what it got.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString target = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("text/uri-list");
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data)
        return 2;
    const QByteArray bytes = data->data(target);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    return bytes.isEmpty() ? 1 : 0;
}
