#pragma once
// The stand-in host's model dump (orvana --dump, Automation::dump_model) read
// back for tests: each object with its entity, name, tree and storey links,
// memberships, materials, classification references and property rows, and
// the table of classification references.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace dump {

// The words of a dump line; quoted texts unescaped.
inline std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> words;
    for (size_t i = 0; i < line.size();) {
        if (line[i] == ' ') {
            ++i;
        } else if (line[i] == '"') {
            std::string word;
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    const char next = line[++i];
                    if (next == 'u' && i + 4 < line.size()) {
                        word += char(std::strtol(line.substr(i + 1, 4).c_str(), nullptr, 16));
                        i += 4;
                        continue;
                    }
                    word += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
                } else {
                    word += line[i];
                }
            }
            words.push_back(word);
            ++i;
        } else {
            const size_t end = std::min(line.find(' ', i), line.size());
            words.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return words;
}

// The word after the key; empty when there is none.
inline std::string value_after(const std::vector<std::string>& words, const std::string& key) {
    const auto found = std::find(words.begin(), words.end(), key);
    return found != words.end() && found + 1 != words.end() ? *(found + 1) : "";
}

struct Property {
    std::string set, name;
    std::string type;  // "text", "real", "integer" or "boolean"
    std::string text;  // the value as the dump writes it
    double number = 0; // of the other types (a truth value: 0 or 1)
};

struct Object {
    std::string entity, name;
    std::string type_entity, type_name; // the type object's, when it has one
    uint64_t parent = 0, storey = 0, building = 0;
    std::map<std::string, std::vector<std::string>> groupings; // "layer" -> names
    std::vector<std::string> materials;
    std::vector<std::pair<std::string, std::string>> references; // identification, name
    std::vector<Property> properties;
};

// A reference of the dump's reference table: its parent, when it has one.
struct Reference {
    std::string parent_kind; // "reference", "classification" or empty
    std::string parent;      // the parent's identification or name
};

struct Model {
    std::map<uint64_t, Object> objects;
    std::map<std::pair<std::string, std::string>, Reference> references;

    explicit Model(const std::string& text) {
        std::istringstream lines(text);
        Object* current = nullptr;
        std::string set;
        for (std::string line; std::getline(lines, line);) {
            const bool inner = line.starts_with("  ");
            const std::vector<std::string> words = words_of(line);
            if (words.empty()) continue;
            const std::string& key = words[0];
            if (!inner && key == "object") {
                current = &objects[std::stoull(words[1])];
                current->entity = words[2];
                current->parent = std::stoull(value_after(words, "parent"));
                current->storey = std::stoull(value_after(words, "storey"));
                current->building = std::stoull(value_after(words, "building"));
                current->name = value_after(words, "name");
                set.clear();
            } else if (inner && current && key == "set") {
                set = words[1];
            } else if (inner && current && key == "property" && words.size() >= 4) {
                Property property{set, words[1], words[2], words[3], 0};
                if (property.type == "boolean")
                    property.number = property.text == "true" ? 1 : 0;
                else if (property.type != "text")
                    property.number = std::strtod(property.text.c_str(), nullptr);
                current->properties.push_back(property);
            } else if (inner && current && key == "type" && words.size() >= 3 && set.empty()) {
                current->type_entity = words[1];
                current->type_name = words[2];
            } else if (inner && current && key == "material") {
                current->materials.push_back(words[1]);
            } else if (inner && current && key == "reference") {
                current->references.emplace_back(words[1], words[2]);
            } else if (inner && current &&
                       (key == "layer" || key == "system" || key == "group" || key == "zone")) {
                current->groupings[key].push_back(words[1]);
            } else if (!inner && key == "reference") {
                current = nullptr;
                Reference& reference = references[{words[1], words[2]}];
                const auto parent = std::find(words.begin(), words.end(), "parent");
                if (parent != words.end() && parent + 2 < words.end()) {
                    reference.parent_kind = *(parent + 1);
                    reference.parent = *(parent + 2);
                }
            } else if (!inner) {
                current = nullptr;
            }
        }
    }
};

} // namespace dump
