#include "SystemNotifications.h"

SystemNotifications::~SystemNotifications() = default;
