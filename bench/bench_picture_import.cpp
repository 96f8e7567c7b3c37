// A picture added to the station screen's library as a user adds it: the
// "Picture" tab of the screen display page of a simulated NQR8 PLUS with its
// screen controller, in the running program (KbayProgram, the tests' program
// rig, the library's default picture beside the benchmark as beside kbay), the
// import cell's call with a file dialog that answers with the file. Three
// pictures the benchmark writes itself: a 1080p PNG, a 4K JPEG and an 8K JPEG,
// photo-like (gradients and noise, so they are as large as photos are).
//
// A 1 ms timer on the GUI thread cuts its time into stretches between two turns
// of its event loop. For each import it prints the time the call itself held
// the window, the most work the GUI thread did in one stretch (its thread CPU
// time), the longest stretch (less the timer's 1 ms), the longest wait between
// two frames put on screen while the picture was on its way, and the ratio of
// the larger of the call and the work to the 16 ms frame (goal: at most 1). The
// time until the picture is in the library and what reading the same file alone
// costs are printed beside it. Each picture is imported twice. A last row
// loads the page again with an 8K JPEG larger than the library keeps put into
// its folder by hand, until its reduced picture has its cell. The first import
// is also the first change drawn on the settled page: the renderer then uploads
// glyphs still waiting since the page was shown, whatever the change is (a
// selection made first takes that frame instead). They are the texts of hidden
// items made meanwhile (the station's other pages, built after the first one,
// and the page's hidden controls): a frame in which nothing shown changed is
// not drawn, so their glyphs wait for the next one that is.
//
// A stretch is longer than the work in it when the GUI thread waits: the
// threaded render loop holds it in each frame's sync until the render thread
// has put the previous frame on screen, so while anything animates (the busy
// indicator) every stretch can last as long as the renderer takes for a frame,
// and a loaded machine keeps the thread off its core now and then. Two rows
// measured in the same run show what the program cannot move: a bare Qt Quick
// window of the same size with a turning busy indicator, and the settled page.
// Run it under xvfb-run; it names the renderer it measured.
#include "EventLoopWait.h"
#include "FakeFileDialogs.h"
#include "LoopWatch.h"
#include "ScreenPictureModel.h"
#include "StationPagesRig.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMutex>
#include <QQuickView>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr double FrameMs = 16.0;

struct Picture
{
    const char* label;
    const char* file;
    int width;
    int height;
    const char* format;
};

// Gradients under a little noise: a photo's size on disk, not a plain colour's.
bool writePhoto(const QString& path, int width, int height, const char* format)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator noise(7);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int grain = int(noise.bounded(24));
            line[x] = qRgb((x * 255 / width + grain) & 0xFF, (y * 255 / height + grain) & 0xFF,
                           ((x + y) * 255 / (width + height) + 2 * grain) & 0xFF);
        }
    }
    return image.save(path, format, 90);
}

// The longest wait between two frames put on screen, taken on whichever thread
// renders: during an import the busy indicator turns, so a frame comes every
// 16 ms unless rendering stalls (a first-time glyph or shader, say).
class FrameGaps
{
public:
    explicit FrameGaps(QQuickWindow* window)
    {
        m_clock.start();
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] {
            QMutexLocker lock(&m_mutex);
            const double now = m_clock.nsecsElapsed() / 1e6;
            if (m_last >= 0)
                m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        }, Qt::DirectConnection);
    }
    void start()
    {
        QMutexLocker lock(&m_mutex);
        m_last = m_clock.nsecsElapsed() / 1e6;
        m_longest = 0;
    }
    double longest()
    {
        QMutexLocker lock(&m_mutex);
        return m_longest;
    }

private:
    QMutex m_mutex;
    QElapsedTimer m_clock;
    double m_last = -1;
    double m_longest = 0;
};

