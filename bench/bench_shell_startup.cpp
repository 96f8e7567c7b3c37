// Start to first frame and peak memory of kbay against a bare Qt Quick window
// (bench_bare_quick_window, which names the renderer it drew with) on
// the same machine: bench_shell_startup [runs] <path of kbay>; run it under
// xvfb-run. Each run starts the program fresh (own runtime, configuration and
// cache folders), waits for the line "first-frame" and takes the child's own peak
// resident size (VmHWM of its process, read while it is stopped at its first
// frame: the spawning benchmark's memory is not counted). kbay is measured
// without devices and on the demo scenario (KBAY_SIMULATE), both with the maker's
// web services pointed at a loopback port that refuses, as the tests have them,
// so that no run reaches the network. Prints the medians, the renderer the
// bare window drew with (kbay draws with the same, under the same environment)
// and the ratios (goal on the demo: at most 1.3 each).
//
// The same start with a settings file of 5 MB against the start with a usual one
// (the shipped template with a user's few choices): what the user waits for, from
// the program's launch to its first frame on screen, so every read, parse and
// write of the settings file on the way counts. Both files hold what a start
// leaves; the large one adds many per-model choices and a long text. Each run
// checks that the start kept every key of the file. Prints the medians and their
// ratio (target: at most 1.2).
//
// The starts above find empty caches, as a first start does (the shader caches of
// Qt and of the OpenGL driver among them: with a software renderer the shaders'
// compiles are most of a first frame). The same three starts are measured once
// more with caches warm, each program with a cache folder of its own filled by one
// start of its own before: the figures of a user's later starts.
#include "AppConstants.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
struct Run
{
    double ms = -1;
    long peakKb = 0;
    std::string renderer;
};

