#include "CWT8427X2Render.h"
