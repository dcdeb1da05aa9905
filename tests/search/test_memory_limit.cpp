// The memory the tables may take: half of the machine or of the control group's limit,
// read from a small tree of cgroup files in both layouts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "search/memory_limit.h"

namespace {

constexpr u64 MB = 1048576;

TEST(MemoryLimit, HalfOfTheSmallerKnownSize) {
    struct Case {
        u64 machine, group, expected_mb;
    } cases[] = {
        {24576 * MB, 0, 12288},        // no group limit
        {24576 * MB, 600 * MB, 300},   // a container of 600 MB
        {2048 * MB, 8192 * MB, 1024},  // a group limit above the machine's memory
        {0, 2048 * MB, 1024},          // machine unknown
        {0, 0, 1024},                  // nothing known
        {1 * MB, 0, 0},                // less than a table of 2 MB: no table
    };
    for (const Case& c : cases)
        EXPECT_EQ(memory_limit_mb(c.machine, c.group), c.expected_mb)
            << c.machine << " " << c.group;
}

class GroupTree : public ::testing::Test {
   protected:
    std::filesystem::path root;
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("quirn-cgroup-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    void write(const std::string& file, const std::string& text) {
        const auto path = root / file;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    u64 limit() { return group_memory_limit_bytes(root.c_str()); }
};

TEST_F(GroupTree, Version2TakesTheSmallestLimitOnThePathUp) {
    write("proc/self/cgroup", "0::/user.slice/match.scope\n");
    write("sys/fs/cgroup/memory.max", "max\n");
    write("sys/fs/cgroup/user.slice/memory.max", "2147483648\n");
    write("sys/fs/cgroup/user.slice/match.scope/memory.max", "max\n");
    EXPECT_EQ(limit(), 2048 * MB);
    write("sys/fs/cgroup/user.slice/match.scope/memory.max", "629145600\n");
    EXPECT_EQ(limit(), 600 * MB);
}

TEST_F(GroupTree, InsideAContainerTheLimitIsAtTheRoot) {
    // The path names the host's folder, which the container does not see.
    write("proc/self/cgroup", "0::/system.slice/docker-4f2a.scope\n");
    write("sys/fs/cgroup/memory.max", "1073741824\n");
    EXPECT_EQ(limit(), 1024 * MB);
}

TEST_F(GroupTree, Version1ReadsTheMemoryController) {
    write("proc/self/cgroup",
          "9:name=systemd:/\n5:cpu,cpuacct:/box\n4:cpuset,memory:/box/run7\n0::/\n");
    write("sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n");  // none
    write("sys/fs/cgroup/memory/box/run7/memory.limit_in_bytes", "536870912\n");
    write("sys/fs/cgroup/cpu/box/memory.limit_in_bytes", "1048576\n");  // not memory's
    EXPECT_EQ(limit(), 512 * MB);
}

TEST_F(GroupTree, NoLimitOrUnreadableText) {
    EXPECT_EQ(limit(), 0u);  // no /proc/self/cgroup at all
    write("proc/self/cgroup", "garbage without colons\n0::/a\n");
    write("sys/fs/cgroup/a/memory.max", "12abc\n");
    write("sys/fs/cgroup/memory.max", "max\n");
    EXPECT_EQ(limit(), 0u);
}

}  // namespace
