// The line reader and the input monitor, its background reader thread: every byte in
// order, urgent lines taken in their turn, a prompt stop.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "shell/frontend/input_monitor.h"
#include "shell/startup/io.h"

namespace {

// A pipe whose read end feeds the input monitor.
struct PipeInput {
    int fds[2];
    explicit PipeInput(bool with_thread = true) {
        EXPECT_EQ(pipe(fds), 0);
        monitor_start(fds[0], with_thread);
    }
    void write_all(const std::string& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = write(fds[1], bytes.data() + done, bytes.size() - done);
            ASSERT_GT(n, 0);
            done += std::size_t(n);
        }
    }
    void close_input() {
        if (fds[1] >= 0) close(fds[1]);
        fds[1] = -1;
    }
    ~PipeInput() {
        close_input();
        monitor_stop();
        close(fds[0]);
    }
};

// With the reader thread, and without one (as when it cannot be started).
class ReadLine : public ::testing::TestWithParam<bool> {};

TEST_P(ReadLine, SplitsLinesAsAStandardLineRead) {
    PipeInput input(GetParam());
    // The reader starts even though every thread carries the search's thread-local data.
    EXPECT_EQ(monitor_has_reader(), GetParam());
    input.write_all("xboard\n\nprotover 2\r\n" + std::string(600, 'x') + "\nlast");
    input.close_input();
    EXPECT_STREQ(read_line(), "xboard");
    EXPECT_STREQ(read_line(), "");
    EXPECT_STREQ(read_line(), "protover 2\r");  // only the line feed is removed
    EXPECT_EQ(std::string(read_line()), std::string(513, 'x'));
    EXPECT_EQ(std::string(read_line()), std::string(87, 'x'));
    EXPECT_STREQ(read_line(), "last");  // a last line without line feed still counts
    char buf[8];
    EXPECT_EQ(monitor_read_line(buf, sizeof buf), 0);  // then the end of input
}

bool stop_or_isready(const char* line) {
    return std::strcmp(line, "stop") == 0 || std::strcmp(line, "isready") == 0;
}

// An urgent line is taken only when no other line waits before it; the others stay for
// the line reader, in order. Waiting for a line ends when it is complete, when it is too
// long ever to be taken, and at the end of input.
TEST_P(ReadLine, UrgentLinesAreTakenInTheirTurn) {
    PipeInput input(GetParam());
    char line[64];
    input.write_all("isready\nposition x\nstop\n");
    EXPECT_TRUE(monitor_wait_urgent(stop_or_isready, line, sizeof line));
    EXPECT_STREQ(line, "isready");
    EXPECT_FALSE(monitor_wait_urgent(stop_or_isready, line, sizeof line));
    EXPECT_FALSE(monitor_take_urgent(stop_or_isready, line, sizeof line));  // stop waits
    EXPECT_STREQ(read_line(), "position x");
    EXPECT_TRUE(monitor_take_urgent(stop_or_isready, line, sizeof line));
    EXPECT_STREQ(line, "stop");
    EXPECT_FALSE(monitor_take_urgent(stop_or_isready, line, sizeof line));  // nothing left

    // A line that can never fit is judged as soon as the buffer's worth of it is there,
    // without waiting for its end (which comes only a second later here).
    input.write_all(std::string(100, 'x'));
    std::thread late_end([&] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        input.write_all("\nstop");
        input.close_input();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(monitor_wait_urgent(stop_or_isready, line, sizeof line));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    late_end.join();
    EXPECT_EQ(std::string(read_line()), std::string(100, 'x'));
    // The last line needs no line feed; then the input has ended.
    EXPECT_FALSE(monitor_input_ended());
    EXPECT_TRUE(monitor_wait_urgent(stop_or_isready, line, sizeof line));
    EXPECT_STREQ(line, "stop");
    EXPECT_FALSE(monitor_wait_urgent(stop_or_isready, line, sizeof line));
    EXPECT_TRUE(monitor_input_ended());
}

INSTANTIATE_TEST_SUITE_P(Monitor, ReadLine, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "thread" : "direct"; });

TEST(InputMonitor, PassesEveryByteInOrder) {
    // More than the queue holds, written while the reader is slow to take it: the queue
    // fills up before anything is taken.
    std::string bytes;
    for (unsigned i = 0; i < 3000000; ++i) bytes += char((i * 7919u + i / 513) & 0xff);
    PipeInput input;
    std::thread writer([&] {
        input.write_all(bytes);
        input.close_input();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::string received;
    char buf[514];
    for (int n; (n = monitor_read_line(buf, sizeof buf)) > 0;) {
        ASSERT_LE(n, 513);
        // Each piece ends at its first line feed or is full.
        const void* feed = std::memchr(buf, '\n', std::size_t(n));
        ASSERT_TRUE(feed == nullptr ? n == 513 || received.size() + n == bytes.size()
                                    : static_cast<const char*>(feed) == buf + n - 1);
        received.append(buf, std::size_t(n));
    }
    writer.join();
    EXPECT_TRUE(received == bytes) << received.size() << " of " << bytes.size() << " bytes";
}

TEST(InputMonitor, StopsPromptlyWhileTheReaderWaits) {
    PipeInput input;
    input.write_all("half a line");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    auto start = std::chrono::steady_clock::now();
    monitor_stop();
    auto spent = std::chrono::steady_clock::now() - start;
    EXPECT_LT(spent, std::chrono::milliseconds(200));
    // What was read before the stop is still delivered, then the end of input.
    char buf[64];
    EXPECT_EQ(monitor_read_line(buf, sizeof buf), 11);
    EXPECT_STREQ(buf, "half a line");
    EXPECT_EQ(monitor_read_line(buf, sizeof buf), 0);
}

// A closed descriptor is an input that has already ended. The wake-up pipe made at the
// start takes the lowest free number, so it must not be confused with the input.
TEST(InputMonitor, ClosedDescriptorEndsAtOnce) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[0]);
    close(fds[1]);
    for (bool with_thread : {true, false}) {
        monitor_start(fds[0], with_thread);
        auto start = std::chrono::steady_clock::now();
        char buf[64];
        EXPECT_EQ(monitor_read_line(buf, sizeof buf), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
        monitor_stop();
    }
}

}  // namespace
