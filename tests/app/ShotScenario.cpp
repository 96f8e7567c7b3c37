/*
 * Keeps its simulated backend installed as the HID backend while it exists, and fills it from
 * scenario files, logging a load error.
 */
#include "ShotScenario.h"

#include "HidBackend.h"
#include "SimScenario.h"

#include <QDebug>

ShotScenario::ShotScenario()
{
    HidBackend::install(&backend);
}

ShotScenario::~ShotScenario()
{
    HidBackend::install(nullptr);
}

bool ShotScenario::load(const QString& path)
{
    QString error;
    if (!SimScenario::load(path, backend, &error)) {
        qCritical().noquote() << "scenario:" << error;
        return false;
    }
    return true;
}
