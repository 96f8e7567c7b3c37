#include "C028X1Render.h"
