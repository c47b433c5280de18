#pragma once
// Drives screens on the headless backend: a test scripts keys, runs the code until the script
// runs out, then reads the layers as they stand.
#include <string>

#include "console/headless_backend.h"
#include "layer_print.h"

struct Harness {
    HeadlessBackend backend;
    Console console = makeConsole(backend);

    Harness() { backend.clock = LocalTime{2026, 12, 22, 14, 30, 5, 0}; }

    // Runs `body` until it returns or asks for a key past the script's end; true when it
    // returned by itself.
    template <class Body> bool run(Body body) {
        try {
            body();
            return true;
        } catch (const ScriptEnded&) {
            return false;
        }
    }

    // The characters of a row of a layer, columns first to last, as raw code-page-437 bytes.
    std::string text(Layer layer, int row, int first = 1, int last = screenColumns) const {
        std::string result;
        for (int column = first; column <= last; ++column)
            result += static_cast<char>(page(layer).at(row, column).ch);
        return result;
    }
    std::string shownText(int row, int first = 1, int last = screenColumns) const {
        return text(shownLayer(), row, first, last);
    }
    const Cell& cell(Layer layer, int row, int column) const { return page(layer).at(row, column); }
    Page& page(Layer layer) { return pageOf(console, layer); }
    const Page& page(Layer layer) const { return pageOf(console, layer); }
    Layer shownLayer() const { return layerShown(console); }
};
