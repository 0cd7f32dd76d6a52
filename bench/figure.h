#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace velmora::bench {

// One line per figure, the same for every benchmark: its name, the value measured, the
// limit it is held to and the verdict.
inline void PrintFigure(const std::string& name, const std::string& value, const std::string& limit,
                        const char* verdict) {
    std::printf("%-36s %-30s limit: %-46s %s\n", name.c_str(), value.c_str(), limit.c_str(),
                verdict);
    std::fflush(stdout);
}

inline const char* Verdict(bool pass) {
    return pass ? "PASS" : "FAIL";
}

// A verdict for figures that are reported beside a reference rather than held to a limit.
inline constexpr char kReported[] = "INFO";

// printf into a std::string, for the value and limit columns.
template <typename... Args>
std::string Format(const char* format, Args... args) {
    char buf[256];
    std::snprintf(buf, sizeof buf, format, args...);
    return buf;
}

// The middle one of the values measured (of an even count, the upper middle); 0 for none.
template <typename T>
T Median(std::vector<T> v) {
    if (v.empty()) {
        return T{};
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace velmora::bench
