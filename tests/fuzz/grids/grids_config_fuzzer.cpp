// The grids' store of column layouts ("grid_layouts.xml") on arbitrary
// bytes, opened by its name as the plug-in opens it: whatever it holds,
// the store reads, and what it then writes reads again and is written the
// same way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "grids/grids_config.h"
#include "platform/win/code_page.h"
#include "tests/fuzz/common/scratch_folder.h"

namespace {

// Opens the store at the path and closes it, which writes it back.
bool OpenAndClose(const std::filesystem::path& path) {
    auto* config = vcl_create<config::GridsConfig>(win::utf8_to_wide(path.string()));
    const bool refused = config->is_refused();
    config->Free();
    return !refused;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = fuzz_files::Scratch().path() / "grid_layouts.xml";
    fuzz_files::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
    if (!OpenAndClose(path)) return 0;
    const std::string first = fuzz_files::ReadFile(path);
    if (!OpenAndClose(path)) std::abort();
    if (fuzz_files::ReadFile(path) != first) std::abort(); // the store keeps changing
    return 0;
}