const char* rendererName(QQuickWindow* window)
{
    QSGRendererInterface* renderer = window->rendererInterface();
    switch (renderer ? renderer->graphicsApi() : QSGRendererInterface::Unknown) {
    case QSGRendererInterface::Software: return "software";
    case QSGRendererInterface::OpenGL: return "OpenGL";
    default: return "other";
    }
}

// A bare Qt Quick window of this size with a busy indicator turning for a
// second: the loop's stretches that the renderer alone makes while anything
// animates.
Stretch bareWindowStretch(const QSize& size, LoopWatch& watch)
{
    QTemporaryDir folder;
    QFile qml(folder.filePath(QStringLiteral("Bare.qml")));
    if (!qml.open(QIODevice::WriteOnly))
        return {};
    qml.write("import QtQuick 2.15\nimport QtQuick.Controls 2.15\n"
              "Rectangle { color: \"white\"; BusyIndicator { anchors.centerIn: parent; running: true } }\n");
    qml.close();
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl::fromLocalFile(qml.fileName()));
    view.resize(size);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return {};
    runLoop(500);
    watch.start();
    runLoop(1000);
    return watch.stop();
}

// One user action measured: the call, then the loop turned until `done` holds
// and 200 ms more (a library cell decodes its thumbnail after its row arrives).
struct Action
{
    bool done = false;
    double callMs = 0;
    double libraryMs = 0;
    double frameGapMs = 0;
    double busiestMs = 0;
    double longestMs = 0;
};

