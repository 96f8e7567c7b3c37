#include "C8315Capture.h"
