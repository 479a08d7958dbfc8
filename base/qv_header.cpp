/*
 * Builds data file headers from process-wide defaults, tests a header already in memory, and
 * converts its description between one text and fixed line slots. Nothing here touches a file;
 * callers bring the header bytes in and write them out. Name, notice and description may fill
 * their fields to the last byte without a terminator, so they are read with the field size as a
 * bound. New defaults reach only headers initialised afterwards.
 */
#include "base/qv_header.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/path_buffers.h"
#include "base/str_copy.h"
#include "base/str_wrap.h"
#include "platform/win/code_page.h"

namespace {

// 29 characters and a terminator.
constexpr char kNotice[] = "Kelmora library data file (c)";
// init() copies all 30 bytes, so a longer notice would run over the field into the bytes behind
// it.
static_assert(sizeof kNotice == 30);
constexpr char kMakerWord[] = "kelmora";
constexpr int kDescriptionChars = 223;

// A field without a zero byte gives the field size instead of being read past its end: "QV" in a
// 19-byte name gives 2, 19 letters give 19.
size_t bounded_length(const char* text, size_t size) {
    const void* zero = std::memchr(text, 0, size);
    return zero ? size_t(static_cast<const char*>(zero) - text) : size;
}

} // namespace

int QV_HEADER::m_default_vers = 1;
int QV_HEADER::m_default_sub_vers = 1;
char QV_HEADER::m_default_name[20] = "QV_FILE";

QV_HEADER::QV_HEADER() {
    init();
}

QV_HEADER::QV_HEADER(QVFL_type type, int version_number, const char* header_name) {
    init();
    file_type = type;
    version = int16_t(version_number);
    if (header_name) {
        // The default name is wiped first, otherwise a shorter name would keep its tail: "AB" over
        // "QV_FILE" would read "AB_FILE".
        std::memset(name, 0, sizeof name);
        std::memcpy(name, header_name, bounded_length(header_name, sizeof name));
    }
}

void QV_HEADER::init() {
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    signature[0] = 'Q';
    signature[1] = 'V';
    version = int16_t(m_default_vers);
    sub_version = int16_t(m_default_sub_vers);
    std::memcpy(name, m_default_name, bounded_length(m_default_name, sizeof name));
    std::memcpy(notice, kNotice, sizeof kNotice);
}

void QV_HEADER::set_defaults(int version_number, int sub_version_number, const char* header_name) {
    m_default_vers = version_number;
    m_default_sub_vers = sub_version_number;
    str_n_cpy(m_default_name, header_name, sizeof m_default_name);
}

// The first failed test decides, in the order signature, type, version, use. The signature is
// tested even with flags 0.
int test_qv_header(const QV_HEADER* header, int flags, int version, QVFL_type type) {
    if (!header || header->signature[0] != 'Q' || header->signature[1] != 'V')
        return QVFL_ERR_SIGNATURE;
    const bool in_use = (flags & QVFL_TEST_IN_USE) && header->open_counter != 0;
    if ((flags & QVFL_TEST_TYPE) && header->file_type != type) return QVFL_ERR_TYPE;
    if ((flags & QVFL_TEST_VERSION) && header->version != version)
        return in_use ? QVFL_ERR_VERSION_USED : QVFL_ERR_VERSION;
    return in_use ? QVFL_ERR_IN_USE : QVFL_OK;
}

int get_header_version(const QV_HEADER* header) {
    const size_t size = sizeof header->name;
    size_t start = 0;
    while (start < size && !(header->name[start] >= '0' && header->name[start] <= '9'))
        ++start;
    if (start >= size || !header->name[start]) return 0;
    const char* first = header->name + start;
    const char* last = header->name + start + bounded_length(first, size - start);
    // Parsing stops at the first character that doesn't fit, and the fixed format takes no
    // exponent: "Data 1.25b" gives 1.25, "1e5" gives 1.
    double value = 0;
    std::from_chars(first, last, value, std::chars_format::fixed);
    // The 0.5 rounds to the nearest number: 1.15 * 100 falls just below 115 in binary and would
    // otherwise be cut to 114.
    return int(value * 100 + 0.5);
}

bool has_kelmora_word(const QV_HEADER* header) {
    std::string notice(header->notice, bounded_length(header->notice, sizeof header->notice));
    for (char& c : notice)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return notice.find(kMakerWord) != std::string::npos;
}

void qvfl_pack_header_description(char (*lines)[QV_HEADER_LINE], const QVFL_HDR_STRING* text) {
    std::memset(lines, 0, QV_HEADER_LINES * QV_HEADER_LINE);
    if (!text) return;
    // One byte more than the text, so that a description filling all 224 bytes still ends in a
    // zero before it is cut.
    char source[sizeof text->text + 1];
    std::memcpy(source, text->text, sizeof text->text);
    source[sizeof text->text] = 0;
    int count = 0;
    char** cut = cut_chr_string(source, QV_HEADER_LINE - 1, &count, "", 0);
    if (!cut) return;
    for (int i = 0; i < count && i < QV_HEADER_LINES; ++i) {
        str_n_cpy(lines[i], cut[i], QV_HEADER_LINE);
        if (i == 0) {
            const size_t n = std::strlen(lines[0]);
            if (n && lines[0][n - 1] == '\r') lines[0][n - 1] = 0;
        }
    }
    free_cut_string(cut);
}

void qvfl_unpack_header_description(QVFL_HDR_STRING* text, const char (*lines)[QV_HEADER_LINE]) {
    if (!text) return;
    text->text[0] = 0;
    const char* block = lines[0];
    // Packed lines hold at most 55 characters, so a slot with 56 non-zero bytes is not a packed
    // line but a text running on into the next slots.
    if (bounded_length(block, QV_HEADER_LINE) == size_t(QV_HEADER_LINE)) {
        // One unbroken text over the line slots.
        const size_t n = bounded_length(block, kDescriptionChars);
        std::memcpy(text->text, block, n);
        text->text[n] = 0;
        return;
    }
    std::string joined;
    for (int i = 0; i < QV_HEADER_LINES; ++i) {
        const size_t n = bounded_length(lines[i], QV_HEADER_LINE);
        if (!n) continue;
        if (!joined.empty()) joined += ' ';
        joined.append(lines[i], n);
    }
    str_n_cpy(text->text, joined.c_str(), kDescriptionChars + 1);
}

char* strdup_full_header_description(const QV_HEADER* header) {
    std::string joined(header->description[0],
                       bounded_length(header->description[0], QV_HEADER_LINE));
    // Stops at the first empty slot, while qvfl_unpack_header_description skips empty slots and
    // goes on.
    for (int i = 1; i < QV_HEADER_LINES; ++i) {
        const size_t n = bounded_length(header->description[i], QV_HEADER_LINE);
        if (!n) break;
        joined += '\n';
        joined.append(header->description[i], n);
    }
    return str_dup(joined.c_str());
}

void qvfl_put_filename_into_header_dsc(QV_HEADER* header, const char16_t* path) {
    char16_t name[QV_MAX_PATH];
    extract_from_path(name, path, EXP_NAME | EXP_EXT);
    QVFL_HDR_STRING text;
    str_n_cpy(text.text, win::wide_to_cp1250(name).c_str(), sizeof text.text);
    qvfl_pack_header_description(header->description, &text);
}
