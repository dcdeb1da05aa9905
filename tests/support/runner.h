// Runs a built program of the project (the engine unless told otherwise) in a fresh
// scratch directory with a fixed standard input and the files it should find there, and
// collects what it wrote and what it left in the directory.
#pragma once

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A directory under /tmp that lives as long as the object.
struct ScratchDir {
    std::string path;
    ScratchDir() {
        char pattern[] = "/tmp/quirn-test-XXXXXX";
        if (mkdtemp(pattern)) path = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

// The path of another program of the build, beside the engine.
inline std::string built_program(const std::string& name) {
    const std::string engine = QUIRN_BINARY;
    return engine.substr(0, engine.find_last_of('/') + 1) + name;
}

struct Launch {
    std::string args{};   // command-line words, read by the shell: quote a FEN with '...'
    std::string input{};  // standard input
    // Files written into the directory before the start, such as "quirn.ini".
    std::vector<std::pair<std::string, std::string>> files{};
    std::string prefix{};  // shell words before the program, such as "ulimit -v 8000 &&"
    std::string program = QUIRN_BINARY;
    int timeout_seconds = 60;  // then the program is stopped (status 124)
    // When above 0, standard input stays open this long after the input has been read,
    // as a front end keeps its pipe open.
    int input_open_seconds = 0;
    // NO_COLOR as the program sees it; null leaves it unset. Set, the board is drawn
    // without colour sequences, so that the output stays readable.
    const char* no_color = "1";
    // Standard output on a pseudo-terminal (in raw mode, so that line feeds arrive as
    // written) instead of a file.
    bool terminal = false;
};

struct RunResult {
    std::string out;  // standard output
    std::string err;  // standard error
    int status = -1;  // exit status; -1 if the process did not exit normally
    // Every file the directory holds afterwards, by name.
    std::map<std::string, std::string> files;
    // quirn.log with its date replaced by MM/DD/YY; empty without a log.
    std::string log;
    bool has_log = false;
    std::string err_file;  // quirn.err, if written

    std::string file(const std::string& name) const {
        auto found = files.find(name);
        return found == files.end() ? std::string() : found->second;
    }
};

// Runs a shell command with its standard output on a pseudo-terminal and collects what
// arrives there; the wait status, or -1.
inline int run_on_terminal(const std::string& command, std::string& out) {
    termios raw{};
    cfmakeraw(&raw);
    int reader = -1, writer = -1;
    if (openpty(&reader, &writer, nullptr, &raw, nullptr) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        if (dup2(writer, STDOUT_FILENO) < 0) _exit(126);
        close(reader);
        close(writer);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(writer);
    // A terminal reports an error instead of the end once the child has closed it.
    char buffer[4096];
    for (;;) {
        pollfd ready{reader, POLLIN, 0};
        if (poll(&ready, 1, 60000) <= 0) break;
        const ssize_t n = read(reader, buffer, sizeof buffer);
        if (n <= 0) break;
        out.append(buffer, std::size_t(n));
    }
    close(reader);
    int status = -1;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return status;
}

inline RunResult run_binary(const Launch& launch) {
    RunResult result;
    ScratchDir dir;
    if (dir.path.empty()) return result;
    // The standard streams live in files whose names start with a dot, apart from the
    // files the program writes.
    write_file(dir / ".stdin", launch.input);
    for (const auto& [name, text] : launch.files) write_file(dir / name, text);
    const bool held = launch.input_open_seconds > 0;
    const std::string feed =
        held ? "(cat .stdin; sleep " + std::to_string(launch.input_open_seconds) + ") | " : "";
    const std::string colour = launch.no_color ? std::string(" NO_COLOR='") + launch.no_color + "'"
                                               : std::string(" env -u NO_COLOR");
    const std::string command = "cd '" + dir.path + "' && " + feed + "{ " + launch.prefix + colour +
                                " timeout " + std::to_string(launch.timeout_seconds) + " '" +
                                launch.program + "' " + launch.args + (held ? "" : " < .stdin") +
                                (launch.terminal ? "" : " > .stdout") + " 2> .stderr; }";
    const int raw =
        launch.terminal ? run_on_terminal(command, result.out) : std::system(command.c_str());
    if (raw != -1 && WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
    if (!launch.terminal) result.out = read_file(dir / ".stdout");
    result.err = read_file(dir / ".stderr");
    for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name[0] != '.') result.files[name] = read_file(entry.path());
    }
    result.has_log = result.files.count("quirn.log") != 0;
    result.log = std::regex_replace(
        result.file("quirn.log"),
        std::regex("\\*\\*\\*\\* quirn\\.log  \\d\\d/\\d\\d/\\d\\d \\*\\*\\*\\*"),
        "**** quirn.log  MM/DD/YY ****");
    result.err_file = result.file("quirn.err");
    return result;
}
