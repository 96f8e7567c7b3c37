// The common actions of a user, each called as its page calls it in the running
// program: every demo device entered from the device list, every page of its
// module bar opened (the first time, then again), and on each page its usual
// settings changed through the page's manager (DPI level and value, polling
// rate, debounce, lift-off distance, a key restored, sleep time, the onboard
// configuration switched; a keyboard's lighting mode and colour, a key's
// remap, trigger travel and rapid trigger of WASD, performance mode; a
// headset's volume, an EQ band, the microphone's level, surround; a station's
// light mode and colour, screen light, channel, screen time), back to the
// device list; then entered again with its last module clicked as soon as the
// first page shows (before that module's page is made) and left while its
// other pages are being made; then the program's own: the theme, the language
// and the settings page's switches.
//
// A 1 ms timer on the GUI thread cuts its time into stretches between two
// turns of its event loop, from the call (the call itself is the first
// stretch) until the work settled: the action's own condition (a page's loader
// ready), then a frame drawn after it (when anything changed) and 600 ms more, long enough for the
// simulated devices to answer the writes and for what their answers start.
// For each action the benchmark prints the longest stretch (a stall of the
// window), the most GUI-thread CPU time in one stretch, and the ratio of the
// stall to the 16 ms frame (goal <= 1). A row measured the same way on the
// settled device list with nothing asked shows what the renderer alone makes
// the GUI thread wait (the threaded render loop holds it in each frame's sync).
//
// The program is built as `main` builds it (see DemoProgramBench.h); run it
// under xvfb-run. With a model name as argument it enters only the devices of
// that name (the program's own actions are measured always).
#include "DemoProgramBench.h"
#include "LoopWatch.h"

#include "ConfigSetManager.h"
#include "ConfigureManager.h"
#include "ConfigureModel.h"
#include "KBRemapManager.h"
#include "KBServiceManager.h"
#include "LanguageManager.h"
#include "LanguageModel.h"
#include "ThemeManager.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr double FrameMs = 16.0;
constexpr int SettleMs = 600;

struct Result
{
    QString device;
    QString action;
    bool done = false;
    double callMs = 0;
    Stretch stretch;
};

class ActionBench
{
public:
    explicit ActionBench(DemoProgramBench& program) : m_program(program) {}

    // One action: `act` called, then the loop turned until `done` holds (when
    // given), a frame is drawn after that and SettleMs more have passed.
    void measure(const QString& device, const QString& action, const std::function<void()>& act,
                 const std::function<bool()>& done = {}, int settleMs = SettleMs, int pauseMs = 200)
    {
        // What an earlier action started is over (unless it is to go on).
        runLoop(pauseMs);
        Result result{device, action};
        m_watch.start();
        QElapsedTimer clock;
        clock.start();
        act();
        result.callMs = clock.nsecsElapsed() / 1e6;
        result.done = done ? runLoop(RunningProgramView::WaitMs, done) : true;
        FrameLog& frames = m_program.frames();
        const double settled = frames.now();
        // A window with nothing changed draws no frame.
        runLoop(SettleMs, [&] { return frames.frameAfter(settled) >= 0; });
        runLoop(settleMs);
        result.stretch = m_watch.stop();
        print(result);
        m_results.push_back(result);
    }
    // The settled window with nothing asked, measured as an action is.
    void idle(const QString& where)
    {
        runLoop(500);
        m_watch.start();
        runLoop(1000);
        m_idle = m_watch.stop();
        std::printf("%-14s %-40s %8s %9.1f %8.1f %6.2f  (nothing asked, 1 s)\n", qPrintable(where), "idle", "",
                    m_idle.longestMs, m_idle.busiestMs, m_idle.longestMs / FrameMs);
    }
    static void header()
    {
        std::printf("%-14s %-40s %8s %9s %8s %6s\n", "device", "action", "call ms", "stall ms", "work ms", "ratio");
    }
    void summary() const
    {
        const Result* worst = nullptr;
        int over = 0;
        int failed = 0;
        for (const Result& result : m_results) {
            if (!result.done) {
                ++failed;
                continue;
            }
            if (result.stretch.longestMs > FrameMs)
                ++over;
            if (!worst || result.stretch.longestMs > worst->stretch.longestMs)
                worst = &result;
        }
        if (!worst) {
            std::printf("no action measured\n");
            return;
        }
        std::printf("%zu actions, %d over the 16 ms frame, %d not finished; worst: %s / %s, longest GUI-thread stall "
                    "%.1f ms (work %.1f ms), ratio to the 16 ms frame %.2f (goal <= 1.00); idle window %.1f ms\n",
                    m_results.size(), over, failed, qPrintable(worst->device), qPrintable(worst->action),
                    worst->stretch.longestMs, worst->stretch.busiestMs, worst->stretch.longestMs / FrameMs,
                    m_idle.longestMs);
    }
    bool anyDone() const
    {
        return std::any_of(m_results.begin(), m_results.end(), [](const Result& r) { return r.done; });
    }

private:
    static void print(const Result& result)
    {
        if (!result.done) {
            std::printf("%-14s %-40s did not finish\n", qPrintable(result.device), qPrintable(result.action));
            return;
        }
        std::printf("%-14s %-40s %8.1f %9.1f %8.1f %6.2f%s\n", qPrintable(result.device), qPrintable(result.action),
                    result.callMs, result.stretch.longestMs, result.stretch.busiestMs,
                    result.stretch.longestMs / FrameMs, result.stretch.longestMs > FrameMs ? "  over" : "");
    }

