#pragma once
// A fresh stand-in host for each test: liborvana.so loaded from the build
// folder the host's way (RTLD_LOCAL), its exported functions looked up by
// name, its automation interface at hand.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <string>

#include "host/app/host_library.h"
#include "plugin_sdk/viewer.h" // the host functions' types (nothing is linked)

class HostLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        library_ = orvana::app::HostLibrary::open(TAVRO_BINARY_DIR, error);
        ASSERT_TRUE(library_) << error;
    }
    void TearDown() override { library_.reset(); }

    orvana::Automation& host() { return library_->automation(); }

    // The exported host function of that name, typed as declared.
    template <class Function> Function exported(const char* name) {
        auto function = reinterpret_cast<Function>(dlsym(library_->handle(), name));
        EXPECT_NE(function, nullptr) << name;
        return function;
    }

    std::unique_ptr<orvana::app::HostLibrary> library_;
};

#define HOST_FUNCTION(name) exported<decltype(&::name)>(#name)
