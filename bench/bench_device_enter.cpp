// Entering each device of the demo scenario as a user does: the click on the
// device list (select, then enter), then the time to the first frame on screen
// that shows the device's first page, and the longest wait between two frames
// on the way (a frozen window); a screen station, listed as the mouse behind
// it, is entered as itself too (its station button). Each device is entered twice, the first time in
// the run and again after the device list. Prints the times and their ratios to
// the 16 ms frame; the goal is 100 ms to the first page (a ratio of 6.25) and no
// gap between frames above 50 ms. The "made" column is the time until the page
// exists (its loader is ready), before its first frame is drawn. Last, a mouse
// is unplugged while the request worker is inside a 1000 ms exchange with it:
// the GUI thread's longest stall until the list has let go of it and its pages
// and their managers, taken apart over later turns, are gone, against the same
// frame (goal <= 1; it is not to wait for the exchange).
//
// The program is built as `main` builds it (KbayProgram on the simulator from
// KBAY_SIMULATE, the tests' desktop fakes, the maker's services on a refusing
// loopback port), on the system clock, in a window of its own; run it under
// xvfb-run. It names the renderer it measured. With a model name as argument it
// enters only the devices of that name; with "unplug" it measures the unplug only.
#include "DemoProgramBench.h"
#include "SimMouse.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr double FrameMs = 16.0;
constexpr double GoalMs = 100.0;

using BenchProgram = DemoProgramBench;

// The first page of the entered device: the module bar's current page, built.
QQuickItem* firstPageBuilt(const BenchProgram& program)
{
    QQuickItem* page = program.item("devicePage");
    if (!page)
        return nullptr;
    const QVariantList menu = program.manager()->menuList();
    if (menu.isEmpty())
        return nullptr;
    const int id = menu.first().toMap().value(QStringLiteral("id_num")).toInt();
    // The page area's loader of that module: the visible one carrying its id.
    QList<QQuickItem*> pending{page};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (item->inherits("QQuickLoader") && item->isVisible() && item->property("pageId").isValid()
            && item->property("pageId").toInt() == id)
            return item->property("status").toInt() == 1 /* Loader.Ready */ ? item : nullptr;
        pending.append(item->childItems());
    }
    return nullptr;
}

struct Entry
{
    // The click's own handling, before the window can draw again.
    double inClickMs = -1;
    // The page made (its loader ready), before its first frame is drawn.
    double madeMs = -1;
    double toPageMs = -1;
    double longestGapMs = -1;
};

// `station`: the row's station itself is entered (its station button), not the
// mouse behind it.
Entry enterOnce(BenchProgram& program, FrameLog& frames, int row, bool station = false)
{
    Entry entry;
    if (!runLoop(RunningProgramView::WaitMs, [&] { return program.onDeviceList(); }))
        return entry;
    // The list settles: a few frames with nothing asked.
    runLoop(300);
    QQuickItem* list = program.item("deviceListPage");
    const double clicked = frames.now();
    QMetaObject::invokeMethod(list, "select", Q_ARG(QVariant, row));
    if (station)
        QMetaObject::invokeMethod(list, "enterStation");
    else
        QMetaObject::invokeMethod(list, "enterDevice", Q_ARG(QVariant, false));
    entry.inClickMs = frames.now() - clicked;
    double built = -1;
    // Looked at every millisecond, so that the page's first frame is not
    // missed between two looks.
    if (!runLoop(RunningProgramView::WaitMs, [&] {
            if (built < 0 && firstPageBuilt(program))
                built = frames.now();
            return built >= 0 && frames.frameAfter(built) >= 0;
        }))
        return entry;
    const double shown = frames.frameAfter(built);
    entry.madeMs = built - clicked;
    entry.toPageMs = shown - clicked;
    entry.longestGapMs = frames.longestGap(clicked, shown);
    return entry;
}

// A mouse of the generic memory map leaves while the request worker waits
// inside an exchange with it that lasts UnplugExchangeMs: the longest time the
// GUI thread went without handling its events from the unplug until the device
// list has let go of the mouse and drawn it and the mouse's pages and page
// managers are gone, and the time to that frame; -1 when the mouse could not be
// entered or the list did not let go.
constexpr int UnplugExchangeMs = 1000;

struct Unplug
{
    double longestStallMs = -1;
    double toGoneMs = -1;
};

