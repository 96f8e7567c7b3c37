#pragma once

#include "MQuickView.h"

class QQmlEngine;

// The application's main view: publishes itself and its QML engine for the
// managers that must reach them (the language manager retranslates the engine).
class MApplicationQuickView : public MQuickView
{
    Q_OBJECT
public:
    MApplicationQuickView(int radius, int shadowWeight, QWindow* parent = nullptr);
    ~MApplicationQuickView() override;

    static MApplicationQuickView* applicationView();
    static QQmlEngine* applicationEngine();
};
