// The configuration file: keys, values, clamping, comments, pieces of long lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "search/threads.h"
#include "shell/console/messages.h"
#include "shell/settings/config.h"
#include "shell/settings/settings.h"
#include "support/support.h"

namespace {

// Every test starts from the defaults and leaves them behind.
struct Config : ::testing::Test {
    void SetUp() override { restore(); }
    void TearDown() override {
        if (log_stream) std::fclose(log_stream);
        log_stream = nullptr;
        restore();
    }
    static void restore() {
        hash = 16;
        qcd = 0;
        nad = 72;
        tsf = 0;
        threads = 1;
        set_language(1);
    }
};

TEST_F(Config, LinesSetClampedValues) {
    struct Case {
        const char* line;
        int* setting;
        int value;
    };
    const Case cases[] = {
        {"qcd 100\n", &qcd, 64},
        {"qcd 7\n", &qcd, 7},
        {"qcd -1\n", &qcd, 0},
        {"nad -3\n", &nad, 0},
        {"nad 6\n", &nad, 72},
        {"nad 65\n", &nad, 768},
        {"nad 99999999999999999999999999\n", &nad, 768},
        {"tsf 99\n", &tsf, 60},
        {"TSF 5\n", &tsf, 5},
        {"hash 0\n", &hash, 0},
        {"hash 64\n", &hash, 64},
        {"hash -5\n", &hash, 16},  // a negative size is ignored
        {"hash 123456789012345678901234567890\n", &hash, INT_MAX},
        {"hash\n", &hash, 0},      // a missing value reads as 0
        {"  hash 8\n", &hash, 8},  // blanks before a key are no comment
        {";hash 8\n", &hash, 16},
        {"  ;hash 8\n", &hash, 16},
        {"hash8\n", &hash, 16},
        {"threads 0\n", &threads, 1},
        {"threads -2\n", &threads, 1},
        {"Threads 2\n", &threads, hardware_threads() < 2 ? 1 : 2},
        {"threads 100000\n", &threads, hardware_threads()},
        {"fut1 3\n", &qcd, 0},
        {"easy 3\n", &qcd, 0},
    };
    for (const Case& c : cases) {
        restore();
        char text[128];
        std::strcpy(text, c.line);
        apply_config_line(text);
        EXPECT_EQ(*c.setting, c.value) << c.line;
    }
}

TEST_F(Config, LanguageNamedByThreeLetters) {
    struct Case {
        const char* line;
        int language;
    };
    const Case cases[] = {
        {"lang esp\n", 1}, {"lang ESPANOL\n", 1}, {"LANG Deutsch\n", 2},
        {"lang eng\n", 0}, {"lang es\n", 2},      {"lang\n", 2},
        {"lang log\n", 2}, {"lang xyz\n", 2},     {"lang  esperanto\n", 1},
    };
    for (const Case& c : cases) {
        set_language(3);  // German before each line
        char text[128];
        std::strcpy(text, c.line);
        apply_config_line(text);
        EXPECT_EQ(language, c.language) << c.line;
    }
}

// A scratch working directory for the file tests.
struct ConfigFile : Config {
    std::string old_dir;
    ScratchDir dir;
    void SetUp() override {
        Config::SetUp();
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old_dir = cwd;
        ASSERT_FALSE(dir.path.empty());
        ASSERT_EQ(chdir(dir.path.c_str()), 0);
    }
    void TearDown() override {
        Config::TearDown();
        ASSERT_EQ(chdir(old_dir.c_str()), 0);
    }
};

TEST_F(ConfigFile, MissingFileKeepsDefaults) {
    read_config();
    EXPECT_EQ(hash, 16);
    EXPECT_EQ(nad, 72);
    EXPECT_EQ(log_stream, nullptr);
}

TEST_F(ConfigFile, LaterLinesOverrideAndLongLinesArriveInPieces) {
    // The comment is 130 characters long: its last pieces are read as lines of their own,
    // so the key hidden at its end takes effect.
    std::string comment = ";" + std::string(126, 'x') + "qcd 9\n";
    write_file("quirn.ini", "hash 32\r\n\nqcd 3\n" + comment + "hash 8\ntsf 3\n\x01\xff\n" +
                                std::string(5000, 'z') + "\nnad 2");
    read_config();
    EXPECT_EQ(hash, 8);
    EXPECT_EQ(qcd, 9);
    EXPECT_EQ(tsf, 3);
    EXPECT_EQ(nad, 24);  // a last line without line feed counts
    EXPECT_EQ(log_stream, nullptr);
}

TEST_F(ConfigFile, LogIsCreatedOrAppendedWithItsHeader) {
    write_file("quirn.log", "old line\n");
    write_file("quirn.ini", "log 2\n");
    read_config();
    ASSERT_NE(log_stream, nullptr);
    std::fclose(log_stream);
    log_stream = nullptr;
    std::string appended = read_file("quirn.log");
    EXPECT_EQ(appended.rfind("old line\n**** quirn.log  ", 0), 0u) << appended;

    // A second log line replaces the first stream; value 1 starts the file anew.
    write_file("quirn.ini", "log 2\nLOG 1\nlog 3\n");
    read_config();
    ASSERT_NE(log_stream, nullptr);
    std::fclose(log_stream);
    log_stream = nullptr;
    std::string fresh = read_file("quirn.log");
    ASSERT_EQ(fresh.size(), std::strlen("**** quirn.log  MM/DD/YY ****\n")) << fresh;
    EXPECT_EQ(fresh.rfind("**** quirn.log  ", 0), 0u);
    const char* date = fresh.c_str() + 16;
    for (int i : {0, 1, 3, 4, 6, 7}) EXPECT_TRUE(date[i] >= '0' && date[i] <= '9') << fresh;
    EXPECT_EQ(date[2], '/');
    EXPECT_EQ(date[5], '/');
    EXPECT_EQ(fresh.substr(24), " ****\n");
}

}  // namespace