// The peak resident size of a live process, in KiB; 0 when it cannot be read.
long peakResidentKb(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// The service addresses of the test programs (a loopback port that refuses, held
// by this process for the whole run) as the settings file's overrides.
QJsonObject offlineServices()
{
    QJsonObject overrides;
    for (const AppConstants::ServiceEndpoint& endpoint : AppConstants::serviceEndpoints())
        overrides.insert(endpoint.key, AppConstants::serviceUrl(endpoint.service));
    return overrides;
}

QByteArray withOfflineServices(QJsonObject settings)
{
    const QJsonObject services = offlineServices();
    for (auto it = services.begin(); it != services.end(); ++it)
        settings.insert(it.key(), it.value());
    return QJsonDocument(settings).toJson();
}

// The settings a start of kbay leaves over its shipped template (beside the
// program, default/config.json), with a user's language, account and colour
// choice; with `bulkBytes`, per-model choices and a long text up to that size.
QJsonObject settingsFile(const std::string& kbay, int bulkBytes)
{
    const QString kbayDir = QFileInfo(QFile::decodeName(kbay.c_str())).absolutePath();
    QFile shipped(QDir(kbayDir).filePath(QStringLiteral("default/config.json")));
    QJsonObject settings;
    if (shipped.open(QIODevice::ReadOnly))
        settings = QJsonDocument::fromJson(shipped.readAll()).object();
    settings.insert(QStringLiteral("Language"), QStringLiteral("en_US"));
    settings.insert(QStringLiteral("IsLogin"), QStringLiteral("true"));
    settings.insert(QStringLiteral("UserName"), QStringLiteral("someone"));
    settings.insert(QStringLiteral("LW760_prodColorType"), 2);
    settings.insert(QStringLiteral("SurroundDoNotRemindAgain"), false);
    const int perModel = bulkBytes / 2;
    for (int n = 0, size = 0; size < perModel; ++n) {
        const QString key = QStringLiteral("Model %1 of the internet-cafe line_prodColorType").arg(n);
        settings.insert(key, n % 7);
        size += key.size() + 16;
    }
    if (bulkBytes > 0)
        settings.insert(QStringLiteral("ReleaseNotesSeen"), QString(bulkBytes - perModel, QLatin1Char('n')));
    return settings;
}

Run runOnce(const std::vector<std::string>& command, const QByteArray& settings = QByteArray(),
            bool* settingsKept = nullptr, const char* scenario = nullptr, const QString& keptCache = QString())
{
    QTemporaryDir dir;
    const QByteArray runtime = QFile::encodeName(dir.filePath("run"));
    const QByteArray config = QFile::encodeName(dir.filePath("config"));
    const QByteArray cache = QFile::encodeName(keptCache.isEmpty() ? dir.filePath("cache") : keptCache);
    QDir().mkpath(dir.filePath("run"));
    // kbay keeps its settings in <configuration folder>/kbay/configs/config.json.
    const QString settingsPath = QDir(dir.filePath("config")).filePath(QStringLiteral("kbay/configs/config.json"));
    if (!settings.isEmpty()) {
        QDir().mkpath(QFileInfo(settingsPath).absolutePath());
        QFile file(settingsPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(settings) != settings.size())
            return {};
    }
    ::chmod(runtime.constData(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);
    ::setenv("XDG_CONFIG_HOME", config.constData(), 1);
    ::setenv("XDG_CACHE_HOME", cache.constData(), 1);
    ::setenv("KBAY_REPORT_FIRST_FRAME", "1", 1);
    if (scenario)
        ::setenv("KBAY_SIMULATE", scenario, 1);
    else
        ::unsetenv("KBAY_SIMULATE");

    int out[2];
    if (::pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> args;
    for (const std::string& a : command)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    Run run;
    if (spawned != 0) {
        ::close(out[0]);
        return run;
    }
    std::string seen;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) {
        seen.append(buffer, size_t(n));
        if (seen.find("first-frame") != std::string::npos) {
            run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            // Held at its first frame while its own peak is read: it exits right after.
            ::kill(pid, SIGSTOP);
            run.peakKb = peakResidentKb(pid);
            ::kill(pid, SIGCONT);
            break;
        }
    }
    const size_t named = seen.find("renderer ");
    if (named != std::string::npos)
        run.renderer = seen.substr(named + 9, seen.find('\n', named) - named - 9);
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (run.ms >= 0 && run.peakKb <= 0)
        run.ms = -1; // the peak was not read: the run does not count
    if (settingsKept) {
        QFile file(settingsPath);
        const QJsonObject before = QJsonDocument::fromJson(settings).object();
        const QJsonObject after = file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                                                 : QJsonObject();
        *settingsKept = after.size() >= before.size();
        for (auto it = before.begin(); *settingsKept && it != before.end(); ++it)
            *settingsKept = after.contains(it.key());
    }
    return run;
}

template <typename T>
T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    int runs = 5;
    std::string kbay;
    for (int i = 1; i < argc; ++i) {
        if (std::isdigit(static_cast<unsigned char>(argv[i][0])))
            runs = std::max(1, std::atoi(argv[i]));
        else
            kbay = argv[i];
    }
    if (kbay.empty()) {
        std::fprintf(stderr, "usage: %s [runs] <path of kbay>\n", argv[0]);
        return 2;
    }
    // The bare window is a program of its own beside this one, linking Qt only, so
    // that nothing of kbay's libraries is in the baseline.
    char self[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 2;
    const std::string bareWindow =
        QFile::encodeName(QDir(QFileInfo(QString::fromLocal8Bit(self)).absolutePath()).filePath(
                              QStringLiteral("bench_bare_quick_window")))
            .toStdString();

    QCoreApplication app(argc, argv);
    const QByteArray offline = withOfflineServices(QJsonObject());
    const QByteArray usualSettings = withOfflineServices(settingsFile(kbay, 0));
    const QByteArray largeSettings = withOfflineServices(settingsFile(kbay, 5 * 1024 * 1024));

    // The warm starts: each program keeps a cache folder of its own (the shader
    // caches of Qt and of the OpenGL driver among what it holds), filled by one
    // start before the measured ones, as a user's second and later starts find it.
    QTemporaryDir bareCache, kbayCache, demoCache;
    runOnce({bareWindow}, QByteArray(), nullptr, nullptr, bareCache.path());
    runOnce({kbay, "-mini"}, offline, nullptr, nullptr, kbayCache.path());
    runOnce({kbay, "-mini"}, offline, nullptr, KBAY_DEMO_SCENARIO, demoCache.path());
    std::vector<double> warmBareMs, warmKbayMs, warmDemoMs;

    std::vector<double> kbayMs, demoMs, bareMs, usualMs, largeMs;
    std::vector<long> kbayKb, demoKb, bareKb;
    std::string renderer;
    for (int i = 0; i < runs; ++i) {
        const Run bare = runOnce({bareWindow});
        const Run full = runOnce({kbay, "-mini"}, offline);
        const Run demo = runOnce({kbay, "-mini"}, offline, nullptr, KBAY_DEMO_SCENARIO);
        bool usualKept = false, largeKept = false;
        const Run usual = runOnce({kbay, "-mini"}, usualSettings, &usualKept);
        const Run large = runOnce({kbay, "-mini"}, largeSettings, &largeKept);
        const Run warmBare = runOnce({bareWindow}, QByteArray(), nullptr, nullptr, bareCache.path());
        const Run warmFull = runOnce({kbay, "-mini"}, offline, nullptr, nullptr, kbayCache.path());
        const Run warmDemo = runOnce({kbay, "-mini"}, offline, nullptr, KBAY_DEMO_SCENARIO, demoCache.path());
        if (warmBare.ms < 0 || warmFull.ms < 0 || warmDemo.ms < 0) {
            std::fprintf(stderr, "a start with a warm cache did not reach its first frame\n");
            return 1;
        }
        warmBareMs.push_back(warmBare.ms);
        warmKbayMs.push_back(warmFull.ms);
        warmDemoMs.push_back(warmDemo.ms);
        if (bare.ms < 0 || full.ms < 0 || demo.ms < 0 || usual.ms < 0 || large.ms < 0) {
            std::fprintf(stderr,
                         "a run did not reach its first frame (bare %.0f ms, kbay %.0f ms, demo %.0f ms, usual settings"
                         " %.0f ms, 5 MB settings %.0f ms). The programs need a display: run under xvfb-run, with"
                         " Qt Quick's OpenGL renderer or QT_QUICK_BACKEND=software (renderer seen: %s)\n",
                         bare.ms, full.ms, demo.ms, usual.ms, large.ms,
                         bare.renderer.empty() ? "none" : bare.renderer.c_str());
            return 1;
        }
        if (!usualKept || !largeKept) {
            std::fprintf(stderr, "a start lost keys of its settings file (usual %s, 5 MB %s)\n",
                         usualKept ? "kept" : "lost", largeKept ? "kept" : "lost");
            return 1;
        }
        renderer = bare.renderer;
        bareMs.push_back(bare.ms);
        kbayMs.push_back(full.ms);
        demoMs.push_back(demo.ms);
        bareKb.push_back(bare.peakKb);
        kbayKb.push_back(full.peakKb);
        demoKb.push_back(demo.peakKb);
        usualMs.push_back(usual.ms);
        largeMs.push_back(large.ms);
    }
    const double tk = median(kbayMs), td = median(demoMs), tb = median(bareMs);
    const long mk = median(kbayKb), md = median(demoKb), mb = median(bareKb);
    const QByteArray backend = qgetenv("QT_QUICK_BACKEND");
    std::printf("runs: %d; renderer: %s (QT_QUICK_BACKEND %s)\n", runs, renderer.c_str(),
                backend.isEmpty() ? "not set" : backend.constData());
    std::printf("start to first frame: kbay %.1f ms, kbay on the demo %.1f ms, bare Qt Quick window %.1f ms\n", tk, td,
                tb);
    std::printf("own peak resident memory: kbay %ld KiB, kbay on the demo %ld KiB, bare Qt Quick window %ld KiB\n", mk,
                md, mb);
    std::printf("ratio start to first frame: %.2f without devices, %.2f on the demo (goal <= 1.3)\n", tk / tb, td / tb);
    std::printf("ratio peak memory: %.2f without devices, %.2f on the demo (goal <= 1.3)\n", double(mk) / double(mb),
                double(md) / double(mb));
    const double wk = median(warmKbayMs), wd = median(warmDemoMs), wb = median(warmBareMs);
    std::printf("start to first frame with warm caches: kbay %.1f ms, kbay on the demo %.1f ms, bare Qt Quick window"
                " %.1f ms; ratio %.2f without devices, %.2f on the demo\n",
                wk, wd, wb, wk / wb, wd / wb);
    const double tu = median(usualMs), tl = median(largeMs);
    std::printf("start to first frame with settings: usual file (%d bytes) %.1f ms, 5 MB file (%d bytes) %.1f ms\n",
                int(usualSettings.size()), tu, int(largeSettings.size()), tl);
    std::printf("ratio start with 5 MB settings to usual: %.2f (target <= 1.2)\n", tl / tu);
    return 0;
}
