// A picture added to the station screen's library as a user adds it: the
// "Picture" tab of the screen display page of a simulated NQR8 PLUS with its
// screen controller, in the running program (KbayProgram, the tests' program
// rig), the import cell's call with a file dialog that answers with the file.
// Three pictures the benchmark writes itself: a 1080p PNG, a 4K JPEG and an 8K
// JPEG, photo-like (gradients and noise, so they are as large as photos are).
//
// For each it prints the time the call itself held the window, the longest the
// GUI thread went without turning its event loop while the picture was imported
// (a 1 ms timer on the GUI thread; the longest gap less that 1 ms), and the ratio
// of the larger of the two to the 16 ms frame (goal: at most 1). The time until
// the picture is in the library, taken on the import's thread, is printed beside
// it, and so is what reading the same file alone costs, the work the window no
// longer does. Each picture is imported twice (the first import also builds the
// import cell's busy state), and the same watch runs on the idle page for a
// second first: on a loaded machine the loop misses its timer now and then
// without any work of the program. Run it under xvfb-run.
#include "FakeFileDialogs.h"
#include "ScreenPictureModel.h"
#include "StationPagesRig.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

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

// The longest time the GUI thread did not come back to its event loop.
class LoopWatch
{
public:
    LoopWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const double now = m_clock.nsecsElapsed() / 1e6;
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    double stop()
    {
        m_timer.stop();
        return std::max(0.0, m_longest - 1.0);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_longest = 0;
};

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
        std::printf("Picture import on the station screen's library, GUI-thread time against the 16 ms frame\n");
        std::printf("%-10s %9s %9s %10s %10s %7s %12s %6s\n", "picture", "size KB", "call ms", "longest ms",
                    "library ms", "ratio", "read alone ms", "round");
        LoopWatch watch;
        // The same watch on the idle page: what the machine itself costs the loop.
        QTest::qWait(500);
        watch.start();
        QTest::qWait(1000);
        const double idleMs = watch.stop();
        std::printf("%-10s %9s %9s %10.2f %10s %7.3f  (the idle page for 1 s)\n", "idle", "", "", idleMs, "",
                    idleMs / FrameMs);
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
            watch.start();
            QElapsedTimer clock;
            clock.start();
            display->addPictureWithDialog();
            const double callMs = clock.nsecsElapsed() / 1e6;
            const bool imported = QTest::qWaitFor([&] { return !display->importing(); }, ProgramRig::WaitMs)
                && display->devicePictureModel()->rowCount() == before + 1;
            const double libraryMs = clock.nsecsElapsed() / 1e6;
            const double whileMs = watch.stop();
            watch.start();
            // The library's cell decodes its thumbnail after the entry arrives.
            QTest::qWait(200);
            const double afterMs = watch.stop();
            const double longestMs = std::max(whileMs, afterMs);
            if (!imported || !readable) {
                std::printf("%-10s was not imported\n", picture.label);
                ++failures;
                continue;
            }
            const double worst = std::max(callMs, longestMs);
            std::printf("%-10s %9lld %9.2f %10.2f %10.1f %7.3f %12.1f %6d\n", picture.label,
                        QFileInfo(path).size() / 1024, callMs, longestMs, libraryMs, worst / FrameMs, aloneMs,
                        round + 1);
        }
        }
        std::printf("Goal: ratio <= 1 (at most one frame of GUI-thread work per import).\n");
    }
    return failures ? 1 : 0;
}
