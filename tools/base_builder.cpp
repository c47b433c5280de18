#include "tools/base_builder.h"
