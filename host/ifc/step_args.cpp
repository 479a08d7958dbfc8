/*
 * Parses the argument list of one STEP record into a flat array of nodes and gives typed access to
 * the values. Nodes refer to each other by index, through first-child and next-sibling links; node
 * 0 stands for a missing value and node 1 is the argument list itself. Parser fills the array in
 * one recursive pass, StepArgs::parse then turns offsets into file positions and lists the
 * top-level arguments, and StepValue is a handle of arguments and node index. Handles and texts go
 * stale when the StepArgs parses again or the record's text goes away.
 */
#include "host/ifc/step_args.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace orvana::ifc {

// ---------------------------------------------------------------- StepValue

StepKind StepValue::kind() const {
    // A default-made value has no arguments and reads as Missing, like node 0, so accessors can be
    // chained without checks.
    return args_ ? args_->node(node_).kind : StepKind::Missing;
}

bool StepValue::is_null() const {
    StepKind k = kind();
    return k == StepKind::Missing || k == StepKind::Null || k == StepKind::Derived;
}

std::uint64_t StepValue::ref() const {
    return kind() == StepKind::Ref ? args_->node(node_).ref : 0;
}

std::int64_t StepValue::integer() const {
    if (kind() == StepKind::Integer) return args_->node(node_).integer;
    if (kind() == StepKind::Real) {
        double d = args_->node(node_).real;
        // The bound lies just under the largest 64-bit integer, about 9.223e18, since casting a
        // double beyond that is undefined. The fraction is cut off: 2.9 gives 2 and -2.9 gives -2,
        // while 1e19 gives 0.
        if (std::isfinite(d) && std::fabs(d) < 9.2e18) return static_cast<std::int64_t>(d);
    }
    return 0;
}

double StepValue::number() const {
    if (kind() == StepKind::Integer) return double(args_->node(node_).integer);
    if (kind() == StepKind::Real) return args_->node(node_).real;
    return 0;
}

std::string_view StepValue::text() const {
    if (!args_) return {};
    const auto& n = args_->node(node_);
    switch (n.kind) {
    case StepKind::String:
    case StepKind::Enum:
    case StepKind::Binary:
    case StepKind::Typed:
        // Node offsets count from the start of the file, text_ from the start of the record: with
        // base_ 1000, offset 1012 is character 12. A string comes back as written, with doubled
        // quotes still in it; a typed value gives its type name.
        return args_->text_.substr(n.offset - args_->base_, n.length);
    default:
        return {};
    }
}

std::uint64_t StepValue::offset() const {
    return args_ ? args_->node(node_).offset : 0;
}

StepValue StepValue::inner() const {
    if (kind() != StepKind::Typed) return {};
    const auto& n = args_->node(node_);
    return n.first == StepArgs::kEnd ? StepValue{args_, 0} : StepValue{args_, n.first};
}

std::size_t StepValue::size() const {
    StepKind k = kind();
    return k == StepKind::List || k == StepKind::Typed ? args_->node(node_).count : 0;
}

// Walks the sibling links, so the cost grows with the index; iterate to visit a long list. An
// index past the end gives the missing node.
StepValue StepValue::operator[](std::size_t index) const {
    if (index >= size()) return {args_, 0};
    std::uint32_t at = args_->node(node_).first;
    while (index-- > 0)
        at = args_->node(at).next;
    return {args_, at};
}

StepValue::Iterator& StepValue::Iterator::operator++() {
    node_ = args_->node(node_).next;
    return *this;
}

StepValue::Iterator StepValue::begin() const {
    // A value that is neither a list nor a typed value has size 0 and gives begin() == end(), so a
    // range loop over $ or a single reference runs zero times.
    return {args_, size() ? args_->node(node_).first : StepArgs::kEnd};
}

StepValue::Iterator StepValue::end() const {
    return {args_, StepArgs::kEnd};
}

// ---------------------------------------------------------------- StepArgs

const StepArgs::Node& StepArgs::node(std::uint32_t index) const {
    return nodes_[index];
}

StepValue StepArgs::operator[](std::size_t index) const {
    // A record with fewer arguments than asked for yields Missing instead of failing.
    if (index >= top_.size()) return {this, 0};
    return {this, top_[index]};
}

namespace {

// Nested lists deeper than this are refused (no real file comes close).
constexpr int kMaxDepth = 64;

// Keeps node indexes rather than references across calls that add nodes, because growth can move
// the whole array. Functions that return an index give 0 after a failure of their own, and
// parse_list checks error before linking a child.
class Parser {
public:
    Parser(std::string_view text, std::vector<StepArgs::Node>* nodes)
        : text_(text), nodes_(nodes) {}
    const char* error = nullptr;
    std::size_t error_at = 0;
    std::size_t pos = 0;

