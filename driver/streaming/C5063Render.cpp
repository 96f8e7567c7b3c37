#include "C5063Render.h"
