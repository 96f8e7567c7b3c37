#include "GattLink.h"

GattLink::~GattLink() = default;