    void skip_space() {
        while (pos < text_.size()) {
            char c = text_[pos];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++pos;
            } else if (c == '/' && pos + 1 < text_.size() && text_[pos + 1] == '*') {
                std::size_t close = text_.find("*/", pos + 2);
                if (close == std::string_view::npos) return fail("unterminated comment");
                pos = close + 2;
            } else {
                return;
            }
        }
    }

    // The first error is the one kept, with its position. Moving pos to the end makes the loops
    // and checks that follow stop, so a failure deep inside unwinds without further reading.
    void fail(const char* message) {
        if (!error) {
            error = message;
            error_at = pos;
        }
        pos = text_.size();
    }

    // Parses "(" value {"," value} ")" starting at pos; the elements are linked
    // as children of node `list`.
    void parse_list(std::uint32_t list, int depth) {
        // The argument list is depth 0 and nesting adds one, so 64 levels inside it are accepted
        // and the 65th is refused. This bounds the recursion between parse_list and parse_value.
        if (depth > kMaxDepth) return fail("lists nested too deeply");
        ++pos; // (
        skip_space();
        if (pos < text_.size() && text_[pos] == ')') {
            ++pos;
            return;
        }
        std::uint32_t last = StepArgs::kEnd;
        for (;;) {
            std::uint32_t child = parse_value(depth);
            if (error) return;
            if (last == StepArgs::kEnd) {
                (*nodes_)[list].first = child;
            } else {
                (*nodes_)[last].next = child;
            }
            last = child;
            ++(*nodes_)[list].count;
            skip_space();
            if (pos >= text_.size()) return fail("unexpected end of record");
            char c = text_[pos];
            if (c == ',') {
                ++pos;
                skip_space();
                continue;
            }
            if (c == ')') {
                ++pos;
                return;
            }
            return fail("expected ',' or ')'");
        }
    }

    std::uint32_t add(StepKind kind, std::size_t from, std::size_t length) {
        nodes_->emplace_back();
        auto& n = nodes_->back();
        n.kind = kind;
        n.offset = from;
        n.length = static_cast<std::uint32_t>(length);
        return static_cast<std::uint32_t>(nodes_->size() - 1);
    }

    static bool is_ident(char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    }

