// veyomr-export as users start it: its arguments, the one line and status of each failure, the
// signals that end it, and the progress line that only a terminal gets.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "board_dir.h"
#include "export/progress.h"
#include "special_files.h"
#include "tools/base_builder.h"

namespace {

namespace fs = std::filesystem;

const std::string exportBinary = VEYOMR_EXPORT_BINARY;

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

// The export run by sh in `dir` with `arguments` (shell words), its output in files.
RunResult runExport(const fs::path& dir, const std::string& arguments) {
    fs::path out = dir / ".stdout";
    fs::path err = dir / ".stderr";
    std::string command = "cd " + quoted(dir.string()) + " && " + quoted(exportBinary) + " " +
                          arguments + " >" + quoted(out.string()) + " 2>" + quoted(err.string());
    int status = std::system(command.c_str());
    RunResult result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFileBytes(out),
                     readFileBytes(err)};
    fs::remove(out);
    fs::remove(err);
    return result;
}

BaseSpec smallBase() {
    BaseSpec base;
    ConferenceSpec conference{"Chat"};
    conference.messages = {MessageSpec{1, "Ann", "Bob", "Hello"},
                           MessageSpec{2, "Bob", "Ann", "Re: Caf\x82 talk"}};
    conference.messages[0].text = "first\r";
    conference.messages[1].text = "second\r";
    base.conferences = {conference, ConferenceSpec{"Quiet"}};
    base.configLines = {"", "base/", "", "N"};
    return base;
}

// A board whose export takes long enough to be caught in the middle.
BaseSpec largeBase() {
    BaseSpec base;
    ConferenceSpec conference{"Large"};
    for (int number = 1; number <= 40000; ++number)
        conference.messages.push_back(MessageSpec{number, "Writer", "All", "Subject",
                                                  "12-22-26 14:30", 0, 0,
                                                  std::string(200, 'x') + "\r"});
    base.conferences = {conference};
    base.configLines = {"", "base/", "", "N"};
    return base;
}

// The board in dir/base, with VEYOMR.CFG in dir naming it.
void writeBoard(const BoardDir& dir, const BaseSpec& base) {
    writeBase(base, dir.path / "base");
    fs::rename(dir.path / "base/VEYOMR.CFG", dir.path / "VEYOMR.CFG");
}

std::string usageLine() {
    return "usage: veyomr-export FORMAT DESTINATION [--conference N]... [--find TEXT] [--base DIR]";
}

