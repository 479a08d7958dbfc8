/*
 * Answers message boxes and file dialogs from queues, oldest answer first, each used once. The
 * filters and the proposed name are only stored for reading back and do not restrict the answers.
 * open() and save() keep their outcome in members, which the getters read until the next dialog of
 * that kind.
 */
#include "host/api/dialogs.h"

#include "host/api/host_text.h"

namespace orvana::api {

int32_t Dialogs::default_answer(uint32_t flags) {
    using namespace viewer;
    // The buttons of each set, in the order they stand in the box.
    static constexpr int32_t sets[][3] = {
        {IdOk, IdOk, IdOk},      {IdOk, IdCancel, IdCancel}, {IdAbort, IdRetry, IdIgnore},
        {IdYes, IdNo, IdCancel}, {IdYes, IdNo, IdNo},        {IdRetry, IdCancel, IdCancel},
    };
    const uint32_t set = flags & MbButtonsMask;
    if (set >= std::size(sets)) return IdOk;
    const uint32_t position = (flags & MbDefaultButtonMask) >> 8;
    // Shorter sets repeat their last button, so positions 0 to 2 are valid in each row. Default
    // bits of 0x100 give position 1, IdNo in a yes/no set; position 3 falls back to the first
    // button.
    return sets[set][position < 3 ? position : 0];
}

int32_t Dialogs::message_box(const std::string& plugin, const char16_t* caption,
                             const char16_t* text, uint32_t flags) {
    MessageBoxRecord record;
    record.plugin = plugin;
    record.caption = view_of(caption);
    record.text = view_of(text);
    record.flags = flags;
    if (message_box_answers_.empty()) {
        record.answer = default_answer(flags);
    } else {
        record.answer = message_box_answers_.front();
        message_box_answers_.pop_front();
    }
    message_boxes_.push_back(record);
    return record.answer;
}

void Dialogs::set_open_params(const char16_t* filter) {
    open_filter_ = view_of(filter);
}

bool Dialogs::open(bool multiple) {
    // Cleared first, so a cancelled dialog does not leave the previous files readable.
    chosen_files_.clear();
    if (open_answers_.empty()) return false;
    chosen_files_ = std::move(open_answers_.front());
    open_answers_.pop_front();
    if (!multiple && chosen_files_.size() > 1) chosen_files_.resize(1);
    // A queued empty list is used up and counts as cancelled.
    return !chosen_files_.empty();
}

const char16_t* Dialogs::open_file(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= chosen_files_.size()) return nullptr;
    // The pointer is into chosen_files_ and does not outlive the next open().
    return chosen_files_[index].c_str();
}

void Dialogs::set_save_params(const char16_t* filter, const char16_t* proposed_name) {
    save_filter_ = view_of(filter);
    proposed_name_ = view_of(proposed_name);
}

bool Dialogs::save() {
    save_name_.clear();
    if (save_answers_.empty()) return false;
    save_name_ = std::move(save_answers_.front());
    save_answers_.pop_front();
    return !save_name_.empty();
}

} // namespace orvana::api
