#include "plugin/formula_results.h"

#include <functional>
#include <string>
#include <vector>

#include "base/zip_file.h"
#include "platform/win/code_page.h"

namespace {

// The package's small parts (the workbook part and relationships) are read
// whole up to this size; a larger one is not a workbook this reads.
constexpr size_t MaxPartSize = size_t(16) << 20;
// The longest tag (with its attributes) a sheet's cells may have.
constexpr size_t MaxTagSize = size_t(1) << 20;

// One start, end or empty-element tag: its local name (any prefix dropped)
// and its attributes by local name, values decoded; and whether text other
// than white space came between the tag before and this one.
struct Tag {
    bool end = false;
    bool empty = false;
    bool textBefore = false;
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;

    const std::string* attribute(const char* wanted) const {
        for (const auto& [key, value] : attributes)
            if (key == wanted) return &value;
        return nullptr;
    }
};

std::string localName(const std::string& name) {
    const size_t colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

void appendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x110000) {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// An attribute value with the predefined entities and character references
// replaced.
std::string decode(const std::string& raw) {
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '&') {
            out += raw[i];
            continue;
        }
        const size_t semicolon = raw.find(';', i);
        if (semicolon == std::string::npos) {
            out += raw.substr(i);
            break;
        }
        const std::string entity = raw.substr(i + 1, semicolon - i - 1);
        if (entity == "amp") {
            out += '&';
        } else if (entity == "lt") {
            out += '<';
        } else if (entity == "gt") {
            out += '>';
        } else if (entity == "quot") {
            out += '"';
        } else if (entity == "apos") {
            out += '\'';
        } else if (entity.size() > 1 && entity[0] == '#') {
            const bool hex = entity[1] == 'x' || entity[1] == 'X';
            appendUtf8(out, uint32_t(std::strtoul(entity.c_str() + (hex ? 2 : 1), nullptr,
                                                  hex ? 16 : 10)));
        } else {
            out += raw.substr(i, semicolon - i + 1);
        }
        i = semicolon;
    }
    return out;
}

// The tag between "<" and ">"; false for a declaration, comment or
// processing instruction (which the scanner passes over).
bool parseTag(const std::string& text, Tag& tag) {
    tag = Tag();
    if (text.empty() || text[0] == '!' || text[0] == '?') return false;
    size_t i = 0;
    if (text[0] == '/') {
        tag.end = true;
        i = 1;
    }
    size_t last = text.size();
    if (last > 0 && text[last - 1] == '/') {
        tag.empty = true;
        --last;
    }
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    const size_t nameStart = i;
    while (i < last && !blank(text[i]))
        ++i;
    tag.name = localName(text.substr(nameStart, i - nameStart));
    while (i < last) {
        while (i < last && blank(text[i]))
            ++i;
        const size_t keyStart = i;
        while (i < last && text[i] != '=' && !blank(text[i]))
            ++i;
        const std::string key = text.substr(keyStart, i - keyStart);
        while (i < last && (blank(text[i]) || text[i] == '='))
            ++i;
        if (i >= last || (text[i] != '"' && text[i] != '\'')) break;
        const char quote = text[i++];
        const size_t valueStart = i;
        while (i < last && text[i] != quote)
            ++i;
        if (!key.empty())
            tag.attributes.emplace_back(localName(key),
                                        decode(text.substr(valueStart, i - valueStart)));
        ++i;
    }
    return true;
}

// Feeds bytes of an XML text and hands each tag to the callback, never
// holding more than one tag; texts, comments, CDATA sections and
// declarations are passed over. False once a tag is longer than MaxTagSize.
class TagScanner {
public:
    explicit TagScanner(std::function<void(const Tag&)> onTag) : onTag(std::move(onTag)) {}

    bool feed(const char* data, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            const char c = data[i];
            switch (state) {
            case Text:
                if (c == '<') {
                    state = Markup;
                    buffer.clear();
                } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
                    text = true;
                }
                break;
            case Markup:
                buffer += c;
                if (buffer == "!--") {
                    state = Comment;
                } else if (buffer == "![CDATA[") {
                    state = Cdata;
                } else if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    buffer.pop_back();
                    Tag tag;
                    if (parseTag(buffer, tag)) {
                        tag.textBefore = text;
                        onTag(tag);
                    }
                    text = false;
                    state = Text;
                }
                if (buffer.size() > MaxTagSize) return false;
                break;
            case Comment:
            case Cdata:
                // Only the closing characters are kept.
                buffer += c;
                if (buffer.size() > 3) buffer.erase(0, buffer.size() - 3);
                if ((state == Comment && buffer == "-->") || (state == Cdata && buffer == "]]>"))
                    state = Text;
                break;
            }
        }
        return true;
    }

private:
    enum State { Text, Markup, Comment, Cdata };
    State state = Text;
    char quote = 0;
    bool text = false;
    std::string buffer;
    std::function<void(const Tag&)> onTag;
};

// The entry as bytes, whole; false when missing, larger than the limit or
// damaged.
bool readPart(Zip_File& zip, const std::string& name, std::string& bytes) {
    if (!zip.goto_file(name.c_str()) || zip.current_size() > MaxPartSize) return false;
    if (!zip.begin_read_current_file()) return false;
    bytes.clear();
    char piece[16384];
    for (unsigned n; (n = zip.read_current_file(piece, sizeof piece)) > 0;) {
        bytes.append(piece, n);
        if (bytes.size() > MaxPartSize) return false;
    }
    return zip.end_read_current_file();
}

