#pragma once
// Long reads that the user may stop. The caller hands a function that hears how far the work
// has got and answers whether to go on; the work then answers std::optional, nothing meaning it
// was stopped. The readers draw nothing: the screens show the progress on a notice and hear Esc
// there.
#include <cstdint>
#include <functional>

// `done` of `total` units of the work; false stops it.
using WorkProgressFn = std::function<bool(std::int64_t done, std::int64_t total)>;
