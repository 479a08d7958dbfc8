// Feeds arbitrary bytes to the DrawingML elements as the body of shape
// properties (transform, geometry, a colour, effects, 3-D, a hyperlink and
// an extension list), then writes what was read and reads that again: parse
// errors of the input are expected, crashes are not, and what the elements
// write must always read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/exception.h"
#include "tests/fuzz/workbook/default_max_len.h"
#include "tests/workbook/dml/dml_test_util.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_defaults::AddDefaultMaxLen(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dml_test::Doc doc;
    try {
        doc.Load(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const Exception&) {
    }
    std::string written = doc.Save();
    dml_test::Doc again;
    try {
        again.Load(written);
    } catch (const Exception&) {
        std::abort(); // the elements wrote something they cannot read
    }
    return 0;
}
