#include "C8315Render.h"
