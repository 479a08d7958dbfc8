#pragma once
// A home folder of the test program's own. Including this header in a test
// program points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_CACHE_HOME into
// a temporary folder for all its tests and for the programs they start, so
// that a plug-in loaded by the tests writes its settings and user libraries
// there and never into the files of whoever runs the tests. The folder is
// removed after the last test.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "tests/common/temp_dir.h"

class TempHomeEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        home_ = std::make_unique<TempDir>();
        for (const auto& [name, folder] : {std::pair{"HOME", ""},
                                           {"XDG_CONFIG_HOME", ".config"},
                                           {"XDG_DATA_HOME", ".local/share"},
                                           {"XDG_CACHE_HOME", ".cache"}}) {
            const std::filesystem::path path = *folder ? home_->path() / folder : home_->path();
            std::filesystem::create_directories(path);
            variables_.push_back(std::make_unique<ScopedEnv>(name, path.c_str()));
        }
        instance_ = home_.get();
    }
    void TearDown() override {
        instance_ = nullptr;
        variables_.clear();
        home_.reset();
    }

    // The temporary home folder; empty outside the tests.
    static std::filesystem::path home() { return instance_ ? instance_->path() : ""; }

private:
    std::unique_ptr<TempDir> home_;
    std::vector<std::unique_ptr<ScopedEnv>> variables_;
    static inline const TempDir* instance_ = nullptr;
};

inline ::testing::Environment* const temp_home_environment =
    ::testing::AddGlobalTestEnvironment(new TempHomeEnvironment);
