#pragma once
// The parsed arguments of one record of an ISO 10303-21 file: unset ($) and
// derived (*) values, integers, reals, strings, enumerations, binaries,
// references, lists and typed values such as IFCLABEL('x'). Strings keep their
// raw file form; StepFile::decode turns them into UTF-16.
#include <cstdint>
#include <string_view>
#include <vector>

namespace orvana::ifc {

enum class StepKind : std::uint8_t {
    Missing, // an attribute beyond the end of the record
    Null,    // $
    Derived, // *
    Integer,
    Real,
    String,
    Enum,
    Binary,
    Ref,
    List,
    Typed,
};

class StepArgs;

class StepValue {
public:
    StepValue() = default;
    StepKind kind() const;
    // Unset, derived or missing.
    bool is_null() const;
    bool is_string() const { return kind() == StepKind::String; }
    bool is_list() const { return kind() == StepKind::List; }
    bool is_number() const { return kind() == StepKind::Integer || kind() == StepKind::Real; }
    // The record number of a reference; 0 for any other value.
    std::uint64_t ref() const;
    std::int64_t integer() const;
    double number() const; // of an integer or a real; 0 otherwise
    // A string's raw text (between the quotes, escapes not decoded), an
    // enumeration's name (without the dots), a binary's digits or a typed
    // value's type name.
    std::string_view text() const;
    // The offset of the value in the file text.
    std::uint64_t offset() const;
    // A typed value's parameter (the first one when there are several).
    StepValue inner() const;

    // Elements of a list (or parameters of a typed value).
    std::size_t size() const;
    StepValue operator[](std::size_t index) const;
    class Iterator {
    public:
        StepValue operator*() const { return {args_, node_}; }
        Iterator& operator++();
        bool operator!=(const Iterator& other) const { return node_ != other.node_; }

    private:
        friend class StepValue;
        Iterator(const StepArgs* args, std::uint32_t node) : args_(args), node_(node) {}
        const StepArgs* args_;
        std::uint32_t node_;
    };
    Iterator begin() const;
    Iterator end() const;

private:
    friend class StepArgs;
    StepValue(const StepArgs* args, std::uint32_t node) : args_(args), node_(node) {}
    const StepArgs* args_ = nullptr;
    std::uint32_t node_ = 0;
};

class StepArgs {
public:
    // Attribute `index` of the record; a value of kind Missing beyond the end.
    StepValue operator[](std::size_t index) const;
    std::size_t size() const { return top_.size(); }

    // Parses the text of a record's arguments, from its opening to its closing
    // parenthesis. `base` is the offset of `text` in the file. On a syntax
    // error returns false with a message and the offset where it was found.
    bool parse(std::string_view text, std::uint64_t base, const char*& error,
               std::uint64_t& error_offset);

    // Internal representation: the values of a record as linked nodes.
    static constexpr std::uint32_t kEnd = 0xFFFFFFFFu;
    struct Node {
        StepKind kind = StepKind::Missing;
        std::uint32_t next = kEnd;  // the next element of the same list
        std::uint32_t first = kEnd; // the first element of a list or typed value
        std::uint32_t count = 0;    // number of elements of a list or typed value
        std::uint32_t length = 0;   // length of the text
        std::uint64_t offset = 0;   // offset of the text in the file
        union {
            std::int64_t integer;
            double real;
            std::uint64_t ref;
        };
        Node() : integer(0) {}
    };

private:
    friend class StepValue;
    const Node& node(std::uint32_t index) const;

    std::vector<Node> nodes_; // nodes_[0] is the always-missing value
    std::vector<std::uint32_t> top_;
    std::string_view text_;
    std::uint64_t base_ = 0;
};

} // namespace orvana::ifc
