// Runs the real quirn binary in a fresh scratch directory with a fixed standard input
// (and a configuration file where one is given), and collects what it leaves behind.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace transcript {

struct Run {
    std::string out;  // standard output
    std::string log;  // quirn.log with its date replaced by MM/DD/YY; empty without a log
    bool has_log = false;
    std::string err;     // quirn.err, if written
    std::string errors;  // standard error
    int status = -1;     // exit status, or -1 if the process did not exit normally
};

inline std::string read_file(const std::string& path, bool* found = nullptr) {
    std::ifstream in(path, std::ios::binary);
    if (found) *found = bool(in);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

inline void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A fresh scratch directory holding "input" and, where given, quirn.ini; empty if none
// could be made.
inline std::string scratch(const std::string& input, const char* ini) {
    char pattern[] = "/tmp/quirn_transcript_XXXXXX";
    if (!mkdtemp(pattern)) return "";
    std::string dir = pattern;
    write_file(dir + "/input", input);
    if (ini) write_file(dir + "/quirn.ini", ini);
    return dir;
}

// Collects what the engine left in dir, and removes dir.
inline void collect(const std::string& dir, Run* result) {
    result->out = read_file(dir + "/stdout");
    result->errors = read_file(dir + "/stderr");
    result->log = read_file(dir + "/quirn.log", &result->has_log);
    result->log = std::regex_replace(
        result->log, std::regex("\\*\\*\\*\\* quirn\\.log  \\d\\d/\\d\\d/\\d\\d \\*\\*\\*\\*"),
        "**** quirn.log  MM/DD/YY ****");
    result->err = read_file(dir + "/quirn.err");
    std::system(("rm -rf '" + dir + "'").c_str());
}

// shell_prefix is put before the command (for example a ulimit).
inline Run run(const std::string& input, const char* ini = nullptr,
               const std::string& shell_prefix = "") {
    Run result;
    std::string dir = scratch(input, ini);
    if (dir.empty()) return result;
    // The board is drawn without colour sequences so that transcripts stay readable.
    std::string command = "cd '" + dir + "' && " + shell_prefix + " NO_COLOR=1 timeout 60 '" +
                          QUIRN_BINARY + "' < input > stdout 2> stderr";
    int raw = std::system(command.c_str());
    if (raw != -1 && WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
    collect(dir, &result);
    return result;
}

// Runs a bash script in the scratch directory, for sessions that need more plumbing
// than a redirected file: the script starts the engine as "$QUIRN", writes its standard
// output and error to "stdout" and "stderr" and its exit status to the file "status".
inline Run run_script(const std::string& script, const std::string& input,
                      const char* ini = nullptr) {
    Run result;
    std::string dir = scratch(input, ini);
    if (dir.empty()) return result;
    write_file(dir + "/script", "export NO_COLOR=1 QUIRN='" QUIRN_BINARY "'\n" + script);
    std::system(("cd '" + dir + "' && bash script").c_str());
    std::string status = read_file(dir + "/status");
    if (!status.empty()) result.status = std::atoi(status.c_str());
    collect(dir, &result);
    return result;
}

}  // namespace transcript
