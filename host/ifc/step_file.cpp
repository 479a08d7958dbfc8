/*
 * Loads an exchange file, by memory mapping or by reading, and indexes its records without parsing
 * their arguments. Both factories set text_ first, then run scan(), which walks the sections with
 * a Scanner and fills header_ and records_, then build_id_index(), which drops duplicates and
 * makes find() work; that order matters because each step uses the result of the one before.
 * Records hold offsets into text_, and type names are mostly views of it, so the text must stay in
 * place for the object's lifetime. line_of() turns an offset into the line number used in
 * messages.
 */
#include "host/ifc/step_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/ifc/step_string.h"

namespace orvana::ifc {

namespace {

// Characters that end a run of plain argument text.
struct SpecialTable {
    bool special[256] = {};
    SpecialTable() {
        // '/' is listed because it may open a comment, and ';' because outside strings and
        // comments it means that a closing parenthesis is missing.
        for (unsigned char c : {'(', ')', '\'', '/', ';'})
            special[c] = true;
    }
};
const SpecialTable kSpecial;

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool is_keyword_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

// What went wrong while scanning a record.
struct ScanError {
    // Stays null until a scan fails, and then points to a string literal, so nobody has to free
    // it.
    const char* message = nullptr;
    // An offset from the start of the scanned text. As scan() hands over the whole file text, it
    // can go straight to line_of().
    std::size_t at = 0;
    bool end_of_file = false; // the text ends inside the record
};

// A cursor over text owned by the caller, which must outlive it. Methods that give up at the end
// of the text leave p_ equal to end_, so a caller that ignores their result still sees at_end().
class Scanner {
public:
    explicit Scanner(std::string_view text)
        : p_(text.data()), begin_(text.data()), end_(text.data() + text.size()) {}

    std::size_t pos() const { return std::size_t(p_ - begin_); }
    void seek(std::size_t pos) { p_ = begin_ + pos; }
    bool at_end() const { return p_ >= end_; }
    // Reads without a range check: the caller makes sure that at_end() is false first.
    char peek() const { return *p_; }

    // Skips blanks and comments; false when a comment does not end.
    bool skip_space() {
        for (;;) {
            while (p_ < end_ && is_space(*p_))
                ++p_;
            // Needs both characters, so a lone '/' is left in place for the caller to report.
            // After a comment the loop starts again, because more blanks or another comment may
            // follow.
            if (p_ + 1 < end_ && p_[0] == '/' && p_[1] == '*') {
                const char* close = find_comment_end(p_ + 2);
                if (!close) {
                    p_ = end_;
                    return false;
                }
                p_ = close;
                continue;
            }
            return true;
        }
    }

    // Returns an empty view and does not move when the current character cannot be part of a word.
    // Since digits and '-' count as word characters, END-ISO-10303-21 comes back as one word.
    std::string_view keyword() {
        const char* start = p_;
        while (p_ < end_ && is_keyword_char(*p_))
            ++p_;
        return {start, std::size_t(p_ - start)};
    }

    bool accept(char c) {
        if (p_ < end_ && *p_ == c) {
            ++p_;
            return true;
        }
        return false;
    }

