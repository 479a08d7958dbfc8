#pragma once
// A workbook model as a workbook component makes it: an error manager, the
// class factory and the model root with its members.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/common/golden.h"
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

// Compares text with the golden file tests/data/workbook/<name>
// (tests/common/golden.h): an empty text when they match, else where they
// differ.
inline std::string CompareGolden(const std::string& text, const std::string& name) {
    return golden::Compare(text, "workbook/" + name);
}

} // namespace model_test
