// A template file on arbitrary bytes, loaded as the report window loads one
// (by its name, into a copy of the current template): a file that does not
// load is refused and says why; a template that loads is saved, and the
// saved text loads again and saves the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>

#include "platform/win/code_page.h"
#include "report/exporter/exporter.h"
#include "tests/fuzz/common/scratch_folder.h"

namespace {

std::string Saved(const exporter::Exporter& exporter) {
    std::ostringstream out;
    if (!exporter.saveToStream(out)) std::abort();
    return out.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = fuzz_files::Scratch().path() / "input.tvt";
    fuzz_files::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));

    exporter::Exporter current;
    exporter::Exporter read;
    read.copyFrom(current);
    bool loaded = false;
    try {
        loaded = read.loadFromFile(win::utf8_to_wide(path.string()));
    } catch (const std::exception&) {
        return 0; // the window reports this as a file it cannot read
    }
    if (!loaded) {
        if (read.loadFailure == library::LoadFailure::None) std::abort();
        return 0;
    }
    const std::string first = Saved(read);
    exporter::Exporter again;
    std::istringstream in(first);
    if (!again.loadFromStream(in)) std::abort(); // saved what it cannot load
    if (Saved(again) != first) std::abort();
    return 0;
}
