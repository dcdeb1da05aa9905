// How much memory the tables may take: half of what the process can have, which is the
// machine's memory or, when smaller, the limit of the control group the process runs in
// (a container, a systemd slice, a test farm's sandbox). Past that limit the kernel kills
// the process while the table is being cleared, so a large hash setting is cut to it.
#pragma once

#include "board/types.h"

// Half of the smaller of the two sizes in MB; a size of 0 is unknown, and 1024 MB is the
// limit when both are.
u64 memory_limit_mb(u64 machine_bytes, u64 group_bytes);
// The limit for this process on this machine.
u64 memory_limit_mb();

// The machine's memory in bytes, 0 if unknown.
u64 machine_memory_bytes();
// The smallest memory limit of the process's control group and the groups above it, in
// bytes; 0 when there is none. Both cgroup layouts are read (v2: "memory.max" under
// /sys/fs/cgroup; v1: "memory.limit_in_bytes" under /sys/fs/cgroup/memory), at the group
// named in /proc/self/cgroup and every folder above it, because inside a container that
// path may name a folder the container does not see, whose limit is then at the root.
// `root` is put before every path (tests build a tree of their own).
u64 group_memory_limit_bytes(const char* root = "");