    DemoProgramBench& m_program;
    LoopWatch m_watch;
    Stretch m_idle;
    std::vector<Result> m_results;
};

// The visible loader of the device page's area that carries this module id,
// once it is ready (or failed: a module without a page of its own).
bool pageReady(const DemoProgramBench& program, int moduleId)
{
    QList<QQuickItem*> items;
    RunningProgramView::allItems(program.item("devicePage"), &items);
    for (QQuickItem* item : items) {
        if (item->inherits("QQuickLoader") && item->isVisible() && item->property("pageId").isValid()
            && item->property("pageId").toInt() == moduleId)
            return item->property("status").toInt() != 2 /* Loader.Loading */;
    }
    return false;
}

// What a click on the module bar's cell does.
void openModule(const DemoProgramBench& program, int index, int moduleId)
{
    program.manager()->setProperty("pageIndex", moduleId);
    QMetaObject::invokeMethod(program.item("devicePage"), "selectEntry", Q_ARG(QVariant, index));
}

QObject* pageManager(const DemoProgramBench& program, const char* name)
{
    return program.manager()->pageManager(QString::fromLatin1(name));
}

// Calls a page manager's invokable as QML does; nothing when the page has none.
std::function<void()> call(QObject* manager, const char* method, QGenericArgument a = QGenericArgument(),
                           QGenericArgument b = QGenericArgument())
{
    return [=] {
        if (manager)
            QMetaObject::invokeMethod(manager, method, a, b);
    };
}