// Hands the entry's tags to the callback, reading it in pieces.
bool scanPart(Zip_File& zip, const std::string& name,
              const std::function<void(const Tag&)>& onTag) {
    if (!zip.goto_file(name.c_str()) || !zip.begin_read_current_file()) return false;
    TagScanner scanner(onTag);
    char piece[65536];
    for (unsigned n; (n = zip.read_current_file(piece, sizeof piece)) > 0;)
        if (!scanner.feed(piece, n)) return false;
    return zip.end_read_current_file();
}

// The part a relationship's target names, from the folder of the part whose
// relationship it is ("xl/"): absolute targets from the package's root, "."
// and ".." parts resolved.
std::string resolve(const std::string& folder, const std::string& target) {
    std::string path = !target.empty() && target[0] == '/' ? target.substr(1) : folder + target;
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        const std::string part = path.substr(start, i - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = i + 1;
    }
    std::string out;
    for (const std::string& part : parts)
        out += (out.empty() ? "" : "/") + part;
    return out;
}

// The targets of a relationships part by relationship id.
bool relationships(Zip_File& zip, const std::string& part,
                   std::vector<std::pair<std::string, std::string>>& byId) {
    std::string bytes;
    if (!readPart(zip, part, bytes)) return false;
    TagScanner scanner([&](const Tag& tag) {
        if (tag.end || tag.name != "Relationship") return;
        const std::string* id = tag.attribute("Id");
        const std::string* target = tag.attribute("Target");
        const std::string* mode = tag.attribute("TargetMode");
        const std::string* type = tag.attribute("Type");
        if (!id || !target || (mode && *mode == "External")) return;
        byId.emplace_back(*id, *target);
        // The package's main part is found by its type.
        if (type && type->size() >= 15 &&
            type->compare(type->size() - 15, 15, "/officeDocument") == 0)
            byId.emplace_back("officeDocument", *target);
    });
    return scanner.feed(bytes.data(), bytes.size());
}

// The zero-based position of an A1 reference; false for another text.
bool cellPosition(const std::string& ref, int32_t& col, int32_t& row) {
    size_t i = 0;
    int64_t c = 0, r = 0;
    while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z' && c <= 16384)
        c = c * 26 + (ref[i++] - 'A' + 1);
    const size_t digits = i;
    while (i < ref.size() && ref[i] >= '0' && ref[i] <= '9' && r <= 1048576)
        r = r * 10 + (ref[i++] - '0');
    if (digits == 0 || i == digits || i != ref.size() || c > 16384 || r < 1 || r > 1048576)
        return false;
    col = int32_t(c - 1);
    row = int32_t(r - 1);
    return true;
}

} // namespace

bool FormulasWithoutResult::read(const UnicodeString& path) {
    cells.clear();
    Zip_File zip(path, nullptr);
    if (!zip.is_open()) return false;

    std::vector<std::pair<std::string, std::string>> root;
    if (!relationships(zip, "_rels/.rels", root)) return false;
    std::string workbookPart;
    for (const auto& [id, target] : root)
        if (id == "officeDocument") workbookPart = resolve("", target);
    if (workbookPart.empty()) return false;
    const size_t slash = workbookPart.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : workbookPart.substr(0, slash + 1);
    const std::string file = workbookPart.substr(folder.size());
    std::vector<std::pair<std::string, std::string>> parts;
    if (!relationships(zip, folder + "_rels/" + file + ".rels", parts)) return false;

    // The sheets by name, with the parts their relationships name.
    std::vector<std::pair<UnicodeString, std::string>> sheets;
    std::string bytes;
    if (!readPart(zip, workbookPart, bytes)) return false;
    TagScanner workbook([&](const Tag& tag) {
        if (tag.end || tag.name != "sheet") return;
        const std::string* name = tag.attribute("name");
        const std::string* id = tag.attribute("id");
        if (!name || !id) return;
        for (const auto& [key, target] : parts)
            if (key == *id) sheets.emplace_back(win::utf8_to_wide(*name), resolve(folder, target));
    });
    if (!workbook.feed(bytes.data(), bytes.size())) return false;

    for (const auto& [name, part] : sheets) {
        std::set<std::pair<int32_t, int32_t>>& found = cells[name];
        int32_t row = -1, col = -1;
        bool inCell = false, formula = false, value = false, text = false;
        const auto scanned = scanPart(zip, part, [&](const Tag& tag) {
            if (tag.name == "row" && !tag.end) {
                const std::string* r = tag.attribute("r");
                row = r ? int32_t(std::strtol(r->c_str(), nullptr, 10)) - 1 : row + 1;
                col = -1;
            } else if (tag.name == "c" && !tag.end) {
                const std::string* r = tag.attribute("r");
                int32_t c = col + 1, at = row;
                if (r && !cellPosition(*r, c, at)) c = col + 1;
                col = c;
                row = at;
                inCell = !tag.empty;
                formula = value = false;
                // A text result may be empty; a number, truth value or
                // error may not.
                const std::string* type = tag.attribute("t");
                text = type && (*type == "str" || *type == "inlineStr");
            } else if (tag.name == "c" && tag.end) {
                if (inCell && formula && !value) found.emplace(col, row);
                inCell = false;
            } else if (inCell && !tag.end && tag.name == "f") {
                formula = true;
            } else if (inCell && tag.name == "is") {
                value = true;
            } else if (inCell && tag.name == "v") {
                // <v>2</v> holds a result; <v></v> and <v/> only a text's.
                if ((tag.end && tag.textBefore) || text) value = true;
            }
        });
        // A sheet part that cannot be read says nothing of its cells.
        if (!scanned) found.clear();
    }
    return true;
}

bool FormulasWithoutResult::contains(const UnicodeString& sheet, int32_t col, int32_t row) const {
    const auto found = cells.find(sheet);
    return found != cells.end() && found->second.count({col, row}) != 0;
}