Action measured(LoopWatch& watch, FrameGaps& frames, const std::function<void()>& act,
                const std::function<bool()>& done)
{
    Action action;
    watch.start();
    QElapsedTimer clock;
    clock.start();
    act();
    action.callMs = clock.nsecsElapsed() / 1e6;
    frames.start();
    action.done = runLoop(ProgramRig::WaitMs, done);
    action.libraryMs = clock.nsecsElapsed() / 1e6;
    action.frameGapMs = frames.longest();
    const Stretch during = watch.stop();
    watch.start();
    runLoop(200);
    const Stretch after = watch.stop();
    action.longestMs = std::max(during.longestMs, after.longestMs);
    action.busiestMs = std::max(during.busiestMs, after.busiestMs);
    return action;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_LOGGING_RULES", "*.debug=false;qml.debug=false;default.warning=false");
    QGuiApplication app(argc, argv);
    int failures = 0;
    {
        auto* dialogs = new FakeFileDialogs;
        StationPagesRig st(nqr8Plus(), true, [dialogs](KbayProgram::Platform& platform) { platform.fileDialogs = dialogs; });
        st.station->setScreen(screenWith({{0, "Data"}}, {0}, 1));
        if (!st.plug(true) || !st.display() || !st.readsSettled()) {
            std::printf("The station could not be entered.\n");
            return 1;
        }
        SRDisplayManager* display = st.display();
        QQuickItem* page = shownModule(st, 25, "SRDisplayPage");
        if (!page) {
            std::printf("The screen display page was not shown.\n");
            return 1;
        }
        page->setProperty("tabIndex", 1);
        if (!shownPage(st, "SrPicturePanel")) {
            std::printf("The picture tab was not shown.\n");
            return 1;
        }
        QTemporaryDir chosen;
        const Picture pictures[] = {
            {"1080p PNG", "hd.png", 1920, 1080, "PNG"},
            {"4K JPEG", "uhd.jpg", 3840, 2160, "JPEG"},
            {"8K JPEG", "8k.jpg", 7680, 4320, "JPEG"},
        };
        LoopWatch watch;
        FrameGaps frames(st.rig.window());
        runLoop(500);
        const Stretch bare = bareWindowStretch(st.rig.window()->size(), watch);
        // The page settled again (the bare window gone, the scroll bars faded out).
        runLoop(1500);
        watch.start();
        runLoop(1000);
        const Stretch idle = watch.stop();
        std::printf("Picture import on the station screen's library, GUI-thread work against the 16 ms frame "
                    "(renderer: %s)\n", rendererName(st.rig.window()));
        std::printf("%-10s %9s %9s %9s %10s %10s %10s %7s %12s %6s\n", "picture", "size KB", "call ms", "work ms",
                    "longest ms", "frame gap", "library ms", "ratio", "read alone ms", "round");
        std::printf("%-10s %9s %9s %9.2f %10.2f %10s %10s %7.3f  (a bare window, busy indicator turning, 1 s)\n",
                    "bare", "", "", bare.busiestMs, bare.longestMs, "", "", bare.busiestMs / FrameMs);
        std::printf("%-10s %9s %9s %9.2f %10.2f %10s %10s %7.3f  (the settled page, 1 s)\n", "idle", "", "",
                    idle.busiestMs, idle.longestMs, "", "", idle.busiestMs / FrameMs);
        // Twice: the first import also builds the import cell's busy state.
        for (int round = 0; round < 2; ++round) {
        for (const Picture& picture : pictures) {
            const QString path = chosen.filePath(QString::fromLatin1(picture.file));
            if (!writePhoto(path, picture.width, picture.height, picture.format)) {
                std::printf("%-10s could not be written\n", picture.label);
                ++failures;
                continue;
            }
            QElapsedTimer alone;
            alone.start();
            const bool readable = !QImageReader(path).read().isNull();
            const double aloneMs = alone.nsecsElapsed() / 1e6;

            dialogs->fileAnswers << path;
            const int before = display->devicePictureModel()->rowCount();
            const Action import = measured(watch, frames, [display] { display->addPictureWithDialog(); }, [&] {
                return !display->importing() && display->devicePictureModel()->rowCount() == before + 1;
            });
            if (!import.done || !readable) {
                std::printf("%-10s was not imported\n", picture.label);
                ++failures;
                continue;
            }
            std::printf("%-10s %9lld %9.2f %9.2f %10.2f %10.2f %10.1f %7.3f %12.1f %6d\n", picture.label,
                        QFileInfo(path).size() / 1024, import.callMs, import.busiestMs, import.longestMs,
                        import.frameGapMs, import.libraryMs, std::max(import.callMs, import.busiestMs) / FrameMs,
                        aloneMs, round + 1);
        }
        }
        // A page load meeting a picture larger than the library keeps, put into
        // the folder by hand: the page reads the library again (the station's
        // read chain, as when the page is shown) and reduces the picture.
        {
            const QString path = display->pictureFolder() + QStringLiteral("byhand.jpg");
            const auto shown = [display] {
                ScreenPictureModel* library = display->devicePictureModel();
                for (int row = 0; row < library->rowCount(); ++row) {
                    if (library->get(row).value(QStringLiteral("pictureName")).toString() == QLatin1String("byhand"))
                        return true;
                }
                return false;
            };
            if (!writePhoto(path, 7680, 4320, "JPEG") || QFileInfo(path).size() <= SRDisplayManager::LargestPicture) {
                std::printf("%-10s could not be written larger than the library keeps\n", "8K by hand");
                ++failures;
            } else {
                const qint64 sizeKb = QFileInfo(path).size() / 1024;
                const Action load = measured(watch, frames, [display] { display->loadInfo(25); },
                                             [&] { return shown() && !display->importing(); });
                if (!load.done) {
                    std::printf("%-10s was not shown\n", "8K by hand");
                    ++failures;
                } else {
                    std::printf("%-10s %9lld %9.2f %9.2f %10.2f %10.2f %10.1f %7.3f %12s %6s  (a page load)\n",
                                "8K by hand", sizeKb, load.callMs, load.busiestMs, load.longestMs, load.frameGapMs,
                                load.libraryMs, std::max(load.callMs, load.busiestMs) / FrameMs, "", "");
                }
            }
        }
        std::printf("Goal: ratio <= 1 (at most one frame of GUI-thread work per import). The longest stretch and\n"
                    "frame gap beside the bare window's show what the renderer made the GUI thread wait.\n");
    }
    return failures ? 1 : 0;
}
