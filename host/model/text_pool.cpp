#include "host/model/text_pool.h"

#include <cstring>

namespace host::model {

namespace {
constexpr std::size_t kChunkChars = 32 * 1024;
}

template <class Char>
std::basic_string_view<Char> TextPool::copy(Arena<Char>& arena, std::basic_string_view<Char> text) {
    if (text.empty()) {
        static const Char empty[1] = {0};
        return {empty, 0};
    }
    std::size_t need = text.size() + 1;
    if (need > kChunkChars) {
        // A long text gets a chunk of its own; the current chunk keeps filling.
        arena.chunks.emplace_back(new Char[need]);
        bytes_ += need * sizeof(Char);
        Char* own = arena.chunks.back().get();
        std::memcpy(own, text.data(), text.size() * sizeof(Char));
        own[text.size()] = 0;
        return {own, text.size()};
    }
    if (need > arena.left) {
        arena.chunks.emplace_back(new Char[kChunkChars]);
        bytes_ += kChunkChars * sizeof(Char);
        arena.next = arena.chunks.back().get();
        arena.left = kChunkChars;
    }
    Char* out = arena.next;
    std::memcpy(out, text.data(), text.size() * sizeof(Char));
    out[text.size()] = 0;
    arena.next += need;
    arena.left -= need;
    return {out, text.size()};
}

std::u16string_view TextPool::intern(std::u16string_view text) {
    if (text.empty()) return copy(wide_, text);
    auto found = wideIndex_.find(text);
    if (found != wideIndex_.end()) return *found;
    auto stored = copy(wide_, text);
    wideIndex_.insert(stored);
    return stored;
}

std::string_view TextPool::intern(std::string_view text) {
    if (text.empty()) return copy(narrow_, text);
    auto found = narrowIndex_.find(text);
    if (found != narrowIndex_.end()) return *found;
    auto stored = copy(narrow_, text);
    narrowIndex_.insert(stored);
    return stored;
}

std::u16string_view TextPool::store(std::u16string_view text) {
    return copy(wide_, text);
}

void TextPool::clear() {
    wideIndex_.clear();
    narrowIndex_.clear();
    wide_ = {};
    narrow_ = {};
    bytes_ = 0;
}

} // namespace host::model
