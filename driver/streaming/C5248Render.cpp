#include "C5248Render.h"
