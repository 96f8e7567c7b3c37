// One PC of the cross-screen end-to-end test: the whole program (KbayProgram,
// the program's own clipboard link, discovery and X11 pointer) on this
// process's X display, with the simulated LW760 of a scenario file, its
// Cross-device page open in LAN mode with clipboard sharing on. Its LAN address
// comes from KBAY_LAN_ADDRESS like the program's.
//
// crossscreen_pc <scenario> <host name>
// Lines out: "ready", "row <i> <name text>" when a LAN row's name changes,
// "pairable <i>" when a row offers pairing, "heard <ip>" when discovery first
// knows another PC, "question <code>", "paired <ip>",
// "switch <receiver index>" for each 2018 the mouse gets, "clipboard <text>"
// when this display's clipboard changes, "pushing <lan> <cross-screen>
// <clipboard>" (the page's switches) before a push, "pushed <steps>" after it.
// Lines in: "pair <i>", "accept", "copy <text>", "push" (XTest pushes the
// pointer against the right edge until the mouse is switched), "quit".
#include "FakeHostName.h"
#include "KCloudClipboard.h"
#include "KCloudClipboardPairing.h"
#include "KLanNodeDll4Qt.h"
#include "MouseMoveWatcher.h"
#include "MsCrossScreenManager.h"
#include "ProgramRig.h"
#include "SimScenario.h"
#include "SimTelinkMouse.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <memory>

namespace {
constexpr int CrossScreenPage = 50;

void say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

QQuickItem* visibleIn(QQuickItem* in, const char* name)
{
    QQuickItem* item = in ? ProgramRig::shownIn(in, QString::fromLatin1(name)) : nullptr;
    return item && item->isVisible() ? item : nullptr;
}

// Puts the pointer into the screen's right column and pushes on against the
// edge, one step every 20 ms while the event loop runs (the pointer's reader
// sees each step as it comes), until the mouse has been switched once more: the
// watcher reports the edge only after its first movement there and
// SamplesToReport further ones. A push that never switches ends after ten times
// as many steps.
void pushRight(const std::shared_ptr<SimTelinkMouse>& mouse)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    XTestFakeMotionEvent(display, -1, screen.right(), screen.center().y(), 0);
    XFlush(display);
    auto* steps = new QTimer;
    const int switchesBefore = mouse->hostSwitches().size();
    auto made = std::make_shared<int>(0);
    QObject::connect(steps, &QTimer::timeout, [display, steps, made, mouse, switchesBefore] {
        if (mouse->hostSwitches().size() == switchesBefore && *made < 10 * (1 + MouseMoveWatcher::SamplesToReport)) {
            XTestFakeRelativeMotionEvent(display, 5, 0, 0);
            XFlush(display);
            ++*made;
            return;
        }
        say(QStringLiteral("pushed %1").arg(*made));
        steps->stop();
        steps->deleteLater();
        XCloseDisplay(display);
    });
    steps->start(20);
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fputs("crossscreen_pc <scenario> <host name>\n", stderr);
        return 2;
    }
    FakeHostName host(QString::fromLocal8Bit(argv[2]));
    HostName::install(&host);
    ProgramRig rig;
    QString error;
    if (!SimScenario::load(QString::fromLocal8Bit(argv[1]), rig.backend, &error)) {
        std::fputs(qPrintable("scenario: " + error + QLatin1Char('\n')), stderr);
        return 2;
    }
    std::shared_ptr<SimTelinkMouse> mouse;
    for (const auto& device : rig.backend.devices()) {
        if (auto telink = std::dynamic_pointer_cast<SimTelinkMouse>(device))
            mouse = telink;
    }
    if (!mouse)
        return 2;
    rig.start();
    rig.settings()->setValue(QStringLiteral("isLanMode"), QStringLiteral("true"));
    rig.settings()->setValue(QStringLiteral("isClipboardEnabled"), QStringLiteral("true"));
    rig.settings()->setValue(QStringLiteral("isCrossScreenEnabled"), QStringLiteral("true"));
    const QString path = QString::fromUtf8(mouse->commandPath());
    if (!rig.waitListedAndOpen(path) || !rig.enter(path) || !rig.showPage(CrossScreenPage)) {
        std::fputs("the Cross-device page did not open\n", stderr);
        return 3;
    }
    say(QStringLiteral("ready"));

    KCloudClipboard* controller = KCloudClipboard::getInstance();
    QHash<int, QString> rows;
    QSet<int> pairable;
    QString question;
    QString paired;
    QSet<QString> heard;
    int switches = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (int i = 0; i < 8; ++i) {
            QQuickItem* pc = rig.shown(QStringLiteral("lanPc") + QString::number(i));
            QQuickItem* name = visibleIn(pc, "nameText");
            const QString text = name ? name->property("text").toString() : QString();
            if (rows.value(i) != text) {
                rows[i] = text;
                say(QStringLiteral("row %1 %2").arg(i).arg(text));
            }
            if (visibleIn(pc, "pairButton") && !pairable.contains(i)) {
                pairable.insert(i);
                say(QStringLiteral("pairable %1").arg(i));
            }
        }
        const QString code = controller->pairing()->questionShown() ? controller->pairing()->code() : QString();
        if (code != question) {
            question = code;
            if (!code.isEmpty())
                say(QStringLiteral("question ") + code);
        }
        const QString peer = controller->manager() ? controller->remoteIp() : QString();
        if (peer != paired) {
            paired = peer;
            if (!peer.isEmpty())
                say(QStringLiteral("paired ") + peer);
        }
        if (KLanNodeDll4Qt* lan = controller->lanNode()) {
            for (const KLanNode& node : lan->availableLanNodes()) {
                if (!node.isSelf && !node.address().isEmpty() && !heard.contains(node.address())) {
                    heard.insert(node.address());
                    say(QStringLiteral("heard ") + node.address());
                }
            }
        }
        const auto made = mouse->hostSwitches();
        for (; switches < made.size(); ++switches)
            say(QStringLiteral("switch %1").arg(made.at(switches).index));
    });
    watch.start(100);
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, [] {
        say(QStringLiteral("clipboard ") + QGuiApplication::clipboard()->text());
    });

    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        if (!std::fgets(buffer, sizeof buffer, stdin)) {
            input.setEnabled(false);
            app.quit();
            return;
        }
        const QString line = QString::fromUtf8(buffer).trimmed();
        const QString command = line.section(QLatin1Char(' '), 0, 0);
        const QString argument = line.section(QLatin1Char(' '), 1);
        if (command == QLatin1String("pair")) {
            QQuickItem* pc = rig.shown(QStringLiteral("lanPc") + argument);
            rig.click(visibleIn(pc, "pairButton"));
        } else if (command == QLatin1String("accept")) {
            rig.click(visibleIn(rig.window()->rootObject(), "pairingAccept"));
        } else if (command == QLatin1String("copy")) {
            QGuiApplication::clipboard()->setText(argument);
        } else if (command == QLatin1String("push")) {
            if (auto* manager = rig.page<MsCrossScreenManager>("ms_crossScreen_manager"))
                say(QStringLiteral("pushing lan=%1 crossScreen=%2 clipboard=%3")
                        .arg(manager->isLanMode()).arg(manager->isCrossScreenEnabled()).arg(manager->isClipboardEnabled()));
            pushRight(mouse);
        } else if (command == QLatin1String("quit")) {
            app.quit();
        }
    });
    const int result = app.exec();
    HostName::install(nullptr);
    return result;
}
