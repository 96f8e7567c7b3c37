#include "BleDiscoveryAgent.h"

BleDiscoveryAgent::~BleDiscoveryAgent() = default;
