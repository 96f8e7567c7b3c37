#pragma once

#include "ForegroundWindow.h"

class FakeForegroundWindow : public ForegroundWindow
{
public:
    bool isFullScreen() const override;

    bool fullScreen = false;
    mutable int queries = 0;
};
