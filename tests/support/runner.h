// Runs a built program of the project (the engine unless told otherwise) in a fresh
// scratch directory with a fixed standard input and the files it should find there, and
// collects what it wrote and what it left in the directory.
#pragma once

#include <sys/wait.h>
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
    // The board is drawn without colour sequences so that the output stays readable.
    const std::string command = "cd '" + dir.path + "' && " + feed + "{ " + launch.prefix +
                                " NO_COLOR=1 timeout " + std::to_string(launch.timeout_seconds) +
                                " '" + launch.program + "' " + launch.args +
                                (held ? "" : " < .stdin") + " > .stdout 2> .stderr; }";
    const int raw = std::system(command.c_str());
    if (raw != -1 && WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
    result.out = read_file(dir / ".stdout");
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
