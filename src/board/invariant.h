// Internal consistency checks. They stay on in release builds: a failed check is a
// programming error, so the program stops with the condition text and the module name.
#pragma once

[[noreturn]] void invariant_failed(const char* condition, const char* module);

inline void invariant(bool ok, const char* condition, const char* module) {
    if (!ok) [[unlikely]]
        invariant_failed(condition, module);
}