    // From an opening parenthesis to just after its closing one.
    bool scan_arguments(ScanError& error) {
        // The caller has checked that p_ stands on '(', so the first turn raises depth to 1. For
        // (1,(2),'a)') depth runs 1, 2, 1 and then 0 at the last character; the parenthesis inside
        // the string is jumped over and not counted.
        int depth = 0;
        const char* p = p_;
        while (p < end_) {
            while (p < end_ && !kSpecial.special[static_cast<unsigned char>(*p)])
                ++p;
            if (p >= end_) break;
            switch (*p) {
            case '(':
                ++depth;
                ++p;
                break;
            case ')':
                ++p;
                if (--depth == 0) {
                    p_ = p;
                    return true;
                }
                break;
            case '\'': {
                ++p;
                for (;;) {
                    const char* quote =
                        static_cast<const char*>(std::memchr(p, '\'', std::size_t(end_ - p)));
                    if (!quote) {
                        error = {"unterminated string", std::size_t(p - begin_), true};
                        p_ = end_;
                        return false;
                    }
                    // Two quotes in a row stand for one quote inside the string, so the string
                    // goes on. In 'it''s' the quote after t is followed by another and both are
                    // skipped; the one after s ends the string.
                    if (quote + 1 < end_ && quote[1] == '\'') {
                        p = quote + 2;
                        continue;
                    }
                    p = quote + 1;
                    break;
                }
                break;
            }
            case '/':
                if (p + 1 < end_ && p[1] == '*') {
                    const char* close = find_comment_end(p + 2);
                    if (!close) {
                        error = {"unterminated comment", std::size_t(p - begin_), true};
                        p_ = end_;
                        return false;
                    }
                    p = close;
                } else {
                    ++p;
                }
                break;
            case ';':
                // Stopping just after the ';' saves the next record: in #1=A((1);#2=B(); the scan
                // fails on the first record and the caller continues at #2. This is not an
                // end-of-file error, so the file does not count as cut short.
                error = {"';' before the closing ')'", std::size_t(p - begin_), false};
                p_ = p + 1;
                return false;
            }
        }
        error = {"the file ends inside the record", std::size_t(end_ - begin_), true};
        p_ = end_;
        return false;
    }

    // Moves past the next ';' outside strings and comments, or to a '#' that
    // starts a line (the next record); false at the end.
    bool resync() {
        while (p_ < end_) {
            char c = *p_;
            if (c == ';') {
                ++p_;
                return true;
            }
            // A record that lost its ';' would otherwise take the following one with it. Only
            // blanks may stand between the line break and the '#', and p_ stops on the '#' itself
            // so that the caller reads a full record.
            if (c == '\n') {
                const char* next = p_ + 1;
                while (next < end_ && (*next == ' ' || *next == '\t' || *next == '\r'))
                    ++next;
                if (next < end_ && *next == '#') {
                    p_ = next;
                    return true;
                }
            }
            // Jumps over the string so that a ';' or a line starting with '#' inside it is not
            // taken for a boundary. A doubled quote needs no special case here: 'a''b' is passed
            // as two strings side by side.
            if (c == '\'') {
                const char* quote =
                    static_cast<const char*>(std::memchr(p_ + 1, '\'', std::size_t(end_ - p_ - 1)));
                if (!quote) break;
                p_ = quote + 1;
                continue;
            }
            if (c == '/' && p_ + 1 < end_ && p_[1] == '*') {
                const char* close = find_comment_end(p_ + 2);
                if (!close) break;
                p_ = close;
                continue;
            }
            ++p_;
        }
        p_ = end_;
        return false;
    }

private:
    const char* find_comment_end(const char* from) const {
        for (const char* p = from; p + 1 < end_; ++p) {
            p = static_cast<const char*>(std::memchr(p, '*', std::size_t(end_ - p)));
            if (!p || p + 1 >= end_) return nullptr;
            if (p[1] == '/') return p + 2;
        }
        return nullptr;
    }

    const char* p_;
    const char* begin_;
    const char* end_;
};

// Folds only the ASCII letters, so the result does not depend on the locale.
bool equals_no_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = char(x - 32);
        if (y >= 'a' && y <= 'z') y = char(y - 32);
        if (x != y) return false;
    }
    return true;
}

} // namespace

