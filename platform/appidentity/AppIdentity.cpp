#include "AppIdentity.h"

AppIdentity::~AppIdentity() = default;
