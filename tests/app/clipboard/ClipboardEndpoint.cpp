// One PC of a clipboard sharing, for the tests that run two on their own X
// displays: a clipboard sharing manager on 127.0.0.1 over the display's real
// clipboard, driven by commands on standard input and reporting on standard
// output, a line each.
//   clipboard_endpoint <LAN identity folder> <message port> <file port>
//                      <peer's message port> <peer's file port> <paste probe>
// Commands: "text <text>" copies a text; "files <path>..." copies files;
// "probe <target>" lets another program paste that target and prints
// "probe <bytes as base64>"; "quit". Prints "ready", then "log <text>" for each
// step of the manager.
#include "KOLEClipboardMgr.h"
#include "PeerNetTls.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QSocketNotifier>
#include <QUrl>

#include <cstdio>
#include <unistd.h>

namespace {
void say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 7)
        return 2;
    PeerNetTls::install(PeerNetTls::fromFolder(args.at(1)));
    KOLEClipboardEndpoints endpoints;
    endpoints.localIp = QStringLiteral("127.0.0.1");
    endpoints.localMsgPort = quint16(args.at(2).toUInt());
    endpoints.localFilePort = quint16(args.at(3).toUInt());
    endpoints.remoteIp = QStringLiteral("127.0.0.1");
    endpoints.remoteMsgPort = quint16(args.at(4).toUInt());
    endpoints.remoteFilePort = quint16(args.at(5).toUInt());
    const QString probe = args.at(6);
    KOLEClipboardMgr manager(endpoints, 0);
    QObject::connect(&manager, &KOLEClipboardMgr::sigLog, [](const QString& msg) { say("log " + msg); });
    manager.begin();

    QFile input;
    input.open(STDIN_FILENO, QIODevice::ReadOnly);
    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, [&] {
        const QString line = QString::fromUtf8(input.readLine()).trimmed();
        if (line.isEmpty() && input.atEnd()) {
            app.quit();
            return;
        }
        const QString command = line.section(QLatin1Char(' '), 0, 0);
        const QString rest = line.section(QLatin1Char(' '), 1);
        if (command == QLatin1String("text")) {
            QGuiApplication::clipboard()->setText(rest);
        } else if (command == QLatin1String("files")) {
            auto* data = new QMimeData;
            QList<QUrl> urls;
            for (const QString& path : rest.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                urls.append(QUrl::fromLocalFile(path));
            data->setUrls(urls);
            QGuiApplication::clipboard()->setMimeData(data);
        } else if (command == QLatin1String("probe")) {
            auto* paste = new QProcess(&app);
            QObject::connect(paste, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), [paste] {
                say("probe " + QString::fromLatin1(paste->readAllStandardOutput().toBase64()));
                paste->deleteLater();
            });
            paste->start(probe, {rest});
        } else if (command == QLatin1String("quit")) {
            app.quit();
        }
    });
    say(QStringLiteral("ready"));
    const int code = app.exec();
    PeerNetTls::install(nullptr);
    return code;
}