// The actions of one page, by its module's name.
void pageActions(ActionBench& bench, DemoProgramBench& program, const QString& device, const QString& module)
{
    static int one = 1, zero = 0, two = 2, ten = 10, twenty = 20, fifty = 50, hundred = 100, eighty = 80;
    static int bandValue = 6, dpiValue = 1600, travel = 150;
    static double liftMm = 1.0;
    static QString red = QStringLiteral("#FF0000"), green = QStringLiteral("#00FF00");
    const auto act = [&](const QString& name, const std::function<void()>& f) { bench.measure(device, name, f); };
    const bool keyboard = program.manager()->pageManagerNames().contains(QStringLiteral("kb_service_manager"));

    if (module == QLatin1String("DPI")) {
        QObject* dpi = pageManager(program, "ms_dpi_manager");
        act("DPI level 2", call(dpi, "setCurrentDpiLevel", Q_ARG(int, one)));
        act("DPI level 1", call(dpi, "setCurrentDpiLevel", Q_ARG(int, zero)));
        act("DPI value typed (1600)", call(dpi, "inputDpiValue", Q_ARG(int, zero), Q_ARG(int, dpiValue)));
        act("DPI value +", call(dpi, "addDpiValue", Q_ARG(int, zero)));
    } else if (module == QLatin1String("Remap") && keyboard) {
        auto* remap = qobject_cast<KBRemapManager*>(pageManager(program, "kb_remap_manager"));
        auto* keys = qobject_cast<KBServiceManager*>(pageManager(program, "kb_service_manager"));
        QQuickItem* q = nullptr;
        for (const QPointer<QQuickItem>& key : keys ? keys->keyItems() : QList<QPointer<QQuickItem>>()) {
            if (key && key->property("keywords").toString() == QLatin1String("Q"))
                q = key;
        }
        act("key Q remapped to A", [remap, q] {
            if (!remap || !q)
                return;
            remap->setCurrentKeyItem(q);
            remap->setModuleMap(1, {{QStringLiteral("code"), 0x04}, {QStringLiteral("type"), 1},
                                    {QStringLiteral("name"), QStringLiteral("A")}, {QStringLiteral("url"), QString()}});
            remap->setType(1);
            remap->setKeyInfo();
        });
        act("key Q restored", [remap, q] {
            if (!remap || !q)
                return;
            remap->setCurrentKeyItem(q);
            remap->restoreKeyInfo();
        });
    } else if (module == QLatin1String("Remap")) {
        QObject* remap = pageManager(program, "ms_remap_manager");
        act("button 2 restored", [remap, &program] {
            if (QQuickItem* button = program.item("keyButton1"))
                QMetaObject::invokeMethod(remap, "restoreKey", Q_ARG(QQuickItem*, button));
        });
    } else if (module == QLatin1String("Performance") && !keyboard) {
        QObject* performance = pageManager(program, "ms_performance_manager");
        act("polling rate (index 1)", call(performance, "setReturnRate", Q_ARG(int, one)));
        act("polling rate (index 0)", call(performance, "setReturnRate", Q_ARG(int, zero)));
        act("sensor mode 1", call(performance, "setSensorMode", Q_ARG(int, zero), Q_ARG(int, one)));
    } else if (module == QLatin1String("Performance")) {
        QObject* performance = pageManager(program, "kb_performance_manager");
        act("performance mode 1", call(performance, "setPerformanceMode", Q_ARG(int, one)));
        act("performance mode 0", call(performance, "setPerformanceMode", Q_ARG(int, zero)));
    } else if (module == QLatin1String("Parameter")) {
        QObject* parameter = pageManager(program, "ms_parameter_manager");
        act("polling rate (index 1)", call(parameter, "setReturnRate", Q_ARG(int, one)));
        act("debounce 10 ms", call(parameter, "setBtnPressDelay", Q_ARG(int, ten)));
        act("lift-off distance 1 mm", call(parameter, "wirteSlientHeight", Q_ARG(double, liftMm)));
        act("motion sync on", call(parameter, "setMotionSync", Q_ARG(int, one)));
    } else if (module == QLatin1String("Mouse settings")) {
        QObject* settings = pageManager(program, "ms_set_manager");
        act("sleep time 10", call(settings, "writeSleepTime", Q_ARG(int, ten)));
        act("low battery warning 20", call(settings, "writeLowBatteryWarn", Q_ARG(int, twenty)));
    } else if (module == QLatin1String("Lighting")) {
        QObject* lighting = pageManager(program, "kb_lighting_manager");
        act("lighting mode 2", call(lighting, "setCurrentLightMode", Q_ARG(int, two), Q_ARG(bool, true)));
        act("lighting colour red, saved", [lighting] {
            QMetaObject::invokeMethod(lighting, "setLatestColor", Q_ARG(QString, red));
            QMetaObject::invokeMethod(lighting, "saveLightMode");
        });
        act("lighting brightness 2, saved", [lighting] {
            QMetaObject::invokeMethod(lighting, "setBrightness", Q_ARG(int, two));
            QMetaObject::invokeMethod(lighting, "saveLightMode");
        });
        act("lighting mode 1", call(lighting, "setCurrentLightMode", Q_ARG(int, one), Q_ARG(bool, true)));
    } else if (module == QLatin1String("Travel")) {
        QObject* travelPage = pageManager(program, "kb_travelDistance_manager");
        auto* keys = qobject_cast<KBServiceManager*>(pageManager(program, "kb_service_manager"));
        act("WASD selected", [keys] {
            if (keys)
                keys->selectWASD();
        });
        act("trigger travel 1.5 mm", call(travelPage, "setTriggerTravel", Q_ARG(int, travel)));
        act("rapid trigger on", call(travelPage, "setCRTSwitch", Q_ARG(bool, true)));
        act("rapid trigger sensitivity 0.2", call(travelPage, "setSensitivity", Q_ARG(int, twenty), Q_ARG(int, twenty)));
        act("rapid trigger off", call(travelPage, "setCRTSwitch", Q_ARG(bool, false)));
        act("selection cleared", [keys] {
            if (keys)
                keys->clearSelection();
        });
    } else if (module == QLatin1String("Keyboard settings")) {
        QObject* settings = pageManager(program, "kb_set_manager");
        act("sleep time 10", call(settings, "writeSleepTime", Q_ARG(int, ten)));
        act("USB polling rate (index 1)", call(settings, "setUsbRp", Q_ARG(int, one)));
    } else if (module == QLatin1String("Audio")) {
        QObject* audio = pageManager(program, "hp_audio_manager");
        act("volume 50", call(audio, "setMainVolumnValue", Q_ARG(int, fifty)));
        act("EQ on", call(audio, "setEQStateValue", Q_ARG(int, one)));
        act("EQ band 3 +6", call(audio, "setEqValue", Q_ARG(int, two), Q_ARG(int, bandValue)));
        act("volume 80", call(audio, "setMainVolumnValue", Q_ARG(int, eighty)));
    } else if (module == QLatin1String("Surround")) {
        QObject* surround = pageManager(program, "hp_surround_manager");
        act("surround on", call(surround, "setSurroundOnOffValue", Q_ARG(int, one)));
        act("surround off", call(surround, "setSurroundOnOffValue", Q_ARG(int, zero)));
    } else if (module == QLatin1String("Microphone")) {
        QObject* microphone = pageManager(program, "hp_microphone_manager");
        act("microphone level 80", call(microphone, "setMicInputValue", Q_ARG(int, eighty)));
        act("sidetone level 50", call(microphone, "setMicSensitivityValue", Q_ARG(int, fifty)));
        act("noise cancelling on", call(microphone, "setENCStateValue", Q_ARG(int, one)));
    } else if (module == QLatin1String("Screen Lights")) {
        QObject* lights = pageManager(program, "st_lighting_manager");
        act("light mode 2", call(lights, "switchLightMode", Q_ARG(int, one)));
        act("light colour green", [lights] {
            QMetaObject::invokeMethod(lights, "setLatestColor", Q_ARG(QString, green));
            QMetaObject::invokeMethod(lights, "setStartColor", Q_ARG(QString, green));
        });
        act("light mode 1", call(lights, "switchLightMode", Q_ARG(int, zero)));
    } else if (module == QLatin1String("Station setting")) {
        QObject* settings = pageManager(program, "st_setting_manager");
        act("screen light 50", call(settings, "writeScreenLight", Q_ARG(int, fifty)));
        act("channel 2", call(settings, "writeChannel", Q_ARG(int, one)));
        act("channel 1", call(settings, "writeChannel", Q_ARG(int, zero)));
    } else if (module == QLatin1String("Screen display") || module == QLatin1String("Screen")) {
        QObject* display = pageManager(program, "sr_device_manager");
        act("screen time of picture 1: 20 s", call(display, "setScreenTime", Q_ARG(int, zero), Q_ARG(int, twenty)));
        act("home background 2", call(display, "setHomeBackground", Q_ARG(int, one), Q_ARG(bool, true)));
        act("home background 1", call(display, "setHomeBackground", Q_ARG(int, zero), Q_ARG(bool, true)));
    }
    Q_UNUSED(hundred);
}

