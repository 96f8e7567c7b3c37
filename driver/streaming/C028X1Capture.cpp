#include "C028X1Capture.h"
