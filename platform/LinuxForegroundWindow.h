#pragma once

#include "ForegroundWindow.h"

#include <QString>

// Asks the X11 window manager for the active window and whether its state holds
// _NET_WM_STATE_FULLSCREEN (xprop). Without X11 or xprop the answer is no.
class LinuxForegroundWindow : public ForegroundWindow
{
public:
    bool isFullScreen() const override;

    // Parsers of xprop's answers, kept apart so that they can be checked.
    static QString activeWindowId(const QString& xpropRootOutput);
    static bool stateIsFullScreen(const QString& xpropStateOutput);
};
