#pragma once
// Storage for the texts of a model. Every text handed out stays at the same
// address, followed by a terminating zero, until the pool is cleared, so
// callers may keep the pointers (the host hands them to plug-ins as C strings).
#include <cstddef>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace orvana::model {

class TextPool {
public:
    TextPool() = default;
    TextPool(const TextPool&) = delete;
    TextPool& operator=(const TextPool&) = delete;

    // A stable copy of the text; equal texts share one copy.
    std::u16string_view intern(std::u16string_view text);
    std::string_view intern(std::string_view text);
    // A stable copy of a text that is unlikely to repeat (GUIDs, descriptions).
    std::u16string_view store(std::u16string_view text);

    // Drops every text; views handed out before become invalid.
    void clear();
    // Bytes held by the pool's chunks (for memory statistics).
    std::size_t bytes() const { return bytes_; }

private:
    template <class Char> struct Arena {
        std::vector<std::unique_ptr<Char[]>> chunks;
        Char* next = nullptr;
        std::size_t left = 0;
        std::unordered_set<std::basic_string_view<Char>> interned;
    };
    template <class Char>
    std::basic_string_view<Char> copy(Arena<Char>& arena, std::basic_string_view<Char> text);
    template <class Char>
    std::basic_string_view<Char> intern(Arena<Char>& arena, std::basic_string_view<Char> text);

    Arena<char16_t> wide_;
    Arena<char> narrow_;
    std::size_t bytes_ = 0;
};

} // namespace orvana::model
