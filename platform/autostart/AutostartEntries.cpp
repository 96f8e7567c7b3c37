#include "AutostartEntries.h"

AutostartEntries::~AutostartEntries() = default;
