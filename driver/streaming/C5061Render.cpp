#include "C5061Render.h"
