/*
 * Appends warnings in the order they arrive and turns them into text, deriving the number dropped
 * from count_ instead of storing it.
 */
#include "host/ifc/diagnostics.h"

namespace orvana::ifc {

void Diagnostics::warning(std::uint64_t line, std::string message) {
    ++count_;
    if (kept_.size() < keep_) kept_.push_back({line, std::move(message)});
}

std::vector<std::string> Diagnostics::lines() const {
    std::vector<std::string> out;
    for (const Diagnostic& d : kept_) {
        out.push_back(d.line ? "line " + std::to_string(d.line) + ": " + d.message : d.message);
    }
    // With 100 kept and 103 reported, this adds "3 more warnings".
    if (count_ > kept_.size()) {
        out.push_back(std::to_string(count_ - kept_.size()) + " more warnings");
    }
    return out;
}

} // namespace orvana::ifc
