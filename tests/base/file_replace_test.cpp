#include "base/file_replace.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/common/temp_dir.h"

TEST(FileReplace, ReplacesTheFileKeepingItsPermissions) {
    TempDir dir;
    const auto old_file = dir.write("a.txt", "old");
    chmod(old_file.c_str(), 0644);
    EXPECT_TRUE(replace_file(dir.wide("a.txt").c_str(), "new", 3));
    EXPECT_EQ(read_file(old_file), "new");
    EXPECT_EQ(TempDir::mode(old_file), 0644u);

    EXPECT_TRUE(replace_file(dir.wide("b.txt").c_str(), "", 0));
    EXPECT_EQ(TempDir::mode(dir.path() / "b.txt"), 0600u);
    const std::string long_name(250, 'n');
    EXPECT_TRUE(replace_file(dir.wide(long_name).c_str(), "x", 1));
    EXPECT_EQ(dir.entries(), 3);
}

TEST(FileReplace, NothingHappensUntilTheCommit) {
    TempDir dir;
    dir.write("a.txt", "old");
    {
        File_Replacement file;
        ASSERT_TRUE(file.open(dir.wide("a.txt").c_str()));
        EXPECT_TRUE(file.write("new", 3));
        EXPECT_EQ(dir.entries(), 2);
        EXPECT_EQ(read_file(dir.path() / "a.txt"), "old");
    } // discarded
    EXPECT_EQ(dir.entries(), 1);
    EXPECT_EQ(read_file(dir.path() / "a.txt"), "old");

    File_Replacement file;
    EXPECT_FALSE(file.open(dir.wide("missing/a.txt").c_str()));
    EXPECT_FALSE(file.write("x", 1));
    EXPECT_FALSE(file.commit());
    EXPECT_FALSE(file.open(dir.wide("").c_str())); // a folder, no name
}

// The temporary file is written through the descriptor that created it. Were
// it opened again by name, someone who swaps the new name for a link between
// the two opens would have the link's target truncated: a thread here swaps
// every temporary file it sees, as fast as it can.
TEST(FileReplace, TheTemporaryFileIsNeverOpenedAgainByName) {
    TempDir dir;
    const auto victim = dir.write("victim.txt", "precious");
    std::filesystem::create_directory(dir.path() / "work");
    const std::string folder = (dir.path() / "work").string();
    std::atomic<bool> done{false};
    std::atomic<int> swaps{0};
    std::thread swapper([&] {
        const std::string link = (dir.path() / "link").string();
        while (!done) {
            DIR* d = opendir(folder.c_str());
            if (!d) continue;
            while (const dirent* e = readdir(d)) {
                const std::string name = e->d_name;
                if (name.size() < 5 || name.compare(name.size() - 5, 5, ".temp") != 0) continue;
                unlink(link.c_str());
                if (symlink(victim.c_str(), link.c_str()) == 0 &&
                    rename(link.c_str(), (folder + "/" + name).c_str()) == 0)
                    ++swaps;
            }
            closedir(d);
        }
    });
    const std::u16string target = dir.wide("work/a.txt");
    for (int i = 0; i < 3000 && read_file(victim) == "precious"; ++i) {
        File_Replacement file;
        if (file.open(target.c_str())) file.write("x", 1);
    }
    done = true;
    swapper.join();
    EXPECT_GT(swaps.load(), 0);
    EXPECT_EQ(read_file(victim), "precious");
}
