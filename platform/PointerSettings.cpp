#include "PointerSettings.h"

PointerSettings::~PointerSettings() = default;
