// Start to first frame and peak memory of kbay against a bare Qt Quick window on
// the same machine: bench_shell_startup [runs] <path of kbay>. Each run starts the
// program fresh (own runtime and configuration folders), waits for the line
// "first-frame" and takes the peak resident size from the finished child. Prints
// the medians and the two ratios (target: at most 2 each).
//
// The same start with a settings file of 5 MB against the start with a usual one
// (the shipped template with a user's few choices): what the user waits for, from
// the program's launch to its first frame on screen, so every read, parse and
// write of the settings file on the way counts. Both files hold what a start
// leaves; the large one adds many per-model choices and a long text. Each run
// checks that the start kept every key of the file. Prints the medians and their
// ratio (target: at most 1.2).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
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
};

int bareWindow(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    QQmlComponent component(view.engine());
    component.setData("import QtQuick 2.15\nRectangle { color: \"#F4F6F7\"; Text { text: \"K BAY\" } }", QUrl());
    view.setContent(QUrl(), &component, component.create());
    view.resize(1446, 906);
    QObject::connect(&view, &QQuickWindow::frameSwapped, &app, [] {
        std::fputs("first-frame\n", stdout);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    view.show();
    return app.exec();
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
            bool* settingsKept = nullptr)
{
    QTemporaryDir dir;
    const QByteArray runtime = QFile::encodeName(dir.filePath("run"));
    const QByteArray config = QFile::encodeName(dir.filePath("config"));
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
    ::setenv("KBAY_REPORT_FIRST_FRAME", "1", 1);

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
            break;
        }
    }
    ::close(out[0]);
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    run.peakKb = usage.ru_maxrss;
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
    if (argc > 1 && std::strcmp(argv[1], "--bare-window") == 0)
        return bareWindow(argc, argv);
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
    char self[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 2;

    const QByteArray usualSettings = QJsonDocument(settingsFile(kbay, 0)).toJson();
    const QByteArray largeSettings = QJsonDocument(settingsFile(kbay, 5 * 1024 * 1024)).toJson();

    std::vector<double> kbayMs, bareMs, usualMs, largeMs;
    std::vector<long> kbayKb, bareKb;
    for (int i = 0; i < runs; ++i) {
        const Run bare = runOnce({self, "--bare-window"});
        const Run full = runOnce({kbay, "-mini"});
        bool usualKept = false, largeKept = false;
        const Run usual = runOnce({kbay, "-mini"}, usualSettings, &usualKept);
        const Run large = runOnce({kbay, "-mini"}, largeSettings, &largeKept);
        if (bare.ms < 0 || full.ms < 0 || usual.ms < 0 || large.ms < 0) {
            std::fprintf(stderr,
                         "a run did not reach its first frame (bare %.0f ms, kbay %.0f ms, usual settings %.0f ms,"
                         " 5 MB settings %.0f ms)\n",
                         bare.ms, full.ms, usual.ms, large.ms);
            return 1;
        }
        if (!usualKept || !largeKept) {
            std::fprintf(stderr, "a start lost keys of its settings file (usual %s, 5 MB %s)\n",
                         usualKept ? "kept" : "lost", largeKept ? "kept" : "lost");
            return 1;
        }
        bareMs.push_back(bare.ms);
        kbayMs.push_back(full.ms);
        bareKb.push_back(bare.peakKb);
        kbayKb.push_back(full.peakKb);
        usualMs.push_back(usual.ms);
        largeMs.push_back(large.ms);
    }
    const double tk = median(kbayMs), tb = median(bareMs);
    const long mk = median(kbayKb), mb = median(bareKb);
    std::printf("runs: %d\n", runs);
    std::printf("start to first frame: kbay %.1f ms, bare Qt Quick window %.1f ms\n", tk, tb);
    std::printf("peak resident memory: kbay %ld KiB, bare Qt Quick window %ld KiB\n", mk, mb);
    std::printf("ratio start to first frame: %.2f (target <= 2)\n", tk / tb);
    std::printf("ratio peak memory: %.2f (target <= 2)\n", double(mk) / double(mb));
    const double tu = median(usualMs), tl = median(largeMs);
    std::printf("start to first frame with settings: usual file (%d bytes) %.1f ms, 5 MB file (%d bytes) %.1f ms\n",
                int(usualSettings.size()), tu, int(largeSettings.size()), tl);
    std::printf("ratio start with 5 MB settings to usual: %.2f (target <= 1.2)\n", tl / tu);
    return 0;
}
