/*
 * Compresses files to zlib streams and back, first by path and then through open handles, and
 * compares the result with the original bytes. The calls return 0 on success and a negative code
 * on failure: -1 when a file cannot be opened, -2 for a wrong level and -3 for a stream that is
 * damaged or cut short. Each case does the full round trip first, then reuses its packed file to
 * make the broken streams.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/qvfl.h"
#include "base/zlib_files.h"
#include "platform/win/code_page.h"
#include "tests/common/outside_tools.h"
#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"

namespace zlib_files_test {

namespace {

std::u16string u16(const std::filesystem::path& path) {
    return win::utf8_to_wide(path.string());
}

// Bytes that compress poorly, with every byte value.
std::string binary_bytes() {
    std::string bytes;
    for (int i = 0; i < 70000; ++i)
        bytes += char((i * 7919) >> 3);
    return bytes;
}

} // namespace

TEST(ZlibFiles, WholeFilesRoundTrip) {
    TempDir dir;
    const std::string content = binary_bytes() + std::string(100000, 'z');
    const auto source = dir.write("in.bin", content);
    const auto packed = dir.path() / "packed.z";
    const auto unpacked = dir.path() / "out.bin";
    EXPECT_EQ(zip(u16(source).c_str(), u16(packed).c_str(), 9), 0);
    EXPECT_LT(std::filesystem::file_size(packed), content.size());
    EXPECT_EQ(unzip(u16(packed).c_str(), u16(unpacked).c_str()), 0);
    EXPECT_EQ(read_file(unpacked), content);

    // Python's zlib reads the stream too.
    outside_tools::LeftOut left_out;
    // Without Python only this check is left out. The skip is reported at the very end, so the
    // error cases below still run.
    if (left_out.Have({outside_tools::python})) {
        const ProgramResult run =
            run_program({"/usr/bin/python3", "-c",
                         "import sys, zlib; sys.stdout.write(str(len(zlib.decompress("
                         "open(sys.argv[1], 'rb').read()))))",
                         packed.string()});
        EXPECT_EQ(run.out, std::to_string(content.size()));
    }

    // Taken now because a later call names the packed file as its output again.
    const std::string stream = read_file(packed);
    dir.write("cut.z", stream.substr(0, stream.size() / 2));
    EXPECT_EQ(unzip(u16(dir.path() / "cut.z").c_str(), u16(unpacked).c_str()), -3);
    dir.write("junk.z", "this is not a zlib stream");
    EXPECT_EQ(unzip(u16(dir.path() / "junk.z").c_str(), u16(unpacked).c_str()), -3);
    // Compression levels end at 9, so 42 is refused.
    EXPECT_EQ(zip(u16(source).c_str(), u16(packed).c_str(), 42), -2);
    EXPECT_EQ(zip(u16(dir.path() / "missing").c_str(), u16(packed).c_str(), 1), -1);
    // The source is not a zlib stream, yet the result is -1 and not -3: the output that cannot be
    // opened decides.
    EXPECT_EQ(unzip(u16(source).c_str(), u16(dir.path() / "no/folder").c_str()), -1);
    TAVRO_SKIP_IF_LEFT_OUT(left_out);
}

TEST(ZlibFiles, HandleToHandle) {
    TempDir dir;
    std::string content;
    for (int i = 0; i < 400000; ++i)
        content += char('a' + i % 23);
    const auto source = dir.write("in.bin", content);
    const auto packed = dir.path() / "packed.z";
    int in = qvfl_open(u16(source).c_str(), QVFL_RDONLY);
    int out = qvfl_open(u16(packed).c_str(), QVFL_WRONLY | QVFL_CREAT | QVFL_TRUNC);
    ASSERT_GE(in, 0);
    ASSERT_GE(out, 0);
    const Progress_Bar progress;
    // The destination comes first, then the source. The calls leave both handles open, so the test
    // closes them before it reads the files.
    EXPECT_EQ(zip_into_from(out, in, 1, &progress), 0);
    qvfl_close(in);
    qvfl_close(out);

    in = qvfl_open(u16(packed).c_str(), QVFL_RDONLY);
    out = qvfl_open(u16(dir.path() / "out.bin").c_str(), QVFL_WRONLY | QVFL_CREAT | QVFL_TRUNC);
    EXPECT_EQ(unzip_into_from(out, in), 0);
    qvfl_close(in);
    qvfl_close(out);
    EXPECT_EQ(read_file(dir.path() / "out.bin"), content);

    const std::string stream = read_file(packed);
    // A zlib stream ends with a check sum of four bytes. Cutting three leaves all the compressed
    // data but only one byte of the sum, and that must still count as damaged.
    const auto cut = dir.write("cut.z", stream.substr(0, stream.size() - 3));
    in = qvfl_open(u16(cut).c_str(), QVFL_RDONLY);
    // No QVFL_CREAT is needed, as the round trip above has already made the file.
    out = qvfl_open(u16(dir.path() / "out.bin").c_str(), QVFL_WRONLY | QVFL_TRUNC);
    EXPECT_EQ(unzip_into_from(out, in), -3);
    qvfl_close(in);
    qvfl_close(out);
}

} // namespace zlib_files_test