TEST(ExportCommand, HelpGoesToStandardOutputAndAWrongArgumentToStandardError) {
    BoardDir dir("arguments");
    writeBoard(dir, smallBase());
    RunResult help = runExport(dir.path, "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.substr(0, usageLine().size()), usageLine());
    EXPECT_EQ(help.err, "");

    const char* wrong[] = {
        "",
        "mbox",
        "csv out",
        "mbox out extra",
        "html -",   // a site needs a directory
        "sqlite -", // and a database a file it can write all over
        "maildir -",
        "mbox out --update", // a file written whole has nothing to update
        "json out.json --update",
        "json out.json --conference 0",
        "json out.json --conference 1x",
        "json out.json --conference",
        "json out.json --find ''",
        "json out.json --find modem --find other",
        "json out.json --find '\xE2\x82\xAC'",      // the euro sign: not in the code page
        "json out.json --find '\xC3('",             // not UTF-8
        "json out.json --find \"$(printf '\\t')\"", // a control code has no glyph of its own
        "json out.json --base",
        "mbox out --time-zone",
        "mbox out --time-zone ''",
        "mbox out --time-zone UTC --time-zone=UTC",
        "json out.json --colour",
        "json out.json -x",
    };
    for (const char* arguments : wrong) {
        RunResult result = runExport(dir.path, arguments);
        EXPECT_EQ(result.status, 2) << arguments;
        EXPECT_EQ(result.err.substr(0, usageLine().size()), usageLine()) << arguments;
        EXPECT_EQ(result.out, "") << arguments;
    }
    EXPECT_FALSE(fs::exists(dir.path / "out.json"));
}

TEST(ExportCommand, ReadsTheBaseOfTheConfigurationOrTheOneGiven) {
    BoardDir dir("base-choice");
    writeBoard(dir, smallBase());
    RunResult configured = runExport(dir.path, "json -");
    EXPECT_EQ(configured.status, 0) << configured.err;
    EXPECT_EQ(configured.err, "veyomr-export: 2 messages of 2 conferences\n");
    EXPECT_NE(configured.out.find("\"text\":\"second\\n\""), std::string::npos);

    // Every conference on standard output, one after another, each message saying its own.
    BaseSpec two = smallBase();
    two.conferences[1].messages = {MessageSpec{9, "Cy", "All", "Later"}};
    writeBoard(dir, two);
    RunResult mail = runExport(dir.path, "mbox -");
    EXPECT_EQ(mail.status, 0) << mail.err;
    std::size_t first = mail.out.find("X-Conference: 1 Chat\n");
    std::size_t second = mail.out.find("X-Conference: 1 Chat\n", first + 1);
    std::size_t third = mail.out.find("X-Conference: 2 Quiet\n");
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(second, std::string::npos);
    EXPECT_LT(second, third);
    EXPECT_EQ(mail.out.substr(0, 5), "From ");
    EXPECT_EQ(mail.out.find('\r'), std::string::npos); // LF line ends only
    writeBoard(dir, smallBase());

    fs::create_directories(dir.path / "elsewhere");
    RunResult given = runExport(dir.path / "elsewhere",
                                "json out.json --base ../base --conference=1 --find='CAF\xC3\x89'");
    EXPECT_EQ(given.status, 0) << given.err; // the upper-case E acute finds the lower-case one
    EXPECT_EQ(given.err, "veyomr-export: 1 message of 1 conference\n");
    EXPECT_NE(
        readFileBytes(dir.path / "elsewhere/out.json").find("\"subject\":\"Re: Caf\u00e9 talk\""),
        std::string::npos);
    EXPECT_EQ(given.out, "");
}

// A VEYOMR.CFG whose base is not there reads as a board of no conferences, as the reader reads
// it; the summary says which MCONF.DAT was not found, a name from the file shown escaped.
TEST(ExportCommand, AnEmptyExportSaysWhichConferenceFileWasNotFound) {
    BoardDir dir("configured-base-missing");
    struct Case {
        std::string line2;
        std::string summary;
    };
    const Case cases[] = {
        {"missing/", "veyomr-export: 0 messages of 0 conferences; missing/MCONF.DAT not found\n"},
        {"mis\x1bsing/",
         "veyomr-export: 0 messages of 0 conferences; mis\\x1bsing/MCONF.DAT not found\n"},
        {"", "veyomr-export: 0 messages of 0 conferences; MCONF.DAT not found\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line2);
        std::ofstream(dir.path / "VEYOMR.CFG") << "\r\n" << c.line2 << "\r\n\r\nN\r\n";
        RunResult result = runExport(dir.path, "json -");
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, c.summary);
        EXPECT_EQ(result.out, "");
    }
    writeBoard(dir, smallBase());
    EXPECT_EQ(runExport(dir.path, "json -").err, "veyomr-export: 2 messages of 2 conferences\n");
}

// Before, every mail date said -0000, so a client in New York filed a message of 01-01-00 00:00
// under 1999. Given the board's zone, the dates carry its offset on their day; the JSON's and the
// database's dates are the board's clock as it read, with no offset, and stay as they were.
TEST(ExportCommand, TheTimeZoneGivesTheMailDatesTheirOffset) {
    BoardDir dir("time-zone");
    BaseSpec base = smallBase();
    base.conferences[0].messages[0].date = "01-01-00 00:00";
    base.conferences[0].messages[1].date = "07-04-26 12:00";
    writeBoard(dir, base);
    RunResult zoned = runExport(dir.path, "mbox - --time-zone America/New_York");
    ASSERT_EQ(zoned.status, 0) << zoned.err;
    EXPECT_NE(zoned.out.find("\nDate: Sat, 1 Jan 2000 00:00:00 -0500\n"), std::string::npos)
        << zoned.out;
    EXPECT_NE(zoned.out.find("\nDate: Sat, 4 Jul 2026 12:00:00 -0400\n"), std::string::npos);
    RunResult unzoned = runExport(dir.path, "mbox -");
    EXPECT_NE(unzoned.out.find("\nDate: Sat, 1 Jan 2000 00:00:00 -0000\n"), std::string::npos);
    EXPECT_EQ(runExport(dir.path, "json - --time-zone=Asia/Kolkata").out,
              runExport(dir.path, "json -").out);

    // A zone the system does not know is a wrong argument: one line naming it, before anything
    // is read or written.
    std::ofstream(dir.path / "VEYOMR.CFG") << "";
    for (const char* zone : {"Mars/Olympus_Mons", "../../etc/passwd"}) {
        RunResult unknown = runExport(dir.path, std::string("mbox out --time-zone ") + zone);
        EXPECT_EQ(unknown.status, 2) << zone;
        EXPECT_EQ(unknown.err, std::string("veyomr-export: ") + zone +
                                   ": no such time zone in the system's zone data "
                                   "(/usr/share/zoneinfo)\n");
        EXPECT_EQ(unknown.out, "");
    }
    EXPECT_FALSE(fs::exists(dir.path / "out"));
}

TEST(ExportCommand, EachFailureIsOneLineAndStatusOne) {
    BoardDir dir("failures");
    writeBoard(dir, smallBase());
    fs::create_directories(dir.path / "no-config");
    fs::create_directories(dir.path / "broken/base/M0001.HDR");
    std::ofstream(dir.path / "broken/VEYOMR.CFG") << "\r\nbase/\r\n\r\nN\r\n";
    std::ofstream(dir.path / "broken/base/MCONF.DAT") << std::string(1024, '\0');
    std::ofstream(dir.path / "a-file") << "";
    fs::create_directories(dir.path / "a-directory");
    ASSERT_EQ(::mkfifo((dir.path / "unread-fifo").c_str(), 0600), 0);
    fs::create_directories(dir.path / "linked-site");
    fs::create_symlink("../base", dir.path / "linked-site/conference-1");
    struct Case {
        fs::path where;
        std::string arguments;
        std::string line;
    };
    const Case cases[] = {
        {dir.path / "no-config", "json -", "veyomr-export: VEYOMR.CFG: No such file or directory"},
        {dir.path / "broken", "mbox out", "veyomr-export: base/M0001.HDR: Is a directory"},
        {dir.path, "json - --conference 3",
         "veyomr-export: base/MCONF.DAT: no conference 3 (it holds 2)"},
        {dir.path, "json base/out.json",
         "veyomr-export: base/out.json: inside the message-base directory " +
             fs::canonical(dir.path / "base").string()},
        {dir.path, "json a-file/out.json", "veyomr-export: a-file/out.json: Not a directory"},
        // Before, a --base that named nothing exported an empty board and ended with status 0.
        {dir.path, "json out.json --base nowhere",
         "veyomr-export: nowhere: No such file or directory"},
        {dir.path, "json out.json --base a-file", "veyomr-export: a-file: Not a directory"},
        {dir.path, "mbox a-file", "veyomr-export: a-file: Not a directory"},
        {dir.path, "json a-directory", "veyomr-export: a-directory: Is a directory"},
        {dir.path, "sqlite a-directory", "veyomr-export: a-directory: Is a directory"},
        // Refused at once, not waited on.
        {dir.path, "json unread-fifo", "veyomr-export: unread-fifo: No such device or address"},
        {dir.path, "sqlite unread-fifo",
         "veyomr-export: unread-fifo: not a regular file, so it cannot hold a database"},
        {dir.path, "sqlite base/out.db",
         "veyomr-export: base/out.db: inside the message-base directory " +
             fs::canonical(dir.path / "base").string()},
        {dir.path, "html linked-site",
         "veyomr-export: linked-site/conference-1: a symbolic link, not followed"},
        {dir.path, "maildir unread-fifo", "veyomr-export: unread-fifo: Not a directory"},
        {dir.path, "maildir base/md",
         "veyomr-export: base/md: inside the message-base directory " +
             fs::canonical(dir.path / "base").string()},
        {dir.path, "json -", "veyomr-export: standard output: No space left on device"},
    };
    for (const Case& c : cases) {
        bool toFull = c.line.find("standard output") != std::string::npos;
        fs::path err = c.where / ".err";
        std::string command = "cd " + quoted(c.where.string()) + " && " + quoted(exportBinary) +
                              " " + c.arguments + (toFull ? " >/dev/full" : " >/dev/null") + " 2>" +
                              quoted(err.string());
        int status = std::system(command.c_str());
        std::string line = readFileBytes(err);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << c.arguments;
        EXPECT_EQ(line.substr(0, c.line.size()), c.line) << c.arguments;
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
        fs::remove(err);
    }
    // Nothing was left behind by the failures: no temporary, no file in the base.
    EXPECT_EQ(dir.names(),
              (std::set<std::string>{"VEYOMR.CFG", "a-directory", "a-file", "base", "broken",
                                     "linked-site", "no-config", "unread-fifo"}));
    EXPECT_FALSE(fs::exists(dir.path / "base/message-1.html"));
    EXPECT_TRUE(fs::is_empty(dir.path / "a-directory"));
    EXPECT_EQ(kindOf(dir.path / "unread-fifo"), S_IFIFO);
    EXPECT_FALSE(fs::exists(dir.path / "broken/out/M0001.mbox"));
}

// Before, the export replaced whatever stood at its destination by a plain file: a device node
// (/dev/null, for every program on the machine), a FIFO whose reader then got nothing while the
// export said all went well, a link to standard output (`json /dev/stdout > f` left f empty).
// They are written into as they are; the link stays, and so does each node.
TEST(ExportCommand, ADestinationThatIsNotAFileIsWrittenIntoAsItIs) {
    BoardDir dir("special-destinations");
    writeBoard(dir, smallBase());
    RunResult plain = runExport(dir.path, "json -");
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_NE(plain.out, "");

    ASSERT_EQ(::mkfifo((dir.path / "fifo").c_str(), 0600), 0);
    fs::create_symlink("fifo", dir.path / "link-to-fifo");
    for (const char* name : {"fifo", "link-to-fifo"}) {
        SCOPED_TRACE(name);
        FifoReader reader(dir.path / "fifo");
        RunResult result = runExport(dir.path, std::string("json ") + name);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(reader.drain(), plain.out);
        EXPECT_EQ(kindOf(dir.path / name), std::string(name) == "fifo" ? S_IFIFO : S_IFLNK);
    }

    // Standard output is a file here: the link leads on to it, as /dev/stdout does.
    fs::create_symlink("/proc/self/fd/1", dir.path / "link-to-stdout");
    RunResult throughLink = runExport(dir.path, "json link-to-stdout");
    EXPECT_EQ(throughLink.status, 0) << throughLink.err;
    EXPECT_EQ(throughLink.out, plain.out);
    EXPECT_EQ(kindOf(dir.path / "link-to-stdout"), S_IFLNK);

    std::set<std::string> names = {"VEYOMR.CFG", "base", "fifo", "link-to-fifo", "link-to-stdout"};
    if (makeNullDevice(dir.path / "null")) { // only root makes device nodes
        RunResult device = runExport(dir.path, "json null");
        EXPECT_EQ(device.status, 0) << device.err;
        EXPECT_EQ(kindOf(dir.path / "null"), S_IFCHR);
        names.insert("null");
    }
    EXPECT_EQ(dir.names(), names); // no temporary left, nothing made beside them
}

// Writes that the system refuses end the export with the reason, never with a signal: a pipe
// whose reader has gone, a file over the size limit.
TEST(ExportCommand, AClosedPipeAndTheFileSizeLimitAreReasonsNotDeaths) {
    BoardDir dir("pipe");
    writeBoard(dir, largeBase());
    std::string pipeCommand = "cd " + quoted(dir.path.string()) + " && { " + quoted(exportBinary) +
                              " json - 2>err; echo $? >status; } | head -c 1 >/dev/null";
    [[maybe_unused]] int piped = std::system(pipeCommand.c_str());
    EXPECT_EQ(dir.read("status"), "1\n");
    EXPECT_EQ(dir.read("err"), "veyomr-export: standard output: Broken pipe\n");

    std::string limitCommand = "cd " + quoted(dir.path.string()) + " && ulimit -f 64 && " +
                               quoted(exportBinary) + " json out.json 2>err; echo $? >status";
    [[maybe_unused]] int limited = std::system(limitCommand.c_str());
    EXPECT_EQ(dir.read("status"), "1\n");
    EXPECT_EQ(dir.read("err"), "veyomr-export: out.json: File too large\n");
    EXPECT_EQ(dir.names(), (std::set<std::string>{"VEYOMR.CFG", "base", "err", "status"}));
}

pid_t startExport(const fs::path& dir, const std::string& format, const std::string& destination,
                  const std::vector<std::string>& more = {}) {
    std::vector<std::string> arguments = {exportBinary, format, destination};
    arguments.insert(arguments.end(), more.begin(), more.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.c_str()) != 0) _exit(125);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execv(exportBinary.c_str(), argv.data());
        _exit(126);
    }
    return child;
}

