// The export's progress line counts its work as the reader's search counts it: what the records
// name, cut to the text file. Texts named by many records count once for each, so the share ends
// at 100 with the last message written rather than after the first few, in every format.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "board_dir.h"
#include "export/export_run.h"
#include "tools/base_builder.h"

namespace {

// A terminal for the progress line, closed with the test.
struct PseudoTerminal {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    int terminal = -1;
    PseudoTerminal() {
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
        terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    }
    ~PseudoTerminal() {
        if (terminal >= 0) close(terminal);
        if (master >= 0) close(master);
    }
};

// 300 records naming one text of 64 KiB at the start of a text file of a mebibyte.
ConferenceSpec recordsOverOneText() {
    ConferenceSpec conference{"Shared"};
    for (int i = 1; i <= 300; ++i) {
        MessageSpec m{i, "Ann", "All", "Subject"};
        m.textOffset = 0;
        m.textLength = 64 << 10;
        conference.messages.push_back(m);
    }
    conference.rawText = std::string(std::size_t{1} << 20, 'x');
    (*conference.rawText)[(64 << 10) - 1] = '\r';
    return conference;
}

} // namespace

TEST(ExportProgress, TheShareIsOfWhatTheRecordsNameAndEndsAtAHundred) {
    BoardDir board("300-records-over-one-text");
    writeBase(BaseSpec{.conferences = {recordsOverOneText()}}, board.path / "base");
    constexpr std::int64_t named = 300 * (1024 + (64 << 10));
    struct Case {
        ExportFormat format;
        const char* destination;
        std::optional<std::string> find;
    } cases[] = {{ExportFormat::mbox, "mbox", std::nullopt},
                 {ExportFormat::json, "out.json", std::nullopt},
                 {ExportFormat::html, "site", std::nullopt},
                 {ExportFormat::sqlite, "out.db", std::nullopt},
                 {ExportFormat::maildir, "maildir", std::nullopt},
                 {ExportFormat::mbox, "mbox-found", "absent"},
                 {ExportFormat::json, "found.json", "absent"},
                 {ExportFormat::html, "site-found", "absent"},
                 {ExportFormat::sqlite, "found.db", "absent"},
                 {ExportFormat::maildir, "maildir-found", "absent"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination);
        ExportRun run;
        run.options.format = c.format;
        run.options.destination = (board.path / c.destination).string();
        run.messageBaseDir = (board.path / "base").string() + "/";
        if (c.find) run.find = makeFindText(*c.find);
        PseudoTerminal pty;
        ASSERT_GE(pty.terminal, 0);
        Progress progress = startProgress(pty.terminal, 0);
        runExport(run, progress);
        EXPECT_EQ(progress.totalBytes, named);
        EXPECT_EQ(progress.doneBytes, named);
        EXPECT_EQ(progressText(progress.messages, progress.doneBytes, progress.totalBytes),
                  c.find ? "veyomr-export: 0 messages, 100%" : "veyomr-export: 300 messages, 100%");
        endProgress(progress);
    }

    // Without a line there is nothing to count the work for.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    ExportRun run;
    run.options.format = ExportFormat::json;
    run.options.destination = (board.path / "quiet.json").string();
    run.messageBaseDir = (board.path / "base").string() + "/";
    Progress quiet = startProgress(pipeEnds[1], 0);
    runExport(run, quiet);
    EXPECT_EQ(quiet.totalBytes, 0);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}
