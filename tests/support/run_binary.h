// Runs the built quirn binary with arguments and standard input, in a working directory,
// and collects what it wrote and its exit status.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

struct RunResult {
    std::string out;
    std::string err;
    int status;
};

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// `args` is passed to the shell as written; quote FENs with single quotes.
inline RunResult run_quirn_binary(const std::string& args, const std::string& input = "",
                                  const std::string& dir = "") {
    char folder[] = "/tmp/quirn-run-XXXXXX";
    std::string work = dir.empty() ? std::string(mkdtemp(folder)) : dir;
    {
        std::ofstream in(work + "/stdin.txt", std::ios::binary);
        in << input;
    }
    std::string command = "cd '" + work + "' && '" QUIRN_BINARY "' " + args +
                          " < stdin.txt > stdout.txt 2> stderr.txt";
    int raw = std::system(command.c_str());
    RunResult result{read_file(work + "/stdout.txt"), read_file(work + "/stderr.txt"),
                     WIFEXITED(raw) ? WEXITSTATUS(raw) : -1};
    if (dir.empty()) std::system(("rm -rf '" + work + "'").c_str());
    return result;
}
