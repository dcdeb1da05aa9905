// The text readers of the shell: numbers and keyword tables.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "shell/startup/io.h"

namespace {

// Blanks and tabs are skipped, one minus sign must touch its digits, and reading ends at the first
// other character, so "12abc" gives 12. Text without a number gives 0. The limit depends on the
// value, not on the digit count: 2147483648 stops at INT_MAX, while thirty digits that are mostly
// leading zeros still read as 12.
TEST(ParseInt, ReadsLenientlyAndSaturates) {
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {
        {"", 0},
        {"42", 42},
        {" \t 42 and more", 42},
        {"-7", -7},
        {"+5", 0},  // no plus sign
        {"--5", 0},
        {"- 5", 0},
        {"12abc", 12},
        {"abc", 0},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", INT_MAX},
        {"123456789012345678901234567890", INT_MAX},
        {"-123456789012345678901234567890", INT_MIN},
        {"000000000000000000000000000012", 12},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_int(c.text), c.value) << '"' << c.text << '"';
}

// The cases expect positions in this table, for example 2 for "sd", so inserting or reordering
// words shifts the expected numbers.
const char* const words[] = {"ping", "st", "sd", "abcdefghijk", ""};

TEST(FindKeyword, MatchesFirstWordAndLeavesArguments) {
    struct Case {
        const char* text;
        int index;
        const char* rest;
    };
    const Case cases[] = {
        {"ping 17", 0, "17"},
        {"  PiNg \t 17 18 ", 0, "17 18 "},
        {"ping", 0, ""},
        {"ping   ", 0, ""},
        {"sd 5", 2, "5"},
        {"st", 1, ""},
        {"pin 5", -1, "pin 5"},  // no prefix matching
        {"pingx 5", -1, "pingx 5"},
        {"  e2e4", -1, "e2e4"},  // leading white space goes even without a match
        {"", -1, ""},
        {" \t ", -1, ""},
        {"abcdefghijk 1", 3, "1"},  // eleven characters may still be a keyword
        {"abcdefghijkl 1", -1, "abcdefghijkl 1"},
    };
    for (const Case& c : cases) {
        char text[64];
        // find_keyword edits its argument in place, so it gets a writable copy; a case has room
        // for 63 characters and the terminator.
        std::strcpy(text, c.text);
        EXPECT_EQ(find_keyword(text, words), c.index) << '"' << c.text << '"';
        EXPECT_STREQ(text, c.rest) << '"' << c.text << '"';
    }
}

TEST(FindKeyword, LongAndBinaryTextIsSafe) {
    std::string text(100000, 'p');
    EXPECT_EQ(find_keyword(text.data(), words), -1);
    // The first word here is the three raw bytes, so the "ping" behind them must not be found.
    std::string binary = "\x01\x80\xff ping";
    EXPECT_EQ(find_keyword(binary.data(), words), -1);
    std::string high = "PING\xa4 1";
    EXPECT_EQ(find_keyword(high.data(), words), -1);
}

}  // namespace
