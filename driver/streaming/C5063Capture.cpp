#include "C5063Capture.h"
