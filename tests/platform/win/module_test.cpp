/*
 * Looks up the module that contains a given function address and checks the file name it reports,
 * for the executable and for the C library. A null module means the executable.
 */
#include "platform/win/module.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

using namespace win;

TEST(Module, FileNameOfTheExecutableAndOfALibrary) {
    const std::u16string exe = module_file_name(nullptr);
    // The test program must be built under this name.
    EXPECT_EQ(exe.substr(exe.rfind(u'/') + 1), u"win_tests");
    // This function lives in the executable itself.
    void* self = module_from_address(reinterpret_cast<const void*>(&module_from_address));
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(module_file_name(self), exe);
    // getpid lives in the C library.
    void* libc = module_from_address(reinterpret_cast<const void*>(&::getpid));
    ASSERT_NE(libc, nullptr);
    EXPECT_NE(module_file_name(libc).find(u"libc"), std::u16string::npos);
    EXPECT_EQ(module_from_address(nullptr), nullptr);
}
