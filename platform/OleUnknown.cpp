#include "OleUnknown.h"

OleUnknown::~OleUnknown() = default;
