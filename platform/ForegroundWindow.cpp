#include "ForegroundWindow.h"

ForegroundWindow::~ForegroundWindow() = default;