bool holdsTemporary(const fs::path& dir) {
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(dir, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
        if (it->path().filename().string().find(".tmp") != std::string::npos) return true;
    return false;
}

// Caught with a temporary being written: the export is stopped while one is there, then sent
// the signal. It ends with the signal's status and takes its temporaries with it, and no file
// under a final name is half written.
// Before, a hang-up or a quit killed the export where it stood and left its temporary behind.
TEST(ExportCommand, EndingSignalsRemoveTheTemporariesAndEndWithTheirStatus) {
    BoardDir dir("interrupted");
    writeBoard(dir, largeBase());
    struct Case {
        int signal;
        int status;
        std::string format;
        std::string destination;
        // Written over an earlier export of itself in another language, so that its files are
        // replaced, by temporaries of their own (a file made where none was has no name until
        // complete, and nothing to leave behind); with --update the earlier pages, set aside to
        // be removed, go as the temporaries do.
        bool overEarlier = false;
        bool update = false;
    };
    const Case cases[] = {{SIGINT, 130, "json", "out.json"},
                          {SIGTERM, 143, "json", "out.json"},
                          {SIGHUP, 129, "json", "out.json"},
                          {SIGQUIT, 131, "json", "out.json"},
                          {SIGINT, 130, "html", "site", true},
                          {SIGHUP, 129, "html", "site", true},
                          {SIGTERM, 143, "html", "site", true, true},
                          {SIGINT, 130, "sqlite", "out.db"},
                          {SIGTERM, 143, "sqlite", "out.db"},
                          {SIGINT, 130, "maildir", "md"},
                          {SIGQUIT, 131, "maildir", "md"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format + " " + std::to_string(c.signal));
        fs::remove_all(dir.path / c.destination);
        if (c.overEarlier) {
            pid_t earlier = startExport(dir.path, c.format, c.destination, {"--lang", "fr"});
            int status = 0;
            waitpid(earlier, &status, 0);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        pid_t child = startExport(dir.path, c.format, c.destination,
                                  c.update ? std::vector<std::string>{"--update"}
                                           : std::vector<std::string>{});
        bool caught = false;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!caught && std::chrono::steady_clock::now() < deadline) {
            bool oneFile = c.format == "json" || c.format == "sqlite";
            fs::path where = oneFile ? dir.path : dir.path / c.destination;
            if (!fs::exists(where) || !holdsTemporary(where)) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            kill(child, SIGSTOP);
            waitpid(child, nullptr, WUNTRACED);
            caught = holdsTemporary(where);
            if (!caught) kill(child, SIGCONT);
        }
        ASSERT_TRUE(caught) << "the export finished before a temporary was seen";
        kill(child, c.signal);
        kill(child, SIGCONT);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        EXPECT_FALSE(holdsTemporary(dir.path));
        // A file per message: the messages finished before stay.
        if (c.format != "html" && c.format != "maildir") {
            EXPECT_FALSE(fs::exists(dir.path / c.destination));
        }
        if (!c.overEarlier) {
            EXPECT_FALSE(fs::exists(dir.path / c.destination / "index.html"));
        }
    }
}

// The progress line is drawn on a terminal, in place, at most ten times a second, and taken
// away at the end; anything else gets none.
TEST(ExportProgress, OnlyATerminalGetsTheLineAtMostTenTimesASecond) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);

    auto start = std::chrono::steady_clock::now();
    Progress progress = startProgress(terminal, 4000);
    for (int i = 0; i < 2000; ++i)
        noteProgress(progress, 1, 1);
    auto elapsed = std::chrono::steady_clock::now() - start;
    endProgress(progress);

    std::string shown;
    char buffer[4096];
    fcntl(master, F_SETFL, O_NONBLOCK);
    for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;)
        shown.append(buffer, static_cast<std::size_t>(got));
    std::size_t draws = 0;
    for (std::size_t at = shown.find("veyomr-export:"); at != std::string::npos;
         at = shown.find("veyomr-export:", at + 1))
        ++draws;
    std::string first = "\r\x1b[Kveyomr-export: 1 messages, 0%";
    EXPECT_EQ(shown.substr(0, first.size()), first);
    EXPECT_GE(draws, 1u);
    EXPECT_LE(draws, 1 + static_cast<std::size_t>(elapsed / std::chrono::milliseconds(100)));
    EXPECT_EQ(shown.substr(shown.size() - 4), "\r\x1b[K");
    close(terminal);
    close(master);

    EXPECT_EQ(progressText(2000, 2000, 4000), "veyomr-export: 2000 messages, 50%");
    EXPECT_EQ(progressText(5, 9000, 4000), "veyomr-export: 5 messages, 100%");

    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    Progress quiet = startProgress(pipeEnds[1], 10);
    noteProgress(quiet, 1, 5);
    endProgress(quiet);
    close(pipeEnds[1]);
    EXPECT_EQ(read(pipeEnds[0], buffer, sizeof buffer), 0);
    close(pipeEnds[0]);
}

} // namespace