Unplug unplugInsideAnExchange(BenchProgram& program, FrameLog& frames, SimHidBackend& backend)
{
    Unplug result;
    std::shared_ptr<SimMouse> mouse;
    for (const auto& device : backend.devices()) {
        auto candidate = std::dynamic_pointer_cast<SimMouse>(device);
        if (candidate && program.listedAndOpen(QString::fromUtf8(candidate->commandPath())) && !mouse)
            mouse = candidate;
    }
    if (!mouse)
        return result;
    const QString path = QString::fromUtf8(mouse->commandPath());
    if (!runLoop(RunningProgramView::WaitMs, [&] { return program.onDeviceList(); }) || !program.enter(path))
        return result;
    // The entered page's reads are over.
    runLoop(1000);
    QObject* dpiPage = program.manager()->pageManager(QStringLiteral("ms_dpi_manager"));
    if (!dpiPage)
        return result;
    mouse->holdAnswers(true);
    QMetaObject::invokeMethod(dpiPage, "loadInfo");
    if (!runLoop(RunningProgramView::WaitMs, [&] { return mouse->heldAnswers() > 0; })) {
        mouse->holdAnswers(false);
        return result;
    }
    // The exchange ends on its own time, whatever the GUI thread does.
    std::thread exchangeEnd([mouse] {
        std::this_thread::sleep_for(std::chrono::milliseconds(UnplugExchangeMs));
        mouse->holdAnswers(false);
    });
    QElapsedTimer sinceTurn;
    double longest = 0;
    QTimer turns;
    turns.setInterval(1);
    QObject::connect(&turns, &QTimer::timeout, [&] { longest = std::max(longest, sinceTurn.nsecsElapsed() / 1e6); sinceTurn.start(); });
    const double unplugged = frames.now();
    sinceTurn.start();
    turns.start();
    mouse->unplug();
    double gone = -1;
    const bool left = runLoop(RunningProgramView::WaitMs, [&] {
        if (gone < 0 && program.rowOf(path) < 0)
            gone = frames.now();
        return gone >= 0 && frames.frameAfter(gone) >= 0 && program.manager()->retiredManagerCount() == 0;
    });
    turns.stop();
    longest = std::max(longest, sinceTurn.nsecsElapsed() / 1e6);
    exchangeEnd.join();
    mouse->plugIn();
    if (left) {
        result.longestStallMs = longest;
        result.toGoneMs = frames.frameAfter(gone) - unplugged;
    }
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    DemoProgramBench::prepare(home);
    QGuiApplication app(argc, argv);
    BenchProgram program(home);
    if (!program.start())
        return 1;
    QQuickWindow* window = program.window();
    FrameLog& frames = program.frames();

    std::printf("entering each device of the demo: click to the first frame of its first page (renderer: %s)\n",
                qPrintable(FrameLog::rendererName(window)));
    std::printf("%-16s %10s %8s %12s %9s %7s  %10s %8s %12s %9s %7s\n", "device", "first ms", "frames",
                "longest gap", "in click", "made", "again ms", "frames", "longest gap", "in click", "made");
    DeviceModel* model = program.list()->deviceModel();
    double worst = 0;
    double worstGap = 0;
    int entered = 0;
    // "bench_device_enter unplug" measures the unplug only.
    const bool unplugOnly = argc > 1 && QByteArray(argv[argc - 1]) == "unplug";
    for (int row = 0; !unplugOnly && row < model->rowCount(); ++row) {
        const QVariantMap device = model->get(row);
        // "bench_device_enter Z80" enters only the devices of that name.
        if (argc > 1 && device.value(QStringLiteral("deviceName")).toString() != QString::fromLocal8Bit(argv[argc - 1]))
            continue;
        const QString path = device.value(QStringLiteral("devicePath")).toString();
        if (!program.waitListedAndOpen(path))
            continue;
        // A mouse behind a screen station: the station itself is entered too.
        const int stationType = device.value(QStringLiteral("oldDeviceType")).toInt();
        const bool behindStation = stationType == 5 || stationType == 6;
        for (bool station : {false, true}) {
            if (station && !behindStation)
                continue;
            const QString name = station ? device.value(QStringLiteral("oldDeviceName")).toString()
                                               + QStringLiteral(" (station)")
                                         : device.value(QStringLiteral("deviceName")).toString();
            Entry runs[2];
            for (Entry& run : runs) {
                run = enterOnce(program, frames, row, station);
                program.backToTheList();
            }
            if (runs[0].toPageMs < 0 || runs[1].toPageMs < 0) {
                std::printf("%-16s not entered\n", qPrintable(name));
                continue;
            }
            ++entered;
            std::printf("%-16s %10.1f %8.2f %12.1f %9.1f %7.1f  %10.1f %8.2f %12.1f %9.1f %7.1f\n", qPrintable(name),
                        runs[0].toPageMs, runs[0].toPageMs / FrameMs, runs[0].longestGapMs, runs[0].inClickMs,
                        runs[0].madeMs, runs[1].toPageMs, runs[1].toPageMs / FrameMs, runs[1].longestGapMs,
                        runs[1].inClickMs, runs[1].madeMs);
            for (const Entry& run : runs) {
                worst = std::max(worst, run.toPageMs);
                worstGap = std::max(worstGap, run.longestGapMs);
            }
        }
    }
    std::printf("%d devices entered; slowest %.1f ms to the first page: ratio to the 16 ms frame %.2f (goal <= %.2f, "
                "%.0f ms); longest gap between frames %.1f ms, ratio %.2f (goal <= %.2f)\n",
                entered, worst, worst / FrameMs, GoalMs / FrameMs, GoalMs, worstGap, worstGap / FrameMs, 50.0 / FrameMs);
    if (argc <= 1 || unplugOnly) {
        for (int row = 0; unplugOnly && row < model->rowCount(); ++row)
            program.waitListedAndOpen(model->get(row).value(QStringLiteral("devicePath")).toString());
        const Unplug unplug = unplugInsideAnExchange(program, frames, program.backend());
        if (unplug.longestStallMs < 0) {
            std::printf("unplug inside the worker's exchange: the mouse was not entered or not let go\n");
        } else {
            std::printf("unplug while the worker is inside a %d ms exchange: longest GUI-thread stall %.1f ms, ratio to "
                        "the 16 ms frame %.2f (goal <= 1.00); unplug to the list drawn without it %.1f ms\n",
                        UnplugExchangeMs, unplug.longestStallMs, unplug.longestStallMs / FrameMs, unplug.toGoneMs);
        }
    }
    program.stop();
    return entered > 0 || unplugOnly ? 0 : 1;
}
