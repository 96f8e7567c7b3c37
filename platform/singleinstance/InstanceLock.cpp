/*
 * Defines the virtual destructor through which locks are deleted by interface pointer.
 */
#include "InstanceLock.h"

InstanceLock::~InstanceLock() = default;
