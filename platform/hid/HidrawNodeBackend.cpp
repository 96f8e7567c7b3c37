/*
 * Defines the two interfaces' virtual destructors out of line.
 */
#include "HidrawNodeBackend.h"

HidrawNode::~HidrawNode() = default;

HidrawNodeBackend::~HidrawNodeBackend() = default;