    std::uint32_t parse_value(int depth) {
        skip_space();
        if (pos >= text_.size()) {
            fail("unexpected end of record");
            return 0;
        }
        char c = text_[pos];
        std::size_t start = pos;
        switch (c) {
        case '$':
            ++pos;
            return add(StepKind::Null, start, 1);
        case '*':
            ++pos;
            return add(StepKind::Derived, start, 1);
        case '(': {
            std::uint32_t list = add(StepKind::List, start, 0);
            parse_list(list, depth + 1);
            return list;
        }
        case '\'': {
            std::size_t at = pos + 1;
            for (;;) {
                std::size_t quote = text_.find('\'', at);
                if (quote == std::string_view::npos) {
                    fail("unterminated string");
                    return 0;
                }
                // Two quotes in a row stand for one quote in the text, so the search goes on
                // behind them. For 'a''b' the node covers a''b, 4 characters, without the outer
                // quotes.
                if (quote + 1 < text_.size() && text_[quote + 1] == '\'') {
                    at = quote + 2;
                    continue;
                }
                pos = quote + 1;
                return add(StepKind::String, start + 1, quote - start - 1);
            }
        }
        case '"': {
            std::size_t close = text_.find('"', pos + 1);
            if (close == std::string_view::npos) {
                fail("unterminated binary value");
                return 0;
            }
            pos = close + 1;
            return add(StepKind::Binary, start + 1, close - start - 1);
        }
        case '#': {
            ++pos;
            std::uint64_t id = 0;
            std::size_t digits = 0;
            while (pos < text_.size() && text_[pos] >= '0' && text_[pos] <= '9') {
                // Tests before multiplying that even a 9 as the next digit fits: the largest id
                // let through, 1844674407370955160, becomes at most 18446744073709551609, below
                // the 64-bit limit.
                if (id > (UINT64_MAX - 9) / 10) {
                    fail("record number out of range");
                    return 0;
                }
                id = id * 10 + std::uint64_t(text_[pos] - '0');
                ++pos;
                ++digits;
            }
            if (digits == 0) {
                fail("expected a record number after '#'");
                return 0;
            }
            std::uint32_t n = add(StepKind::Ref, start, pos - start);
            (*nodes_)[n].ref = id;
            return n;
        }
        case '.': {
            // A dot before a digit starts a number such as .5; otherwise it opens an enumeration
            // such as .T., whose node covers the name without the dots.
            if (pos + 1 < text_.size() && text_[pos + 1] >= '0' && text_[pos + 1] <= '9') {
                return parse_number();
            }
            ++pos;
            std::size_t name_start = pos;
            while (pos < text_.size() && is_ident(text_[pos]))
                ++pos;
            if (pos >= text_.size() || text_[pos] != '.' || pos == name_start) {
                fail("malformed enumeration value");
                return 0;
            }
            ++pos;
            return add(StepKind::Enum, name_start, pos - 1 - name_start);
        }
        default:
            break;
        }
        if ((c >= '0' && c <= '9') || c == '-' || c == '+') return parse_number();
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') {
            while (pos < text_.size() && is_ident(text_[pos]))
                ++pos;
            // The length is fixed before space is skipped, so IFCLABEL ('x') still gives the name
            // IFCLABEL. The value inside becomes a child, as in a list.
            std::uint32_t typed = add(StepKind::Typed, start, pos - start);
            skip_space();
            if (pos >= text_.size() || text_[pos] != '(') {
                fail("expected '(' after a type name");
                return 0;
            }
            parse_list(typed, depth + 1);
            return typed;
        }
        fail("unexpected character");
        return 0;
    }

    std::uint32_t parse_number() {
        std::size_t start = pos;
        if (text_[pos] == '-' || text_[pos] == '+') ++pos;
        std::size_t digits_start = pos;
        while (pos < text_.size() && text_[pos] >= '0' && text_[pos] <= '9')
            ++pos;
        bool real = false;
        if (pos < text_.size() && text_[pos] == '.') {
            real = true;
            ++pos;
            while (pos < text_.size() && text_[pos] >= '0' && text_[pos] <= '9')
                ++pos;
        }
        if (pos < text_.size() && (text_[pos] == 'E' || text_[pos] == 'e')) {
            real = true;
            ++pos;
            if (pos < text_.size() && (text_[pos] == '-' || text_[pos] == '+')) ++pos;
            std::size_t exp_start = pos;
            while (pos < text_.size() && text_[pos] >= '0' && text_[pos] <= '9')
                ++pos;
            if (pos == exp_start) {
                fail("malformed number");
                return 0;
            }
        }
        // A lone sign leaves pos at digits_start, and a lone dot, with or without a sign, leaves
        // it one further; neither has a digit to convert.
        if (pos == digits_start || (pos == digits_start + 1 && text_[digits_start] == '.')) {
            fail("malformed number");
            return 0;
        }
        std::string_view token = text_.substr(start, pos - start);
        std::uint32_t n = add(real ? StepKind::Real : StepKind::Integer, start, token.size());
        auto& node = (*nodes_)[n];
        // from_chars accepts neither a leading '+' nor a bare leading '.'.
        char buffer[64];
        std::string_view digits = token;
        if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
        // The buffer keeps room for the 0 put before a leading dot, turning -.5 into -0.5. A
        // longer number is converted straight from the record's text.
        if (digits.size() < sizeof(buffer) - 2 && real) {
            std::size_t len = 0;
            bool negative = !digits.empty() && digits[0] == '-';
            if (negative) buffer[len++] = '-';
            std::string_view rest = negative ? digits.substr(1) : digits;
            if (!rest.empty() && rest[0] == '.') buffer[len++] = '0';
            std::memcpy(buffer + len, rest.data(), rest.size());
            len += rest.size();
            digits = std::string_view(buffer, len);
        }
        if (!real) {
            auto result =
                std::from_chars(digits.data(), digits.data() + digits.size(), node.integer);
            if (result.ec == std::errc()) return n;
            // Too big for an integer: keep it as a real.
            node.kind = StepKind::Real;
        }
        double value = 0;
        auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (result.ec != std::errc() || !std::isfinite(value)) {
            // Points the error at the number's first character, since fail records the current
            // pos.
            pos = start;
            fail("number out of range");
            return 0;
        }
        node.real = value;
        return n;
    }

private:
    std::string_view text_;
    std::vector<StepArgs::Node>* nodes_;
};

} // namespace

// Returns false on the first error and then sets error and error_offset; on success both are left
// alone. `text` is kept as a view, so it must outlive the texts read from here.
bool StepArgs::parse(std::string_view text, std::uint64_t base, const char*& error,
                     std::uint64_t& error_offset) {
    nodes_.clear();
    top_.clear();
    text_ = text;
    base_ = base;
    nodes_.emplace_back(); // node 0: missing
    Parser parser(text, &nodes_);
    parser.skip_space();
    if (parser.pos >= text.size() || text[parser.pos] != '(') {
        parser.fail("expected '('");
    } else {
        nodes_.emplace_back(); // node 1: the record's argument list
        nodes_[1].kind = StepKind::List;
        parser.parse_list(1, 0);
    }
    if (parser.error) {
        error = parser.error;
        error_offset = base + parser.error_at;
        // Leaves just the missing node; top_ is still empty, so arguments read after a failure
        // come back as Missing.
        nodes_.resize(1);
        return false;
    }
    // Offsets were relative to the record text; make them file offsets.
    for (auto& n : nodes_)
        n.offset += base;
    // Lists the top level once, so that attributes can be reached by position without walking the
    // links.
    for (std::uint32_t at = nodes_[1].first; at != kEnd; at = nodes_[at].next)
        top_.push_back(at);
    return true;
}

} // namespace orvana::ifc
