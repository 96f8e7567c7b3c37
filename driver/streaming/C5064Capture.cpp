#include "C5064Capture.h"
