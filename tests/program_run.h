#pragma once
// The whole program on the headless backend over a board built for the test: keys from the
// script, then the pages, the board's files and the exit status as they stand.
#include <string>

#include "app/flow.h"
#include "board_dir.h"
#include "harness.h"
#include "tools/base_builder.h"

struct ProgramRun : Harness {
    int status = -1;
    bool ended = false; // runProgram returned by itself rather than running out of script

    void start(const ReaderConfig& config = {}) {
        ended = run([&] { status = runProgram(console, config); });
    }
    // Builds `base` into `board` and runs the program on it.
    void start(const BoardDir& board, const BaseSpec& base, bool updateLastRead = false) {
        writeBase(base, board.path);
        ReaderConfig config;
        config.messageBaseDir = board.prefix();
        config.updateLastRead = updateLastRead;
        start(config);
    }
};
