// One libFuzzer program per target of FuzzTargets.h; SKY_FUZZ_TARGET names it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FuzzTargets.h"

// The target is looked up on the first input and kept; a name with no match in targets() aborts.
// libFuzzer treats an abort as a crash, so a non-empty result makes it keep the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const sky::fuzz::Target* target = [] {
        for (const auto& t : sky::fuzz::targets())
            if (std::strcmp(t.name, SKY_FUZZ_TARGET) == 0) return &t;
        std::abort();
    }();
    const std::string problem = target->run(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", SKY_FUZZ_TARGET, problem.c_str());
        std::abort();
    }
    return 0;
}