// The onboard configuration switched to the second and back, as the profiles
// page's tile does; nothing measured when the device holds one only.
void configurationSwitch(ActionBench& bench, DemoProgramBench& program, const QString& device)
{
    ConfigureManager* configurations = program.list()->configureManager();
    QAbstractItemModel* model = configurations ? configurations->configModel() : nullptr;
    if (!model || model->rowCount() < 2)
        return;
    for (int row : {1, 0}) {
        bench.measure(device, QStringLiteral("configuration %1 chosen").arg(row + 1),
                      [configurations, row] { configurations->setDeviceDefaultConfig(row); });
    }
}

void deviceActions(ActionBench& bench, DemoProgramBench& program, const QString& path, const QString& device)
{
    // What a click on the list does; the device's page managers are the ones
    // of the entered device once the device manager has taken it.
    bench.measure(device, QStringLiteral("entered (first page shown)"), [&] {
        QQuickItem* list = program.item("deviceListPage");
        QMetaObject::invokeMethod(list, "select", Q_ARG(QVariant, program.rowOf(path)));
        QMetaObject::invokeMethod(list, "enterDevice", Q_ARG(QVariant, false));
    }, [&] {
        const QVariantList menu = program.manager()->menuList();
        if (!program.manager()->inited() || program.manager()->currentDevice() != program.openDevice(path))
            return false;
        return !menu.isEmpty() && pageReady(program, menu.first().toMap().value(QStringLiteral("id_num")).toInt());
    });
    const QVariantList menu = program.manager()->menuList();
    for (int round = 0; round < 2; ++round) {
        for (int index = 0; index < menu.size(); ++index) {
            const QVariantMap module = menu.at(index).toMap();
            const int id = module.value(QStringLiteral("id_num")).toInt();
            const QString name = module.value(QStringLiteral("name")).toString();
            if (round == 0 && index == 0) {
                pageActions(bench, program, device, name);
                configurationSwitch(bench, program, device);
                continue;
            }
            bench.measure(device, QStringLiteral("page %1 (%2)").arg(name, round ? "again" : "first"),
                          [&] { openModule(program, index, id); }, [&] { return pageReady(program, id); });
            if (round == 0)
                pageActions(bench, program, device, name);
        }
    }
    if (menu.size() > 1) {
        const int id = menu.first().toMap().value(QStringLiteral("id_num")).toInt();
        bench.measure(device, QStringLiteral("page %1 (again)").arg(menu.first().toMap().value("name").toString()),
                      [&] { openModule(program, 0, id); }, [&] { return pageReady(program, id); });
    }
    bench.measure(device, QStringLiteral("back to the device list"), [&] { program.backToTheList(); },
                  [&] { return program.onDeviceList(); });
    // Entered again, and the last module clicked as soon as the first page
    // shows, before the page of that module is made; then back while the
    // others are being made.
    if (menu.size() < 2)
        return;
    const int lastIndex = menu.size() - 1;
    const QVariantMap last = menu.at(lastIndex).toMap();
    const int lastId = last.value(QStringLiteral("id_num")).toInt();
    const int firstId = menu.first().toMap().value(QStringLiteral("id_num")).toInt();
    bench.measure(device, QStringLiteral("entered again (first page shown)"), [&] {
        QQuickItem* list = program.item("deviceListPage");
        QMetaObject::invokeMethod(list, "select", Q_ARG(QVariant, program.rowOf(path)));
        QMetaObject::invokeMethod(list, "enterDevice", Q_ARG(QVariant, false));
    }, [&] {
        return program.manager()->inited() && program.manager()->currentDevice() == program.openDevice(path)
            && pageReady(program, firstId);
    }, 0);
    bench.measure(device, QStringLiteral("page %1 (not made yet)").arg(last.value("name").toString()),
                  [&] { openModule(program, lastIndex, lastId); }, [&] { return pageReady(program, lastId); }, 0, 0);
    bench.measure(device, QStringLiteral("back to the device list (pages being made)"),
                  [&] { program.backToTheList(); }, [&] { return program.onDeviceList(); }, SettleMs, 0);
}

