#pragma once
// tebrun-server as a child process, for the tests that kill it or run several.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace servertest {

// tebrun-server as a child process on an ephemeral port.
class ChildServer {
public:
    explicit ChildServer(const std::string& db, std::vector<std::string> more = {}) {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> args{TEBRUN_SERVER_BINARY, "--listen", "127.0.0.1:0", "--db", db,
                                      "--password-cost",    "min"};
        args.insert(args.end(), more.begin(), more.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, TEBRUN_SERVER_BINARY, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        // "tebrun-server listening on 127.0.0.1:PORT"
        std::string line;
        char ch;
        while (pid_ > 0 && read(out[0], &ch, 1) == 1 && ch != '\n') line.push_back(ch);
        close(out[0]);
        auto colon = line.rfind(':');
        if (colon != std::string::npos) port_ = static_cast<std::uint16_t>(std::atoi(line.c_str() + colon + 1));
    }
    ~ChildServer() { kill9(); }
    void kill9() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    std::uint16_t port() const { return port_; }
    void signal(int sig) const {
        if (pid_ > 0) ::kill(pid_, sig);
    }
    // Whether the process is still running (not exited, not killed).
    bool running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
};

}  // namespace servertest
