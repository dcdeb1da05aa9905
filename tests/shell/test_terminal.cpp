// The console board of the real binary on a terminal and off one: colour escapes go only
// to a terminal, and not when NO_COLOR is set.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "transcript.h"

namespace {

// Runs a console session of one "quit" in a scratch folder. With terminal set, standard
// output is a pseudo-terminal (in raw mode, so line feeds arrive as written); otherwise a
// pipe. no_color null leaves NO_COLOR unset.
std::string console_board(bool terminal, const char* no_color) {
    char folder[] = "/tmp/quirn_terminal_XXXXXX";
    if (!mkdtemp(folder)) return "no folder";
    const std::string dir = folder;
    transcript::write_file(dir + "/input", "1\n\nquit\n");

    int reader = -1, writer = -1;
    if (terminal) {
        termios raw{};
        cfmakeraw(&raw);
        if (openpty(&reader, &writer, nullptr, &raw, nullptr) != 0) return "no terminal";
    } else {
        int fds[2];
        if (pipe(fds) != 0) return "no pipe";
        reader = fds[0];
        writer = fds[1];
    }
    pid_t child = fork();
    if (child == 0) {
        if (chdir(folder) != 0) _exit(126);
        std::FILE* input = std::freopen("input", "r", stdin);
        if (!input || dup2(writer, STDOUT_FILENO) < 0) _exit(126);
        close(reader);
        close(writer);
        if (no_color)
            setenv("NO_COLOR", no_color, 1);
        else
            unsetenv("NO_COLOR");
        execl(QUIRN_BINARY, QUIRN_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(writer);
    // A terminal reports an error instead of the end once the child has closed it.
    std::string out;
    char buffer[4096];
    for (;;) {
        pollfd ready{reader, POLLIN, 0};
        if (poll(&ready, 1, 60000) <= 0) break;
        ssize_t n = read(reader, buffer, sizeof buffer);
        if (n <= 0) break;
        out.append(buffer, std::size_t(n));
    }
    close(reader);
    int status = 0;
    waitpid(child, &status, 0);
    std::system(("rm -rf '" + dir + "'").c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        out += "\n(exit status " + std::to_string(status) + ")";
    return out;
}

const std::string GREY = "\x1b[37;40m", WHITE_MAN = "\x1b[30;107m", OWN = "\x1b[0m";

TEST(ConsoleBoard, TerminalShowsBothColoursSetExplicitly) {
    std::string out = console_board(true, nullptr);
    EXPECT_NE(out.find("\n" + GREY + "8 | R | N | B | Q | K | B | N | R |" + OWN + "\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\n" + GREY + "1 |" + WHITE_MAN + " R " + GREY + "|" + WHITE_MAN + " N " +
                       GREY + "|"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(GREY + "    a   b   c   d   e   f   g   h" + OWN + "\n"), std::string::npos)
        << out;
    EXPECT_EQ(out.find("(exit status"), std::string::npos) << out;
}

// Without colour Black's men are written in lower case; an empty NO_COLOR counts as unset.
TEST(ConsoleBoard, NoEscapesWithNoColorOrOffATerminal) {
    struct Case {
        bool terminal;
        const char* no_color;
    };
    for (const Case& c : {Case{true, "1"}, Case{false, nullptr}, Case{false, ""}}) {
        std::string out = console_board(c.terminal, c.no_color);
        EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
        EXPECT_NE(out.find("\n8 | r | n | b | q | k | b | n | r |\n"), std::string::npos) << out;
        EXPECT_NE(out.find("\n1 | R | N | B | Q | K | B | N | R |\n"), std::string::npos) << out;
        EXPECT_EQ(out.find("(exit status"), std::string::npos) << out;
    }
    EXPECT_NE(console_board(true, "").find(WHITE_MAN), std::string::npos);
}

}  // namespace
