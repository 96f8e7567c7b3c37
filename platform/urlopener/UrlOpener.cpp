/*
 * Defines the virtual destructor that deleting through the base needs.
 */
#include "UrlOpener.h"

UrlOpener::~UrlOpener() = default;