void programActions(ActionBench& bench, DemoProgramBench& program)
{
    const QString where = QStringLiteral("program");
    ThemeManager* theme = program.window()->themeManager();
    for (const char* name : {"DarkTheme.qml", "LightTheme.qml"}) {
        bench.measure(where, QStringLiteral("theme %1").arg(QString::fromLatin1(name)),
                      [theme, name] { theme->setProperty("currentTheme", QString::fromLatin1(name)); });
    }
    LanguageManager* languages = program.window()->languageManager();
    const int current = languages->optLanguageIndex();
    const int rows = languages->langModel() ? languages->langModel()->rowCount() : 0;
    if (rows > 1) {
        const int other = current == 0 ? 1 : 0;
        bench.measure(where, QStringLiteral("language %1").arg(languages->langModel()->at(other).locale.name()),
                      [languages, other] { languages->setOptLanguageIndex(other); });
        bench.measure(where, QStringLiteral("language %1").arg(languages->langModel()->at(current).locale.name()),
                      [languages, current] { languages->setOptLanguageIndex(current); });
    }
    ConfigSetManager* settings = program.window()->configSetManager();
    for (bool on : {true, false}) {
        const QString state = on ? QStringLiteral("on") : QStringLiteral("off");
        bench.measure(where, QStringLiteral("setting: start with the system %1").arg(state),
                      [settings, on] { settings->setStartUpAuto(on); });
        bench.measure(where, QStringLiteral("setting: start minimised %1").arg(state),
                      [settings, on] { settings->setMinimizeOnStartUp(on); });
        bench.measure(where, QStringLiteral("setting: pop-up window %1").arg(state),
                      [settings, on] { settings->setPopWindow(on); });
        bench.measure(where, QStringLiteral("setting: home page adverts %1").arg(state),
                      [settings, on] { settings->writeHomepageAdDisplay(on); });
        bench.measure(where, QStringLiteral("setting: tray icon colour %1").arg(on ? 1 : 0),
                      [settings, on] { settings->setTrayIconColor(on ? 1 : 0); });
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Each row as it is measured.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir home;
    DemoProgramBench::prepare(home);
    QGuiApplication app(argc, argv);
    DemoProgramBench program(home);
    if (!program.start())
        return 1;
    std::printf("each user action: the GUI thread's longest stall from the call until the work settled, against "
                "the 16 ms frame (renderer: %s)\n", qPrintable(FrameLog::rendererName(program.window())));
    ActionBench bench(program);
    ActionBench::header();
    bench.idle(QStringLiteral("device list"));
    DeviceModel* model = program.list()->deviceModel();
    QStringList paths;
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QVariantMap device = model->get(row);
        const QString name = device.value(QStringLiteral("deviceName")).toString();
        if (argc > 1 && name != QString::fromLocal8Bit(argv[argc - 1]))
            continue;
        paths << device.value(QStringLiteral("devicePath")).toString();
        names << name;
    }
    for (int i = 0; i < paths.size(); ++i) {
        if (!program.waitListedAndOpen(paths.at(i)) || !runLoop(RunningProgramView::WaitMs, [&] { return program.onDeviceList(); })) {
            std::printf("%-14s not listed\n", qPrintable(names.at(i)));
            continue;
        }
        deviceActions(bench, program, paths.at(i), names.at(i));
    }
    programActions(bench, program);
    bench.summary();
    const bool measured = bench.anyDone();
    program.stop();
    return measured ? 0 : 1;
}
