#include "FakeForegroundWindow.h"

bool FakeForegroundWindow::isFullScreen() const
{
    ++queries;
    return fullScreen;
}
