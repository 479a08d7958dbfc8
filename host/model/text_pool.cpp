/*
 * Copies texts into chunks that are neither moved nor resized, which keeps the views valid until
 * clear(). Wide and narrow texts have an arena each; intern asks the arena's set first and copies
 * only a new text, while store copies each time.
 */
#include "host/model/text_pool.h"

#include <cstring>

namespace orvana::model {

namespace {
constexpr std::size_t kChunkChars = 32 * 1024;
}

template <class Char>
std::basic_string_view<Char> TextPool::copy(Arena<Char>& arena, std::basic_string_view<Char> text) {
    if (text.empty()) {
        static const Char empty[1] = {0};
        return {empty, 0};
    }
    const std::size_t need = text.size() + 1;
    Char* out;
    if (need > kChunkChars) {
        // A long text gets a chunk of its own; the current chunk keeps filling.
        arena.chunks.emplace_back(new Char[need]);
        bytes_ += need * sizeof(Char);
        out = arena.chunks.back().get();
    } else {
        // What is left of the old chunk stays unused: with 100 characters left, a text that needs
        // 101 starts a new chunk.
        if (need > arena.left) {
            arena.chunks.emplace_back(new Char[kChunkChars]);
            bytes_ += kChunkChars * sizeof(Char);
            arena.next = arena.chunks.back().get();
            arena.left = kChunkChars;
        }
        out = arena.next;
        arena.next += need;
        arena.left -= need;
    }
    std::memcpy(out, text.data(), text.size() * sizeof(Char));
    out[text.size()] = 0;
    return {out, text.size()};
}

template <class Char>
std::basic_string_view<Char> TextPool::intern(Arena<Char>& arena,
                                              std::basic_string_view<Char> text) {
    if (text.empty()) return copy(arena, text);
    auto found = arena.interned.find(text);
    if (found != arena.interned.end()) return *found;
    auto stored = copy(arena, text);
    // The set holds views, so it must get the stored copy: the caller's text may not live on.
    arena.interned.insert(stored);
    return stored;
}

std::u16string_view TextPool::intern(std::u16string_view text) {
    return intern(wide_, text);
}

std::string_view TextPool::intern(std::string_view text) {
    return intern(narrow_, text);
}

std::u16string_view TextPool::store(std::u16string_view text) {
    return copy(wide_, text);
}

void TextPool::clear() {
    // Also resets next and left, which would otherwise point into freed chunks.
    wide_ = {};
    narrow_ = {};
    bytes_ = 0;
}

} // namespace orvana::model
