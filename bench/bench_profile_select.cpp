// The profiles page's manager in the running program on the demo scenario: the
// GUI thread's time in the calls a user's actions make with the KX9 MAX V2's
// onboard configurations, against the 16 ms frame (goal <= 1 each, the device
// not asked on the GUI thread): the selection of the mouse (the device list's
// `initDevice`, which starts the configuration list read), the page's entry
// (`getDeviceCurConfig`) and the delete of a configuration, current and not.
// Each figure is the median and the maximum of Rounds calls; between two calls
// the program settles (the answers handled).
// The program is the demo's (DemoProgramBench.h); run it under xvfb-run.
#include "ConfigureManager.h"
#include "DemoProgramBench.h"
#include "DeviceListManager.h"
#include "EventLoopWait.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr double FrameMs = 16.0;
constexpr int Rounds = 15;
const QString Model = QStringLiteral("KX9 MAX V2");

struct Figures
{
    std::vector<double> ms;
    void add(double value) { ms.push_back(value); }
    double median()
    {
        if (ms.empty())
            return -1;
        std::sort(ms.begin(), ms.end());
        return ms[ms.size() / 2];
    }
    double max() const { return ms.empty() ? -1 : *std::max_element(ms.begin(), ms.end()); }
};

template <typename Call>
double timed(Call call)
{
    QElapsedTimer clock;
    clock.start();
    call();
    return clock.nsecsElapsed() / 1e6;
}

// The mouse's rows and its current one shown, every answer handled.
bool settled(ConfigureManager* profiles)
{
    return runLoop(RunningProgramView::WaitMs, [profiles] {
        ConfigureModel* model = profiles->configModel();
        return model && model->rowCount() > 1 && !profiles->curConfigName().isEmpty()
            && profiles->findConfigIndexById(profiles->currentConfigId()) == profiles->selectedIndex();
    }) && (runLoop(50), true);
}

// A configuration added and shown, made current by the add; its row, -1 when
// the add did not end shown.
int addOne(ConfigureManager* profiles)
{
    QSignalSpy added(profiles, &ConfigureManager::configAddFinished);
    if (!profiles->addDeviceConfigInfo({{QStringLiteral("Name"), QStringLiteral("Bench")}}))
        return -1;
    if (!runLoop(RunningProgramView::WaitMs, [&added] { return added.count() > 0; })
        || !added.first().at(0).toBool() || !settled(profiles))
        return -1;
    return profiles->selectedIndex();
}

// The delete's call on the GUI thread; -1 when it did not end deleted.
double deleteRow(ConfigureManager* profiles, int row)
{
    QSignalSpy ended(profiles, &ConfigureManager::configDeleteFinished);
    double ms = -1;
    const double spent = timed([&] {
        if (!profiles->deleteDeviceConfigInfo(row))
            ms = -2;
    });
    if (ms == -2 || !runLoop(RunningProgramView::WaitMs, [&ended] { return ended.count() > 0; })
        || !ended.first().at(0).toBool() || !settled(profiles))
        return -1;
    return spent;
}

void print(const char* what, Figures& figures)
{
    const double median = figures.median();
    std::printf("%-40s %9.2f %9.2f %10.3f\n", what, median, figures.max(), median / FrameMs);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    DemoProgramBench::prepare(home);
    QGuiApplication app(argc, argv);

    DemoProgramBench program(home);
    if (!program.start())
        return 1;
    DeviceModel* model = program.list()->deviceModel();
    QVariantMap mouse;
    const bool listed = QTest::qWaitForWindowExposed(program.window(), RunningProgramView::WaitMs)
        && runLoop(RunningProgramView::WaitMs, [&] {
               for (int row = 0; row < model->rowCount(); ++row) {
                   const QVariantMap device = model->get(row);
                   if (device.value(QStringLiteral("deviceName")).toString() == Model
                       && program.waitListedAndOpen(device.value(QStringLiteral("devicePath")).toString())) {
                       mouse = device;
                       return true;
                   }
               }
               return false;
           });
    if (!listed) {
        std::fprintf(stderr, "the demo's %s was not listed\n", qPrintable(Model));
        return 1;
    }
    ConfigureManager* profiles = program.list()->configureManager();
    // The pages' reads at the start are over.
    runLoop(1000);

    Figures selection;
    Figures entry;
    Figures deleteOther;
    Figures deleteCurrent;
    for (int round = 0; round < Rounds; ++round) {
        selection.add(timed([&] { profiles->initDevice(mouse); }));
        if (!settled(profiles)) {
            std::fprintf(stderr, "the selection did not settle\n");
            return 1;
        }
        entry.add(timed([&] { profiles->getDeviceCurConfig(); }));
        if (!settled(profiles))
            return 1;
        // Two configurations added: the one made current by the second add,
        // and the other one, neither current nor default.
        const int other = addOne(profiles);
        const int current = other < 0 ? -1 : addOne(profiles);
        const double otherMs = current < 0 ? -1 : deleteRow(profiles, other);
        const double currentMs = otherMs < 0 ? -1 : deleteRow(profiles, profiles->selectedIndex());
        if (currentMs < 0) {
            std::fprintf(stderr, "an add or a delete did not end as asked\n");
            return 1;
        }
        deleteOther.add(otherMs);
        deleteCurrent.add(currentMs);
    }
    std::printf("the %s's onboard configurations: the GUI thread's time in each call (%d rounds)\n",
                qPrintable(Model), Rounds);
    std::printf("%-40s %9s %9s %10s\n", "call", "median ms", "max ms", "/ 16 ms");
    print("selection (initDevice)", selection);
    print("page entry (getDeviceCurConfig)", entry);
    print("delete, neither current nor default", deleteOther);
    print("delete, current and default", deleteCurrent);
    const double worst = std::max({selection.median(), entry.median(), deleteOther.median(), deleteCurrent.median()});
    std::printf("slowest median %.2f ms: ratio to the 16 ms frame %.3f (goal <= 1.00)\n", worst, worst / FrameMs);
    program.stop();
    return 0;
}
