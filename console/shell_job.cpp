#include "console/shell_job.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/crash_restore.h"
#include "console/signal_pipe.h"
#include "io/system_io.h"

namespace {

// Moves the terminal's foreground to a process group. The program may be in the background when
// it does (its shell left the terminal to a group of its own), where the move would stop it.
void giveTerminalTo(pid_t group) {
    sigset_t ttou, previous;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &previous);
    tcsetpgrp(STDIN_FILENO, group);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// A shell without job control (or any program as $SHELL) shares the program's process group, so
// Ctrl-Z stops it and the program with it; waiting on while it is stopped would wait for ever.
// The program stops too, as one job with it, and on resume hands the terminal back to whichever
// group had it and continues the shell. Where the stop is refused (an orphaned process group)
// the shell is continued at once.
void stopWithShell(pid_t shell) {
    pid_t foreground = tcgetpgrp(STDIN_FILENO);
    stopUntilContinued();
    if (foreground > 0) giveTerminalTo(foreground);
    kill(shell, SIGCONT);
}

// Waits for the shell to end, woken by the signals noted meanwhile.
void waitForShell(pid_t shell, int signalPipeRead, std::optional<int>& endStatus) {
    bool hungUp = false;
    for (;;) {
        int status = 0;
        pid_t got = waitpid(shell, &status, WNOHANG | WUNTRACED);
        if (got == shell && WIFSTOPPED(status)) {
            stopWithShell(shell);
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got != 0) return;
        pollfd watched{signalPipeRead, POLLIN, 0};
        poll(&watched, 1, -1);
        noteEnd(endStatus, takeNotedSignals(signalPipeRead).endStatus);
        if (endStatus && !hungUp) {
            // As the terminal does when it hangs up: a stopped shell must run to hear it.
            kill(shell, SIGHUP);
            kill(shell, SIGCONT);
            hungUp = true;
        }
    }
}

} // namespace

// A close-on-exec pipe tells a failed exec apart from a shell that ran.
ShellResult runShellJob(int signalPipeRead, std::optional<int>& endStatus) {
    const char* shellEnv = std::getenv("SHELL");
    std::string shell = shellEnv && *shellEnv ? shellEnv : "/bin/sh";
    int execPipe[2];
    if (pipe2(execPipe, O_CLOEXEC) != 0) return {false, std::strerror(errno)};

    struct sigaction oldInterrupt {
    }, oldQuit{}, ignoreAction{};
    ignoreAction.sa_handler = SIG_IGN;
    sigemptyset(&ignoreAction.sa_mask);
    // Ctrl-C and Ctrl-\ in the shell are the shell's; they must not end the program waiting.
    sigaction(SIGINT, &ignoreAction, &oldInterrupt);
    sigaction(SIGQUIT, &ignoreAction, &oldQuit);
    // A shell with job control takes the terminal for a group of its own and may not give it
    // back (killed, say), so the program takes it back itself.
    bool inForeground = tcgetpgrp(STDIN_FILENO) == getpgrp();

    pid_t child = fork();
    if (child == 0) {
        // The shell gets the signals as the user had them, the ignored ones included.
        uncatchProgramSignals();
        uncatchCrashSignals();
        close(execPipe[0]);
        execl(shell.c_str(), shell.c_str(), static_cast<char*>(nullptr));
        int execErrno = errno;
        [[maybe_unused]] ssize_t written = write(execPipe[1], &execErrno, sizeof execErrno);
        _exit(127);
    }
    ShellResult result;
    close(execPipe[1]);
    if (child < 0) {
        result = {false, std::strerror(errno)};
    } else {
        int execErrno = 0;
        std::int64_t got =
            readFully(execPipe[0], reinterpret_cast<char*>(&execErrno), sizeof execErrno);
        if (got == static_cast<std::int64_t>(sizeof execErrno))
            result = {false, shell + ": " + std::strerror(execErrno)};
        waitForShell(child, signalPipeRead, endStatus);
    }
    close(execPipe[0]);
    if (inForeground && tcgetpgrp(STDIN_FILENO) != getpgrp()) giveTerminalTo(getpgrp());
    sigaction(SIGINT, &oldInterrupt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    return result;
}
