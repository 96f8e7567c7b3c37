#include "C5064Render.h"
