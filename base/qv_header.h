#pragma once
// The library's own binary data files: a fixed 293-byte header (QV_HEADER)
// that names the format, file type and version, counts the programs that have
// the file open, marks a compressed body, carries the maker's notice and a
// four-line description, and announces an extra block behind it. The data
// files are opened and closed here over the file images of base/mmsm.h;
// results go to qv_file_error (base/qvfl.h).
#include <cstdint>

#include "base/mmsm.h"

// The kind of a data file (the header's type byte).
enum QVFL_type : uint8_t {
    QVFL_TYPE_GENERAL = 0,
};

// qv_file_error results.
enum : int {
    QVFL_OK = 0,
    QVFL_ERR_OPEN = -1,         // can't be opened (or missing where write access is needed)
    QVFL_ERR_SIGNATURE = -2,    // not a library data file
    QVFL_ERR_TYPE = -3,         // wrong file type
    QVFL_ERR_VERSION = -4,      // wrong version
    QVFL_ERR_VERSION_USED = -5, // wrong version, and the file is in use
    QVFL_ERR_IN_USE = -6,       // the open counter is not 0
    QVFL_ERR_ACCESS = -7,       // access denied
    QVFL_ERR_READ_ONLY = -9,    // no read-write access
    QVFL_ERR_TOO_MANY = -10,    // too many open files
    QVFL_ERR_NOT_FOUND = -11,   // file or path not found
};

// Tests of test_qv_header.
enum : int {
    QVFL_TEST_TYPE = 1,
    QVFL_TEST_VERSION = 2,
    QVFL_TEST_IN_USE = 4,
};

// Open modes of a data file (the two lowest bits), and the bit that leaves the
// open counter alone.
enum : int {
    QVFL_MODE_SHARED = 0,    // read and write, others too
    QVFL_MODE_EXCLUSIVE = 1, // read and write, no one else
    QVFL_MODE_READ = 2,      // read only, others may read
    QVFL_MODE_CHECK = 3,     // only to look at the header
    QVFL_MODE_NO_COUNT = 0x100,
};

constexpr int QV_HEADER_SIZE = 293;
constexpr int QV_HEADER_LINE = 56; // bytes of one description line
constexpr int QV_HEADER_LINES = 4;

#pragma pack(push, 1)
struct QV_HEADER {
    char signature[2]; // "QV"
    uint8_t file_type;
    int16_t version;
    int16_t sub_version;
    uint8_t open_counter; // how many users have the file open
    uint8_t flags;        // bit 7: the body is compressed
    char name[19];        // zero-padded; may hold a version number
    char notice[30];      // the maker's notice
    char reserved[9];
    uint16_t extra_size; // bytes of the extra block behind the header
    char description[QV_HEADER_LINES][QV_HEADER_LINE];

    // All zero, then the signature, type 0, the default version, sub-version
    // and name, flags 0 and the maker's notice.
    QV_HEADER();
    // The same, then the type, the version and, when given, the name.
    QV_HEADER(QVFL_type type, int version, const char* name);
    void init();
    // 293 plus the extra block.
    int size_of_ex() const { return QV_HEADER_SIZE + extra_size; }

    // Defaults for new headers (the name cut to 19 characters).
    static void set_defaults(int version, int sub_version, const char* name);
    static int m_default_vers;
    static int m_default_sub_vers;
    static char m_default_name[20];
};
#pragma pack(pop)
static_assert(sizeof(QV_HEADER) == QV_HEADER_SIZE);

// A description as one text.
struct QVFL_HDR_STRING {
    char text[224];
};

// The header tests, by flags: signature (-2), type (-3), version (-4, or -5
// when in use is tested and the counter is not 0), in use (-6); 0 when all
// pass.
int test_qv_header(const QV_HEADER* header, int flags, int version, QVFL_type type);
// Reads and tests the header of a file: through its handle when it is open
// (expected version 0), else opening it in check mode. The result, also left
// in qv_file_error.
int get_qv_header(const char16_t* path, QV_HEADER* header, int flags, QVFL_type type);
// Writes the version into an open file's header; the position is kept.
void set_qv_header_vers(int handle, int version);
// The number written in the name from its first digit, times 100 (1.25 gives
// 125); 0 when the name holds no digit.
int get_header_version(const QV_HEADER* header);
// Whether the maker's notice names the maker.
bool has_kelmora_word(const QV_HEADER* header);

// Descriptions.
// Cuts the text into at most four lines of at most 55 characters at blanks and
// line feeds into the slots; missing lines are empty.
void qvfl_pack_header_description(char (*lines)[QV_HEADER_LINE], const QVFL_HDR_STRING* text);
// The lines joined by single blanks (a first slot without terminator counts as
// one unbroken text).
void qvfl_unpack_header_description(QVFL_HDR_STRING* text, const char (*lines)[QV_HEADER_LINE]);
// The first line and the following non-empty ones joined by line feeds, as a
// heap copy (free()).
char* strdup_full_header_description(const QV_HEADER* header);
// Packs the path's file name (in Windows-1250) into the description.
void qvfl_put_filename_into_header_dsc(QV_HEADER* header, const char16_t* path);
// The description of a file; false (and an empty text) when its header can't
// be read.
bool qvfl_get_qv_header_desc(const char16_t* path, QVFL_HDR_STRING* text);
// The same in one static text; null when the header can't be read.
const char* qvfl_get_qv_header_desc(const char16_t* path);
// Packs the text and writes it into the file's header (through its handle when
// it is open); true when all 224 bytes were written.
bool qvfl_set_qv_header_desc(const char16_t* path, const QVFL_HDR_STRING* text);
// The 224 description bytes between an open file and a header.
bool read_qv_header_desc(int handle, QV_HEADER* header);
bool write_qv_header_desc(int handle, const QV_HEADER* header);

// Data files.
// Creates or truncates the file as a handle of the kind, with the header (the
// default one when null) set to the type, the version and an open counter of
// 1; the handle, or -1.
int mmsm_create_qv_file(const char16_t* path, MMSM_FILE_type kind, QV_HEADER* header, int version,
                        QVFL_type type);
// Opens a data file in a mode, reads its header (into `header` when not null)
// and tests it; unless the mode is check or has QVFL_MODE_NO_COUNT, the open
// counter is raised in the file at once. The handle, or -1 with the reason in
// qv_file_error.
int mmsm_open_qv_file(const char16_t* path, MMSM_FILE_type kind, int mode, QV_HEADER* header,
                      int test_flags, int version, QVFL_type type);
// Lowers the open counter (unless the mode was check or had
// QVFL_MODE_NO_COUNT) and closes the handle without saving; 0.
int close_qv_file(int handle);
// Opens the file in check mode with the tests and closes it; qv_file_error.
int qvfl_check_file(const char16_t* path, int test_flags, QVFL_type type);