std::unique_ptr<StepFile> StepFile::open(const std::string& path, Diagnostics& diagnostics) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw ReadError(path + ": cannot open the file (" + std::strerror(errno) + ")", 0);
    std::unique_ptr<StepFile> step(new StepFile);
    step->name_ = path;
    struct stat info {};
    // A mapping cannot have length zero, so an empty file takes the reading path below, as do
    // pipes and other special files.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        // Mapped with its pages read in at once: much cheaper than copying the
        // text into memory of our own.
        std::size_t size = std::size_t(info.st_size);
        void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (mapped != MAP_FAILED) {
            step->mapped_ = mapped;
            step->mapped_size_ = size;
            step->text_ = std::string_view(static_cast<const char*>(mapped), size);
        }
    }
    if (!step->mapped_) {
        // Not a plain file (or not mappable): read it to its end.
        std::string text;
        char chunk[65536];
        for (;;) {
            ssize_t got = ::read(fd, chunk, sizeof(chunk));
            // A signal interrupted the read before any data arrived; this is not a failure, so it
            // tries again.
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                // Saved first, because close() may overwrite errno before the message is built.
                int error = errno;
                ::close(fd);
                throw ReadError(path + ": cannot read the file (" + std::strerror(error) + ")", 0);
            }
            if (got == 0) break;
            text.append(chunk, std::size_t(got));
        }
        step->buffer_ = std::move(text);
        // The view must be taken after the move, and it points into this object's own string. A
        // short text may even lie inside the string object itself, so a StepFile must not be
        // moved; it is handed around by unique_ptr.
        step->text_ = step->buffer_;
    }
    ::close(fd);
    // Runs after the descriptor is closed: a mapping stays valid without it, until munmap().
    step->scan(diagnostics);
    step->build_id_index(diagnostics);
    return step;
}

StepFile::~StepFile() {
    // Ends the life of the mapped text, and with it of the views given out by text() and
    // type_name().
    if (mapped_) ::munmap(mapped_, mapped_size_);
}

std::unique_ptr<StepFile> StepFile::from_text(std::string text, Diagnostics& diagnostics,
                                              std::string name) {
    std::unique_ptr<StepFile> file(new StepFile);
    file->name_ = std::move(name);
    file->buffer_ = std::move(text);
    file->text_ = file->buffer_;
    file->scan(diagnostics);
    file->build_id_index(diagnostics);
    return file;
}

