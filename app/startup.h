#pragma once
#include <string>

#include "console/backend.h"
#include "console/page.h"

// mm/dd/yy, built once: a run that passes midnight keeps its start date.
std::string buildDateText(const LocalTime& time);

// Page 0: the bare background every list screen is copied from.
void paintBackground(Console& console);
