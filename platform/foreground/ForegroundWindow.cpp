/*
 * Joins the two window queries into one and makes windows followable by default.
 */
#include "ForegroundWindow.h"

ForegroundWindow::~ForegroundWindow() = default;

ForegroundWindow::Window ForegroundWindow::activeWindow() const
{
    const quint64 id = activeWindowId();
    return id ? window(id) : Window();
}

bool ForegroundWindow::followable() const
{
    return true;
}
