// The engine as a running process that a test talks to while it thinks, as a front end
// does: lines go to its standard input when the test sends them, and its output is read
// line by line against a deadline on the test's clock.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "support/runner.h"

// The sanitizer builds search many times slower and look at their input less often: a
// live dialogue gives their answers this many times the time. The bounds are the
// engine's own in the release build.
#if defined(QUIRN_SANITIZE) || defined(QUIRN_TSAN)
constexpr int SLOW = 5;
#else
constexpr int SLOW = 1;
#endif

// Files for the engine's scratch directory: name and contents.
using EngineFiles = std::vector<std::pair<std::string, std::string>>;

class EngineProcess {
   public:
    using Clock = std::chrono::steady_clock;

    // Starts the engine in a scratch directory holding the given files.
    explicit EngineProcess(const EngineFiles& files = {}) {
        for (const auto& [name, text] : files) write_file(dir_ / name, text);
        int to_engine[2], from_engine[2];
        if (pipe(to_engine) != 0 || pipe(from_engine) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(to_engine[0], STDIN_FILENO);
            dup2(from_engine[1], STDOUT_FILENO);
            close(to_engine[1]);
            close(from_engine[0]);
            if (chdir(dir_.path.c_str()) != 0) _exit(126);
            execl(QUIRN_BINARY, QUIRN_BINARY, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(to_engine[0]);
        close(from_engine[1]);
        input_ = to_engine[1];
        output_ = from_engine[0];
        signal(SIGPIPE, SIG_IGN);  // a write after the engine ended fails instead
    }

    ~EngineProcess() {
        if (input_ >= 0) close(input_);
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) close(output_);
    }

    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    bool started() const { return pid_ > 0 && input_ >= 0; }

    // Writes one line; returns the time it was written.
    Clock::time_point send(const std::string& line) {
        const std::string text = line + "\n";
        [[maybe_unused]] ssize_t written = write(input_, text.data(), text.size());
        return Clock::now();
    }

    // The next output line that begins with prefix, and the time it arrived; the lines
    // before it are skipped (and kept in `seen`). An empty line when none comes within
    // timeout_ms or the output ends.
    std::pair<std::string, Clock::time_point> wait_for(const std::string& prefix, int timeout_ms) {
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            std::size_t end;
            while ((end = pending_.find('\n')) != std::string::npos) {
                std::string line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                seen.push_back(line);
                if (line.compare(0, prefix.size(), prefix) == 0) return {line, Clock::now()};
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return {"", Clock::now()};
            pollfd ready{output_, POLLIN, 0};
            if (poll(&ready, 1, int(left.count())) <= 0) continue;
            char buffer[4096];
            const ssize_t n = read(output_, buffer, sizeof buffer);
            if (n <= 0) return {"", Clock::now()};
            pending_.append(buffer, std::size_t(n));
        }
    }

    // The exit status once the engine has ended, waiting at most timeout_ms; -1 if it
    // is still running then (it is killed) or did not exit normally.
    int wait_exit(int timeout_ms) {
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
        int status = 0;
        while (Clock::now() < deadline) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(1000);
        }
        return -1;
    }

    // A file the engine wrote into its directory.
    std::string file(const std::string& name) const { return read_file(dir_ / name); }

    std::vector<std::string> seen;  // every output line read so far

   private:
    ScratchDir dir_;
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    bool exited_ = false;
    std::string pending_;
};

// Milliseconds between two times of the test's clock.
inline long long ms_between(EngineProcess::Clock::time_point from,
                            EngineProcess::Clock::time_point to) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}
