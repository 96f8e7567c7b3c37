#include "C410LXRender.h"
