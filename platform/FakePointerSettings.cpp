#include "FakePointerSettings.h"
