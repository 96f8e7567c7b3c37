#pragma once

#include <QStringList>

// The kernel drivers of the machine's display devices (its DRM cards: "i915",
// "amdgpu", "nouveau"), known without loading an OpenGL driver. The program asks
// before its first window is made: with some of them Qt Quick draws on the
// window's own thread, which otherwise only a context made with the OpenGL
// driver finds out.
class DisplayDrivers
{
public:
    virtual ~DisplayDrivers();

    // Each driver once, in the cards' order; empty where the system lists no card.
    virtual QStringList kernelDrivers() const = 0;

    // The one a test installed, else the system's.
    static DisplayDrivers& current();
    // nullptr restores the system's; the caller keeps ownership.
    static void install(DisplayDrivers* drivers);
};