std::uint32_t StepFile::intern_type(std::string_view name) {
    // Most records repeat a few type names: a small cache in front of the map.
    std::uint32_t hash = 2166136261u;
    for (char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    // Two names that share a slot simply replace each other; the comparison below keeps a
    // collision from giving a wrong type.
    TypeCacheEntry& cached = type_cache_[hash % kTypeCacheSize];
    // The data() test tells an unused slot from a filled one. Complex records pass an empty name,
    // which would equal the empty name of an unused slot and wrongly yield type 0.
    if (cached.name.data() && cached.name == name) return cached.type;
    std::uint32_t type = intern_type_slow(name);
    cached = {name, type};
    return type;
}

std::uint32_t StepFile::intern_type_slow(std::string_view name) {
    auto found = type_index_.find(name);
    if (found != type_index_.end()) return found->second;
    // Spellings that differ only in case share one index. For IfcWall the upper-case IFCWALL is
    // looked up or added by the recursive call, which goes no deeper because no lower-case letter
    // is left; then IfcWall is mapped to the same index, so its next lookup succeeds at once.
    bool lower = std::any_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    if (lower) {
        auto upper = std::make_unique<std::string>(name);
        for (char& c : *upper) {
            if (c >= 'a' && c <= 'z') c = char(c - 32);
        }
        std::uint32_t index = intern_type_slow(*upper);
        // The map and types_ may hold views of this copy, so it has to live as long as they do.
        // Moving the unique_ptr leaves the string where it is, and the views stay valid.
        type_store_.push_back(std::move(upper));
        type_index_.emplace(name, index);
        return index;
    }
    std::uint32_t index = std::uint32_t(types_.size());
    types_.push_back(name);
    type_index_.emplace(name, index);
    return index;
}

std::uint32_t StepFile::type_index(std::string_view name) const {
    // Looks up the exact spelling and adds nothing. A mixed-case name is found only if the file
    // itself uses that spelling.
    auto found = type_index_.find(name);
    return found == type_index_.end() ? kNoType : found->second;
}

void StepFile::scan(Diagnostics& diagnostics) {
    Scanner s(text_);
    auto fatal = [&](const std::string& what, std::size_t at) {
        std::uint64_t line = line_of(at);
        throw ReadError(name_ + ", line " + std::to_string(line) + ": " + what, line);
    };
    auto warn = [&](std::size_t at, const std::string& what) {
        diagnostics.warning(line_of(at), what);
    };
    // A problem that shows the text ends too early: warned, and the first
    // one kept.
    auto cut_warn = [&](std::size_t at, const std::string& what) {
        warn(at, what);
        if (!cut_short_.line) cut_short_ = Diagnostic{line_of(at), what};
    };

    // Steps over a UTF-8 byte order mark, which would otherwise make the first keyword empty and
    // the file be rejected.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") s.seek(3);
    s.skip_space();
    std::size_t start = s.pos();
    if (!equals_no_case(s.keyword(), "ISO-10303-21") || (s.skip_space(), !s.accept(';'))) {
        fatal("not an ISO 10303-21 file (it does not start with \"ISO-10303-21;\")", start);
    }
    // Generous: capacity that is never written costs no memory.
    records_.reserve(text_.size() / 32);

    bool saw_data = false;
    bool saw_end = false;
    bool cut = false; // a section was left open
    for (;;) {
        if (!s.skip_space() || s.at_end()) break;
        std::size_t at = s.pos();
        std::string_view section = s.keyword();
        if (equals_no_case(section, "END-ISO-10303-21")) {
            s.skip_space();
            if (!s.accept(';')) warn(s.pos(), "expected ';' after END-ISO-10303-21");
            saw_end = true;
            break;
        }
        bool header = equals_no_case(section, "HEADER");
        bool data = equals_no_case(section, "DATA");
        if (!header && !data) {
            if (section.empty()) {
                warn(at, "unexpected text between sections");
            } else {
                warn(at, "unknown section " + std::string(section) + " skipped");
            }
        }
        s.skip_space();
        if (data && !s.at_end() && s.peek() == '(') {
            ScanError error; // DATA('name', ('SCHEMA')) of a file with several sections
            // When the parameters are broken by a stray ';', the scan has already passed it, and
            // the section's entries are still read after two warnings.
            if (!s.scan_arguments(error)) {
                const std::string what = std::string("DATA section parameters: ") + error.message;
                if (error.end_of_file) {
                    cut_warn(error.at, what);
                    break;
                }
                warn(error.at, what);
            }
            s.skip_space();
        }
        if (!header && !data) {
            // Skip to the end of the unknown part.
            for (;;) {
                if (!s.resync()) break;
                s.skip_space();
                std::size_t mark = s.pos();
                if (equals_no_case(s.keyword(), "ENDSEC")) {
                    s.skip_space();
                    s.accept(';');
                    break;
                }
                s.seek(mark);
            }
            continue;
        }
        if (!s.accept(';')) warn(s.pos(), "expected ';' after " + std::string(section));
        if (data) saw_data = true;

        // The entries of the section, up to ENDSEC.
        bool closed = false;
        for (;;) {
            if (!s.skip_space()) {
                cut_warn(s.pos(), "the file ends inside a comment");
                break;
            }
            if (s.at_end()) break;
            std::size_t entry_start = s.pos();
            StepRecord record;
            std::string_view type;
            if (s.peek() == '#') {
                if (header) {
                    warn(entry_start, "a data record in the header");
                }
                s.accept('#');
                std::uint64_t id = 0;
                bool digits = false, overflow = false;
                while (!s.at_end() && s.peek() >= '0' && s.peek() <= '9') {
                    // Tested before the multiplication. The limit is 1844674407370955160: up to
                    // there id * 10 + 9 still fits in 64 bits. The flag stays set for the
                    // remaining digits, so a wrapped value is never accepted; the six highest
                    // 64-bit numbers are refused too.
                    if (id > (UINT64_MAX - 9) / 10) overflow = true;
                    id = id * 10 + std::uint64_t(s.peek() - '0');
                    digits = true;
                    s.accept(s.peek());
                }
                s.skip_space();
                // Number 0 is refused because an id of 0 marks an entry without a number in the
                // code below.
                if (!digits || overflow || id == 0 || !s.accept('=')) {
                    warn(entry_start, overflow ? "record number out of range"
                                               : "malformed record (expected \"#number=\")");
                    if (!s.resync()) break;
                    continue;
                }
                record.id = id;
                s.skip_space();
            } else {
                if (s.at_end()) break;
            }
            if (!s.at_end() && s.peek() != '(') {
                type = s.keyword();
                if (type.empty()) {
                    warn(s.pos(), "unexpected character '" + std::string(1, s.peek()) + "'");
                    if (!s.resync()) break;
                    continue;
                }
                // Only an entry without a number can close the section; #5=ENDSEC(...) is read as
                // an ordinary record.
                if (record.id == 0 && equals_no_case(type, "ENDSEC")) {
                    s.skip_space();
                    if (!s.accept(';')) warn(s.pos(), "expected ';' after ENDSEC");
                    closed = true;
                    break;
                }
                s.skip_space();
            }
            // A complex record such as #7=(A()B()); has its '(' right after the '=', so it arrives
            // here with an empty type name.
            if (s.at_end() || s.peek() != '(') {
                if (s.at_end()) {
                    cut_warn(entry_start, "the file ends inside a record");
                    break;
                }
                if (record.id == 0 && !header) {
                    warn(entry_start, "unexpected text \"" + std::string(type) + "\"");
                    // The keyword and the blanks after it may have carried the scanner past a line
                    // break. Going back lets resync() see that break and stop at a '#' on the next
                    // line.
                    s.seek(entry_start + 1); // the next line may start a record
                } else {
                    warn(s.pos(), "expected '(' after the type name");
                }
                if (!s.resync()) break;
                continue;
            }
            record.begin = s.pos();
            ScanError error;
            if (!s.scan_arguments(error)) {
                std::string what = record.id ? "record #" + std::to_string(record.id) + ": " : "";
                if (error.end_of_file) {
                    cut_warn(error.at, what + error.message);
                    break;
                }
                warn(error.at, what + error.message);
                // No resync() here: scan_arguments() has already stopped just after the offending
                // ';'.
                continue;
            }
            std::size_t length = s.pos() - record.begin;
            s.skip_space();
            if (!s.accept(';')) {
                std::string what = record.id ? "record #" + std::to_string(record.id) + ": " : "";
                warn(s.pos(), what + "expected ';' after the record");
                if (!s.resync()) break;
                continue;
            }
            // StepRecord keeps the length in 32 bits, so a longer record cannot be represented.
            if (length > 0xFFFFFFFFu) {
                warn(entry_start, "record too long");
                continue;
            }
            record.length = std::uint32_t(length);
            record.type = intern_type(type);
            if (header) {
                header_.push_back(record);
            } else if (record.id == 0) {
                warn(entry_start, "an entry without a record number in the DATA section");
            } else {
                records_.push_back(record);
            }
        }
        if (!closed) {
            // Keeps the check after the loop from also reporting the absent END-ISO-10303-21,
            // which follows from the same cut.
            cut = true;
            cut_warn(s.pos(), std::string("the file ends without the ENDSEC of its ") +
                                  (header ? "HEADER" : "DATA") + " section (it may be cut short)");
            break;
        }
    }
    if (!saw_data) fatal("the file has no DATA section", s.pos());
    if (!saw_end && !cut)
        cut_warn(s.pos(), "the file ends without END-ISO-10303-21 (it may be cut short)");

    // The schema names of FILE_SCHEMA.
    StepArgs args;
    for (const StepRecord& record : header_) {
        // Names are interned in upper case, so this also matches a file that writes file_schema.
        if (type_name(record.type) != "FILE_SCHEMA") continue;
        if (!parse(record, args, diagnostics)) continue;
        for (StepValue schema : args[0]) {
            std::string name;
            for (char16_t c : decode(schema, diagnostics)) {
                // Schema names are kept as plain ASCII: lower-case letters are raised and anything
                // from 0x80 up becomes '?'.
                name += c < 0x80 ? char(c >= u'a' && c <= u'z' ? c - 32 : c) : '?';
            }
            schemas_.push_back(name);
        }
    }
}

void StepFile::build_id_index(Diagnostics& diagnostics) {
    std::uint64_t max_id = 0;
    for (const StepRecord& r : records_)
        max_id = std::max(max_id, r.id);
    // The table may have up to four 32-bit slots per record, or about 65536 for small files. With
    // 10,000 records the highest number may be 65,536, with 1,000,000 it may be 4,000,000; beyond
    // that the hash map is used.
    bool dense = max_id <= std::max<std::uint64_t>(4 * records_.size(), 1u << 16);
    auto note = [&](const StepRecord& r) {
        diagnostics.warning(line_of(r.begin), "duplicate record #" + std::to_string(r.id) +
                                                  " ignored (the first one is kept)");
    };
    if (dense) {
        dense_ids_.assign(std::size_t(max_id) + 1, 0xFFFFFFFFu);
        std::size_t out = 0;
        for (std::size_t i = 0; i < records_.size(); ++i) {
            // Compacts records_ in place; out never passes i, so no unread record is overwritten.
            // With the numbers 5, 7, 5, 9 the second 5 is reported and dropped, 9 moves from index
            // 3 to 2, and the slots of 5, 7 and 9 hold 0, 1 and 2.
            std::uint32_t& slot = dense_ids_[std::size_t(records_[i].id)];
            if (slot != 0xFFFFFFFFu) {
                note(records_[i]);
                continue;
            }
            slot = std::uint32_t(out);
            records_[out++] = records_[i];
        }
        records_.resize(out);
    } else {
        sparse_ids_.reserve(records_.size());
        std::size_t out = 0;
        for (std::size_t i = 0; i < records_.size(); ++i) {
            // emplace() leaves an existing entry alone, which keeps the first record of a number,
            // as in the dense case.
            if (!sparse_ids_.emplace(records_[i].id, std::uint32_t(out)).second) {
                note(records_[i]);
                continue;
            }
            records_[out++] = records_[i];
        }
        records_.resize(out);
    }
}

std::size_t StepFile::find(std::uint64_t id) const {
    // With no records the dense table still has its slot for number 0, holding the empty mark, so
    // every lookup gives npos.
    if (!dense_ids_.empty() || sparse_ids_.empty()) {
        if (id >= dense_ids_.size()) return npos;
        std::uint32_t index = dense_ids_[std::size_t(id)];
        return index == 0xFFFFFFFFu ? npos : index;
    }
    auto found = sparse_ids_.find(id);
    return found == sparse_ids_.end() ? npos : found->second;
}

bool StepFile::parse(const StepRecord& record, StepArgs& args, Diagnostics& diagnostics) const {
    const char* error = nullptr;
    std::uint64_t at = 0;
    // Passing record.begin as the base makes the error offset count from the start of the file, as
    // line_of() expects.
    if (args.parse(text_.substr(std::size_t(record.begin), record.length), record.begin, error,
                   at)) {
        return true;
    }
    std::string what = record.id ? "record #" + std::to_string(record.id) + ": " : "";
    diagnostics.warning(line_of(at), what + error + " (the record is ignored)");
    return false;
}

std::u16string StepFile::decode(const StepValue& value, Diagnostics& diagnostics) const {
    std::u16string out;
    // A value of another kind gives an empty string without a warning, so a caller that must tell
    // it from an empty string checks is_string() itself.
    if (!value.is_string()) return out;
    if (!decode_step_string(value.text(), out)) {
        diagnostics.warning(line_of(value.offset()), "broken escape sequence in a string");
    }
    return out;
}

std::uint64_t StepFile::line_of(std::uint64_t offset) const {
    // The table of line starts costs a pass over the whole text, so it is built only when a line
    // is first asked for. The entry for offset 0 makes it non-empty even for an empty text.
    if (line_starts_.empty()) {
        line_starts_.push_back(0);
        const char* p = text_.data();
        const char* end = p + text_.size();
        while ((p = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p))))) {
            ++p;
            line_starts_.push_back(std::uint64_t(p - text_.data()));
        }
    }
    auto it = std::upper_bound(line_starts_.begin(), line_starts_.end(), offset);
    return std::uint64_t(it - line_starts_.begin());
}

} // namespace orvana::ifc
