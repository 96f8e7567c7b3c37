/*
 * Keeps the most recently constructed view and its engine in two file-level guarded pointers,
 * which the static accessors return; both read as null before construction and after destruction.
 */
#include "MApplicationQuickView.h"

#include <QPointer>
#include <QQmlEngine>

namespace {
QPointer<MApplicationQuickView> theView;
QPointer<QQmlEngine> theEngine;
} // namespace

MApplicationQuickView::MApplicationQuickView(int radius, int shadowWeight, QWindow* parent)
    : MQuickView(radius, shadowWeight, parent)
{
    theView = this;
    theEngine = engine();
}

MApplicationQuickView::~MApplicationQuickView() = default;

MApplicationQuickView* MApplicationQuickView::applicationView()
{
    return theView;
}

QQmlEngine* MApplicationQuickView::applicationEngine()
{
    return theEngine;
}
