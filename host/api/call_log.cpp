/*
 * Formats values as log text and keeps a bounded queue of call records. begin() stores a record
 * and returns its number, with which end() later fills in the result, so nested calls may end in
 * any order. The record at index i has the number first_ + i, also after records are dropped or
 * cleared.
 */
#include "host/api/call_log.h"

#include <cstdio>

namespace orvana::api {

namespace {

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string hex_colour(unsigned red, unsigned green, unsigned blue, unsigned fourth) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", red, green, blue, fourth);
    return text;
}

} // namespace

std::string log_value(bool value) {
    return value ? "true" : "false";
}

std::string log_value(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminating null, so the string is built from the end pointer.
    return std::string(text, result.ptr);
}

std::string log_value(const char16_t* text) {
    return text ? quoted(wide_to_utf8(text)) : "null";
}

std::string log_value(const char* text) {
    return text ? quoted(text) : "null";
}

std::string log_value(viewer::Color color) {
    return hex_colour(color.red, color.green, color.blue, color.alpha);
}

std::string log_value(viewer::ColorRGB color) {
    return hex_colour(color.red, color.green, color.blue, color.reserved);
}

uint64_t CallLog::begin(bool to_plugin, std::string plugin, std::string function,
                        std::string arguments) {
    // No stored record reaches this number, so end() ignores it.
    if (!enabled_) return UINT64_MAX;
    // With capacity 3 and calls 0 to 2 stored, the next begin() drops call 0, first_ becomes 1 and
    // the new number is 1 + 3 - 1 = 3.
    if (records_.size() == capacity_) {
        records_.pop_front();
        ++first_;
        ++dropped_;
    }
    CallRecord record;
    record.to_plugin = to_plugin;
    record.plugin = std::move(plugin);
    record.function = std::move(function);
    record.arguments = std::move(arguments);
    records_.push_back(std::move(record));
    return first_ + records_.size() - 1;
}

void CallLog::end(uint64_t call, std::string result) {
    // The first test keeps the unsigned subtraction from wrapping for a dropped call.
    if (call >= first_ && call - first_ < records_.size())
        records_[size_t(call - first_)].result = std::move(result);
}

void CallLog::clear() {
    // Numbers run on, so a call begun before the clear cannot write its result into a newer
    // record.
    first_ += records_.size();
    records_.clear();
    dropped_ = 0;
}

} // namespace orvana::api
