#include "FirmwareUpgrade.h"

FirmwareUpgrade::FirmwareUpgrade(QObject* parent) : QThread(parent) {}

FirmwareUpgrade::~FirmwareUpgrade() = default;
