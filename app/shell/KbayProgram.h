#pragma once

#include "ViewHandler.h"

#include <QPointer>
#include <QScreen>
#include <QString>

#include <memory>

class ControlsWarmUp;
class GraphicsDriverWarmUp;
class SingleInstanceApp;

// The program as a user runs it: the main window with every manager it owns, the
// device enumeration and request worker under them and all their links, the main
// view loaded and shown the way the start-up settings say, its scale following the
// screen. `main` builds one over the real platform; the integration tests build one
// over the simulated devices with temporary settings and fake platform facilities.
// The device side is always the program's own: only platform facilities can be
// handed in.
class KbayProgram
{
public:
    // What the program would otherwise take from the system (settings store, system
    // theme, foreground window, translations folder, locale). Every given object is
    // owned by the program from then on; null takes the system's own.
    using Platform = ViewHandler::Platform;

    static const QString showFirstWindowMessage;

    // Builds the window and everything under it, loads the main view and shows it
    // (hidden again when `hiddenStart`, as with "-mini"); the program's window icon
    // follows the first frame.
    explicit KbayProgram(const Platform& platform, bool hiddenStart = false);
    ~KbayProgram();

    KbayProgram(const KbayProgram&) = delete;
    KbayProgram& operator=(const KbayProgram&) = delete;

    ViewHandler* window() const;

    // The running instance answers a second start: "Show first window." brings a
    // minimised or hidden window back.
    void answerSecondStarts(SingleInstanceApp* app);

private:
    void followScreen();

    // Outlives the window: it waits for its thread, which needs no window.
    std::unique_ptr<GraphicsDriverWarmUp> m_graphicsWarmUp;
    std::unique_ptr<ViewHandler> m_window;
    // Goes before the window: the engine that made its controls is one of the
    // window's first children, which the window deletes before the warm-up.
    QPointer<ControlsWarmUp> m_warmUp;
    // The screen whose DPI the window's scale follows.
    QPointer<QScreen> m_currentScreen;
};
