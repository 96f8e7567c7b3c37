#include "CWT8427X1Render.h"
