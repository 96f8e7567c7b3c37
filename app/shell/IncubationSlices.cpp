#include "IncubationSlices.h"

IncubationSlices::IncubationSlices(QObject* parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(GapMs);
    connect(&m_timer, &QTimer::timeout, this, &IncubationSlices::slice);
}

void IncubationSlices::incubatingObjectCountChanged(int count)
{
    if (count > 0 && !m_timer.isActive())
        m_timer.start();
}

void IncubationSlices::slice()
{
    if (incubatingObjectCount() == 0)
        return;
    incubateFor(SliceMs);
    // The next slice GapMs after this one ended: the window's events and
    // frames come in between.
    if (incubatingObjectCount() > 0)
        m_timer.start();
}
