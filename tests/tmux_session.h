#pragma once
// The reader in a real terminal: tmux at exactly 80 x 25 on a private server, the screen read back
// with capture-pane. Every check polls for the expected screen with a deadline; none sleeps for a
// fixed time and hopes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

inline const std::string readerBinary = VEYOMR_BINARY;
inline const std::string title = " Ondrel Offline Message Reader v2.0 ";
inline const std::string closingText = "Thank you for using VeyOfflineMessageReader!";
inline constexpr auto pollDeadline = std::chrono::seconds(10);
inline constexpr auto pollInterval = std::chrono::milliseconds(20);

inline std::string shellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

struct CommandResult {
    int status = -1;
    std::string output;
};

// In the sanitizer tree the reader these tests start is the sanitizer build. Its leak check at
// exit stops the whole process to scan it, and a hang-up arriving meanwhile (the tests end
// terminals under it, and a loaded machine makes the window wide) can leave it spinning for good.
// Leaks are checked where they are made, in the test binary's own run, so the reader is started
// without that check.
inline constexpr const char* readerSanitizerOptions = "ASAN_OPTIONS=detect_leaks=0";

inline void startReadersWithoutLeakCheck() {
    const char* options = std::getenv("ASAN_OPTIONS");
    std::string value = options ? options : "";
    if (value.find("detect_leaks=0") != std::string::npos) return;
    setenv("ASAN_OPTIONS", (value.empty() ? "" : value + ":").append("detect_leaks=0").c_str(), 1);
}

inline CommandResult runCommand(const std::string& command) {
    startReadersWithoutLeakCheck();
    CommandResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, got);
    int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

inline bool pollUntil(const std::function<bool()>& condition) {
    auto deadline = std::chrono::steady_clock::now() + pollDeadline;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(pollInterval);
    }
    return condition();
}

inline fs::path makeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "veyomr-e2e-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    return made ? fs::path(made) : fs::path();
}

// A reader directory with the smallest configuration that starts the program.
inline void writeConfig(const fs::path& dir) {
    std::ofstream(dir / "VEYOMR.CFG", std::ios::binary) << "\r\n\r\n\r\nN\r\n";
}

// One private tmux server with one pane, removed with its directory when the test ends.
class TmuxSession {
  public:
    TmuxSession() : dir_(makeTempDir()) {
        startReadersWithoutLeakCheck();
        static std::atomic<int> sessions{0};
        socket_ = "veyomr-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++sessions);
        writeConfig(dir_);
    }
    // tmux leaves its socket file behind when the server is killed.
    ~TmuxSession() {
        std::string socketPath = tmux("display-message -p '#{socket_path}' 2>/dev/null");
        runCommand(tmuxCommand("kill-server") + " 2>/dev/null");
        std::error_code ignored;
        while (!socketPath.empty() && socketPath.back() == '\n')
            socketPath.pop_back();
        if (!socketPath.empty()) fs::remove(socketPath, ignored);
        fs::remove_all(dir_, ignored);
    }
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    const fs::path& dir() const { return dir_; }

    // Starts `command` (run by sh) in the reader's directory in a detached pane, 80 x 25 unless
    // told otherwise.
    bool start(const std::string& command, int columns = 80, int rows = 25) {
        return runCommand(tmuxCommand("new-session -d -s veyomr -x " + std::to_string(columns) +
                                      " -y " + std::to_string(rows) + " -c " +
                                      shellQuote(dir_.string()) + " " + shellQuote(command)))
                   .status == 0;
    }

    // The reader under a wrapper that records its exit status and then keeps the pane open
    // without writing to it, so the screen the reader left behind can be read. The wrapper
    // shares the reader's process group, so it must outlive a Ctrl-C meant for the reader.
    bool startReader(const std::string& environment = "", int columns = 80, int rows = 25) {
        return start("trap : INT QUIT; env LANG=C.UTF-8 " + environment + " " +
                         shellQuote(readerBinary) + "; echo $? > exit-status; exec cat",
                     columns, rows);
    }

    std::string tmux(const std::string& arguments) const {
        return runCommand(tmuxCommand(arguments)).output;
    }
    void sendKeys(const std::string& keys) const { tmux("send-keys -t veyomr " + keys); }
    std::string format(const std::string& text) const {
        std::string value = tmux("display-message -p -t veyomr " + shellQuote(text));
        while (!value.empty() && value.back() == '\n')
            value.pop_back();
        return value;
    }

    std::vector<std::string> screen() const {
        std::vector<std::string> rows;
        std::istringstream lines(tmux("capture-pane -p -t veyomr"));
        for (std::string line; std::getline(lines, line);)
            rows.push_back(line);
        return rows;
    }
    // A row with the terminal's colour and attribute sequences, as tmux holds it.
    std::string colouredRow(int number) const {
        std::istringstream lines(tmux("capture-pane -p -e -t veyomr"));
        std::string line;
        for (int row = 1; std::getline(lines, line); ++row)
            if (row == number) return line;
        return "";
    }
    // Row counted from 1; empty when the pane has fewer rows.
    std::string row(int number) const {
        std::vector<std::string> rows = screen();
        return number >= 1 && number <= static_cast<int>(rows.size()) ? rows[number - 1] : "";
    }
    bool rowContains(int number, const std::string& text) const {
        return row(number).find(text) != std::string::npos;
    }
    bool screenContains(const std::string& text) const {
        for (const std::string& line : screen())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    std::optional<int> readerExitStatus() const {
        std::ifstream file(dir_ / "exit-status");
        int status;
        if (file >> status) return status;
        return std::nullopt;
    }

    // The reader is the wrapper shell's only child.
    pid_t readerPid() const {
        std::string shellPid = format("#{pane_pid}");
        for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
            std::ifstream stat(entry.path() / "stat");
            std::string line;
            if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
            std::istringstream fields(line.substr(line.rfind(')') + 1));
            std::string state, parent;
            if (fields >> state >> parent && parent == shellPid)
                return static_cast<pid_t>(std::stol(entry.path().filename().string()));
        }
        return 0;
    }

    // Bytes the terminal has received from the keyboard but the program has not read yet.
    int unreadInput() const {
        int fd = open(format("#{pane_tty}").c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) return -1;
        int count = -1;
        ioctl(fd, FIONREAD, &count);
        close(fd);
        return count;
    }

  private:
    std::string tmuxCommand(const std::string& arguments) const {
        return "env LANG=C.UTF-8 tmux -L " + socket_ + " -f /dev/null " + arguments;
    }

    fs::path dir_;
    std::string socket_;
};

inline std::string utf8Repeat(const std::string& glyph, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += glyph;
    return text;
}

inline const std::string darkShade = "\u2593";

inline bool showsStartScreen(const TmuxSession& session) {
    return session.rowContains(25, title) && session.row(3) == utf8Repeat(darkShade, 80);
}

inline std::string clockText(const TmuxSession& session) {
    std::string lastRow = session.row(25);
    return lastRow.size() >= 80 ? lastRow.substr(72, 8) : "";
}

} // namespace e2e
