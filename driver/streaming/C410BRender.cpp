#include "C410BRender.h"
