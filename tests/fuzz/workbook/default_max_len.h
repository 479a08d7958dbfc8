// tests/fuzz/workbook/default_max_len.h - a default input size for the fuzz
// targets of the part readers. libFuzzer guesses the largest input from its
// seeds; parts and drawings are larger than most seeds, so a target gives
// "-max_len=65536" unless its command line names one.
#pragma once

#include <string>
#include <vector>

namespace fuzz_defaults {

inline void AddDefaultMaxLen(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i)
        if (std::string((*argv)[i]).rfind("-max_len=", 0) == 0) return;
    static std::vector<char*> args;
    static char maxLen[] = "-max_len=65536";
    args.assign(*argv, *argv + *argc);
    args.push_back(maxLen);
    args.push_back(nullptr);
    *argc = int(args.size()) - 1;
    *argv = args.data();
}

} // namespace fuzz_defaults
