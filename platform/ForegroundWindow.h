#pragma once

// What the switch tip needs to know about the window that has the keyboard focus
// on the desktop: a full-screen program (a game, a video) must not be disturbed.
class ForegroundWindow
{
public:
    virtual ~ForegroundWindow();
    virtual bool isFullScreen() const = 0;
};
