#pragma once
// The log of the calls between the host and its plug-ins, and the texts the
// log shows for the values that cross the boundary.
#include <charconv>
#include <cstdint>
#include <deque>
#include <string>
#include <type_traits>
#include <vector>

#include "host/api/automation.h"
#include "host/api/host_text.h"

namespace orvana::api {

// Texts of values in the log: numbers in decimal, truth values as true and
// false, texts quoted, callbacks as "callback", other pointers as "&" or
// "null" (the log never reads through them).
std::string log_value(bool value);
std::string log_value(double value);
std::string log_value(const char16_t* text);
std::string log_value(const char* text);
std::string log_value(viewer::Color color);
std::string log_value(viewer::ColorRGB color);

template <class T> std::string log_value(T value) {
    if constexpr (std::is_integral_v<T>) {
        return std::to_string(value);
    } else if constexpr (std::is_pointer_v<T> && std::is_function_v<std::remove_pointer_t<T>>) {
        return value ? "callback" : "null";
    } else if constexpr (std::is_pointer_v<T>) {
        return value ? "&" : "null";
    } else {
        static_assert(std::is_integral_v<T>, "no log text for this type");
    }
}

// Appends the log text of a value: integers written in place, other values
// as log_value gives them.
template <class T> void append_log_value(std::string& text, const T& value) {
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
                  !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> &&
                  !std::is_same_v<T, char32_t> && !std::is_same_v<T, wchar_t>) {
        char digits[24];
        text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    } else {
        text += log_value(value);
    }
}

template <class... Values> std::string log_values(const Values&... values) {
    std::string text;
    bool first = true;
    [[maybe_unused]] const auto append = [&](const auto& value) {
        if (!first) text += ", ";
        first = false;
        append_log_value(text, value);
    };
    (append(values), ...);
    return text;
}

// The newest calls, at most `capacity` of them: the oldest go (and are
// counted) as new ones come, so a long session keeps a bounded log.
class CallLog {
public:
    static constexpr size_t default_capacity = 100000;
    explicit CallLog(size_t capacity = default_capacity) : capacity_(capacity ? capacity : 1) {}

    // Records a call as it begins (nothing while switched off); the answer is
    // set when it ends, if the call is still in the log. The number names the
    // call for end().
    uint64_t begin(bool to_plugin, std::string plugin, std::string function, std::string arguments);
    void end(uint64_t call, std::string result);

    const std::deque<CallRecord>& records() const { return records_; }
    // Calls that left the log for newer ones since the last clear.
    uint64_t dropped() const { return dropped_; }
    void clear();
    void set_enabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }

private:
    std::deque<CallRecord> records_;
    size_t capacity_;
    uint64_t first_ = 0; // the number of records_.front()
    uint64_t dropped_ = 0;
    bool enabled_ = true;
};

} // namespace orvana::api
