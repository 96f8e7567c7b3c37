#include "C5248Capture.h"
