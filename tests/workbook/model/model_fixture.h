#pragma once
// A workbook model as a workbook component makes it: an error manager, the
// class factory and the model root with its members.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "workbook/api/XLSClassFactory5.h"
#include "workbook/api/XLSErrorManager5.h"
#include "workbook/model/Xc12Manager5.h"

namespace model_test {

struct Model {
    TXLSErrorManager errors;
    TXLSClassFactoryImpl factory;
    TXc12Manager manager{&factory, &errors};
    Model() { manager.CreateMembers(); }
};

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Compares text with the golden file tests/data/workbook/<name>; with
// TAVRO_UPDATE_GOLDEN set the file is written anew instead. Returns an empty
// text when they match, else where they differ.
inline std::string CompareGolden(const std::string& text, const std::string& name) {
    std::string path = std::string(TAVRO_TEST_DATA) + "/workbook/" + name;
    if (std::getenv("TAVRO_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << text;
        return "";
    }
    std::string expected = ReadText(path);
    if (text == expected) return "";
    size_t at = 0;
    while (at < text.size() && at < expected.size() && text[at] == expected[at])
        ++at;
    size_t line = size_t(std::count(text.begin(), text.begin() + std::ptrdiff_t(at), '\n')) + 1;
    std::string actual =
        std::string(TAVRO_BINARY_DIR) + "/" + name.substr(name.find_last_of('/') + 1);
    std::ofstream(actual, std::ios::binary) << text;
    return name + " differs from line " + std::to_string(line) + "; the dump is in " + actual;
}

} // namespace model_test
