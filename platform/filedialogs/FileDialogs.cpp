/*
 * Holds the destructor that lets dialogs be deleted through FileDialogs.
 */
#include "FileDialogs.h"

FileDialogs::~FileDialogs() = default;
