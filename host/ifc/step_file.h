#pragma once
// An ISO 10303-21 file in memory, indexed by record: the header (with its
// schema) and one entry per data record "#id=TYPE(...);". Reading the file
// checks the structure of every record (strings, comments, parentheses and the
// closing ';') but parses a record's arguments only when asked (parse()), so a
// file is indexed at the speed of a scan and only the records a reader needs
// are taken apart.
//
// Faults leave the rest usable: a malformed record is reported (with its line)
// and skipped, a duplicate record number keeps the first record, a file cut
// short keeps the records before the cut. A file that is not an ISO 10303-21
// file at all raises ReadError.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/ifc/diagnostics.h"
#include "host/ifc/step_args.h"
#include "host/model/large_allocator.h"

namespace orvana::ifc {

struct StepRecord {
    std::uint64_t id = 0;     // the record number (0 for header records)
    std::uint64_t begin = 0;  // offset of the '(' that opens the arguments
    std::uint32_t length = 0; // up to and including the closing ')'
    std::uint32_t type = 0;   // index into StepFile::type_name()
};

class StepFile {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    static constexpr std::uint32_t kNoType = 0xFFFFFFFFu;

    // Reads and indexes the file at `path` (UTF-8). Problems go to `diagnostics`.
    static std::unique_ptr<StepFile> open(const std::string& path, Diagnostics& diagnostics);
    // The same for a text in memory; `name` stands for the file in messages.
    static std::unique_ptr<StepFile> from_text(std::string text, Diagnostics& diagnostics,
                                               std::string name = "(memory)");
    ~StepFile();

    const std::string& name() const { return name_; }
    std::string_view text() const { return text_; }
    // The schema identifiers of FILE_SCHEMA, upper case ("IFC2X3", "IFC4").
    const std::vector<std::string>& schemas() const { return schemas_; }
    // Header records (FILE_DESCRIPTION, FILE_NAME, FILE_SCHEMA, ...).
    const std::vector<StepRecord>& header() const { return header_; }

    // Data records in file order.
    std::size_t size() const { return records_.size(); }
    const StepRecord& record(std::size_t index) const { return records_[index]; }
    // The index of the record with that number; npos when there is none.
    std::size_t find(std::uint64_t id) const;

    // Entity type names as written, upper case; complex records have "".
    std::string_view type_name(std::uint32_t type) const { return types_[type]; }
    std::uint32_t type_count() const { return std::uint32_t(types_.size()); }
    // The index of an (upper-case) type name; kNoType when no record has it.
    std::uint32_t type_index(std::string_view name) const;

    // Parses a record's arguments into `args`. On a syntax error reports it
    // and returns false.
    bool parse(const StepRecord& record, StepArgs& args, Diagnostics& diagnostics) const;
    // Decodes a string value; a broken escape is reported as a warning.
    std::u16string decode(const StepValue& value, Diagnostics& diagnostics) const;

    // The 1-based line of an offset in the text.
    std::uint64_t line_of(std::uint64_t offset) const;

    // Where the text was found to end too early (inside a record, string or
    // comment, or before the end of its sections): the first such problem,
    // with line 0 when the file is whole.
    const Diagnostic& cut_short() const { return cut_short_; }

private:
    StepFile() = default;
    StepFile(const StepFile&) = delete;
    StepFile& operator=(const StepFile&) = delete;
    void scan(Diagnostics& diagnostics);
    std::uint32_t intern_type(std::string_view name);
    std::uint32_t intern_type_slow(std::string_view name);
    void build_id_index(Diagnostics& diagnostics);

    std::string name_;
    std::string buffer_;     // the text given by from_text() or read by open()
    void* mapped_ = nullptr; // or the file mapped by open()
    std::size_t mapped_size_ = 0;
    std::string_view text_;
    std::vector<std::string> schemas_;
    std::vector<StepRecord> header_;
    std::vector<StepRecord, model::LargeAllocator<StepRecord>> records_;
    std::vector<std::string_view> types_;
    std::vector<std::unique_ptr<std::string>> type_store_; // upper-cased copies
    std::unordered_map<std::string_view, std::uint32_t> type_index_;
    struct TypeCacheEntry {
        std::string_view name; // in the file text
        std::uint32_t type = 0;
    };
    static constexpr std::size_t kTypeCacheSize = 509;
    TypeCacheEntry type_cache_[kTypeCacheSize];
    // Record number to record index: dense when the numbers are, else hashed.
    std::vector<std::uint32_t, model::LargeAllocator<std::uint32_t>> dense_ids_;
    std::unordered_map<std::uint64_t, std::uint32_t> sparse_ids_;
    mutable std::vector<std::uint64_t> line_starts_; // built on first use
    Diagnostic cut_short_;
};

} // namespace orvana::ifc
