#pragma once
// Names a layer in a failed expectation, where gtest would otherwise print its bytes.
#include <ostream>

#include "console/page.h"

inline void PrintTo(Layer layer, std::ostream* out) {
    switch (layer) {
    case Layer::background: *out << "Layer::background"; return;
    case Layer::list: *out << "Layer::list"; return;
    case Layer::reader: *out << "Layer::reader"; return;
    case Layer::readerOverlay: *out << "Layer::readerOverlay"; return;
    }
    *out << "Layer(" << static_cast<int>(layer) << ")";
}
