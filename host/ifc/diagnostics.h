#pragma once
// Problems found while reading a model file. Each names the line of the file
// where it was found; warnings leave the rest of the model usable. Only the
// first warnings are kept, the rest are counted.
#include <cstdint>
#include <string>
#include <vector>

#include "base/exception.h"

namespace orvana::ifc {

struct Diagnostic {
    std::uint64_t line = 0; // 1-based; 0 when the problem has no place in the file
    std::string message;    // UTF-8
};

class Diagnostics {
public:
    explicit Diagnostics(std::size_t keep = 100) : keep_(keep) {}

    void warning(std::uint64_t line, std::string message);
    const std::vector<Diagnostic>& warnings() const { return kept_; }
    // Every warning reported, the dropped ones included.
    std::uint64_t count() const { return count_; }
    // "line 12: ..." for each kept warning, and a last line for the dropped ones.
    std::vector<std::string> lines() const;

private:
    std::size_t keep_;
    std::vector<Diagnostic> kept_;
    std::uint64_t count_ = 0;
};

// A file that cannot be read at all; the message names the file and the line.
class ReadError : public Exception {
public:
    ReadError(const std::string& message, std::uint64_t line) : Exception(message), line_(line) {}
    std::uint64_t line() const { return line_; }

private:
    std::uint64_t line_;
};

} // namespace orvana::ifc
