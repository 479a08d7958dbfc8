#pragma once
// The host's message boxes and file dialogs. Headless, nobody sits in front
// of them: their answers come from the automation, queued in advance. A
// message box without a queued answer takes its default button; a file
// dialog without one is cancelled. With a window, the host asks the user
// there when no answer is queued.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "host/api/automation.h"

namespace orvana::api {

class Dialogs {
public:
    // --- Message boxes
    void queue_message_box_answer(int32_t answer) { message_box_answers_.push_back(answer); }
    bool has_message_box_answer() const { return !message_box_answers_.empty(); }
    int32_t message_box(const std::string& plugin, const char16_t* caption, const char16_t* text,
                        uint32_t flags);
    const std::vector<MessageBoxRecord>& message_boxes() const { return message_boxes_; }
    // The button a message box with these flags answers by default.
    static int32_t default_answer(uint32_t flags);

    // --- Open dialog
    void queue_open_answer(std::vector<std::u16string> files) {
        open_answers_.push_back(std::move(files));
    }
    bool has_open_answer() const { return !open_answers_.empty(); }
    const std::u16string& open_filter() const { return open_filter_; }
    void set_open_params(const char16_t* filter);
    bool open(bool multiple);
    int32_t open_file_count() const { return static_cast<int32_t>(chosen_files_.size()); }
    // Null for an index out of range.
    const char16_t* open_file(int32_t index) const;

    // --- Save dialog
    void queue_save_answer(std::u16string file) { save_answers_.push_back(std::move(file)); }
    bool has_save_answer() const { return !save_answers_.empty(); }
    const std::u16string& save_filter() const { return save_filter_; }
    const std::u16string& proposed_name() const { return proposed_name_; }
    void set_save_params(const char16_t* filter, const char16_t* proposed_name);
    bool save();
    const char16_t* save_name() const { return save_name_.c_str(); }

private:
    std::deque<int32_t> message_box_answers_;
    std::vector<MessageBoxRecord> message_boxes_;
    std::deque<std::vector<std::u16string>> open_answers_;
    std::u16string open_filter_;
    std::vector<std::u16string> chosen_files_;
    std::deque<std::u16string> save_answers_;
    std::u16string save_filter_, proposed_name_, save_name_;
};

} // namespace orvana::api
