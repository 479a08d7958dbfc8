// Warnings collected while reading a model.
#include "host/ifc/diagnostics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvana::ifc {
namespace {

// With room for 2 warnings, five reported ones still count as 5, but only the first two keep their
// lines; the other three shrink to one closing line.
TEST(Diagnostics, KeepsTheFirstWarningsAndCountsTheRest) {
    Diagnostics diagnostics(2);
    for (int i = 1; i <= 5; ++i)
        diagnostics.warning(std::uint64_t(i), "w" + std::to_string(i));
    EXPECT_EQ(diagnostics.count(), 5u);
    EXPECT_EQ(diagnostics.lines(),
              (std::vector<std::string>{"line 1: w1", "line 2: w2", "3 more warnings"}));
}

} // namespace
} // namespace orvana::ifc
