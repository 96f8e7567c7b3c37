// The station screen's picture upload on the simulator, whose screen controller
// answers every frame at once, so what is measured is our own work:
//  1. CPU time (all threads) to load a 1920 x 1080 PNG, scale it to 240 x 135,
//     pack it as RGB565 and send it in its 255 frames;
//  2. CPU time of loadPicture of a 24-frame GIF on the caller's (GUI) thread.
// Each is printed as a ratio to a 16 ms frame (target <= 1 for the second: the
// GUI thread must not drop a frame).
#include "HidBackend.h"
#include "ScreenDataToDevice.h"
#include "SimHidBackend.h"
#include "SimPictureFiles.h"
#include "SimScreenController.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSemaphore>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr double FrameMs = 16.0;

double cpuMs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

double median(std::vector<double> samples)
{
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("big.png"));
    const QString gif = dir.filePath(QStringLiteral("anim.gif"));
    SimPictureFiles::writePng(png, 1920, 1080, QColor(0x33, 0xCC, 0xFF));
    QList<QColor> colours;
    for (int i = 0; i < 24; ++i)
        colours.append(i % 2 ? QColor(Qt::red) : QColor(Qt::blue));
    SimPictureFiles::writeGif(gif, 480, 270, colours);

    SimHidBackend backend;
    auto screen = std::make_shared<SimScreenController>(0x24AE, 0x144D, QStringLiteral("BENCH"));
    backend.addDevice(screen);
    HidBackend::install(&backend);

    constexpr int Uploads = 15;
    std::vector<double> uploadSamples;
    {
        ScreenDataToDevice worker(QStringLiteral("NQR8 PLUS"), QStringLiteral("wired"));
        QSemaphore done;
        QObject::connect(&worker, &ScreenDataToDevice::emitScreenUpdateFinished, &worker,
                         [&done] { done.release(); }, Qt::DirectConnection);
        worker.start();
        for (int i = 0; i < Uploads; ++i) {
            screen->clear();
            const double start = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
            if (!worker.loadPicture(png, 1) || !done.tryAcquire(1, 30000)) {
                std::fprintf(stderr, "upload %d did not finish\n", i);
                return 1;
            }
            uploadSamples.push_back(cpuMs(CLOCK_PROCESS_CPUTIME_ID) - start);
            if (screen->pictures().size() != 1 || screen->badFrames() != 0) {
                std::fprintf(stderr, "upload %d did not reach the screen whole\n", i);
                return 1;
            }
            while (worker.isUploading())
                QThread::yieldCurrentThread();
        }
    }

    constexpr int Loads = 10;
    std::vector<double> gifSamples;
    for (int i = 0; i < Loads; ++i) {
        // Not started: the load alone, as the GUI thread does it.
        ScreenDataToDevice worker(QStringLiteral("NQR8 PLUS"), QStringLiteral("wired"));
        const double start = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        if (!worker.loadPicture(gif, 2)) {
            std::fprintf(stderr, "the GIF was refused\n");
            return 1;
        }
        gifSamples.push_back(cpuMs(CLOCK_THREAD_CPUTIME_ID) - start);
    }
    HidBackend::install(nullptr);

    const double upload = median(uploadSamples);
    const double load = median(gifSamples);
    std::printf("screen upload of a 1920x1080 PNG (load, scale, pack, 255 frames): median CPU "
                "%.2f ms over %d; ratio to a %.0f ms frame %.3f\n",
                upload, Uploads, FrameMs, upload / FrameMs);
    std::printf("loadPicture of a 24-frame 480x270 GIF on the caller's thread: median CPU %.2f ms "
                "over %d; ratio to a %.0f ms frame %.3f\n",
                load, Loads, FrameMs, load / FrameMs);
    return 0;
}
