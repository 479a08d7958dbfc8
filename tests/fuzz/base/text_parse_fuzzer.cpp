// The parsers of numbers, dates, paths and command lines on arbitrary text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/date_format.h"
#include "base/number_format.h"
#include "base/number_parse.h"
#include "base/path_buffers.h"
#include "base/prog_args.h"
#include "base/str_compare.h"
#include "base/str_edit.h"
#include "base/str_numbers.h"
#include "base/str_wrap.h"
#include "base/text_utils.h"
#include "platform/win/code_page.h"

// Feeds one input to the parsers in turn and mostly ignores what they return, so a crash or a
// memory error is the main signal; only the grouping step checks its outcome. Calls on the byte
// text stop at the first zero byte, while the conversion to UTF-16 takes the full input. The
// varying numeric arguments come from the input size, so a run can be repeated exactly.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* c = text.c_str();
    const size_t half = std::strlen(c) / 2;
    const std::string left(c, half), right(c + half);

    double value = 0;
    scan_double(c, value);
    str_to_double(c, value);
    str_to_double_ex(c, value);
    hex_str_to_int64(c);
    roman2arabic(c);
    find_value_round(c);
    format_to_yyyy_mm_dd(c);
    strcmp_pl_i_dig(left.c_str(), right.c_str());

    // One byte for each pair of hex digits and one more: five characters give 5 / 2 + 1 = 3.
    std::vector<char> out(std::strlen(c) / 2 + 1);
    hex_to_str(out.data(), c);

    // Grouping within a buffer that is just large enough for the text.
    std::vector<char> group(std::strlen(c) + 1 + (size % 4));
    std::memcpy(group.data(), c, std::strlen(c) + 1);
    put_commas(group.data(), int(size % 50) - 10, group.size());
    if (std::strlen(group.data()) >= group.size()) std::abort();

    int count = 0;
    char** lines = cut_chr_string(c, int(size % 13), &count, ",;", int(size % 3));
    free_cut_string(lines);

    const std::u16string wide = win::utf8_to_wide(text);
    double_from_str(wide);
    cut_search_mask(wide);
    init_prog_args(wide.c_str());
    free_prog_args();

    char16_t path[QV_MAX_PATH];
    change_file_and_ext(path, wide.c_str(), u"n", u".e");
    char16_t messy[QV_MAX_PATH];
    // The cap leaves one unit for the terminator; the copy takes n * 2 bytes because a char16_t
    // here is two bytes wide.
    size_t n = wide.size() < QV_MAX_PATH - 1 ? wide.size() : QV_MAX_PATH - 1;
    std::memcpy(messy, wide.data(), n * 2);
    messy[n] = 0;
    repaire_path(messy);
    strip_invalid_chars(messy);
    return 0;
}
