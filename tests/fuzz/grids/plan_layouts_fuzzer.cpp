// The planning control's store of column layouts ("plan_layouts.ini", one
// "name=hex" line per layout) on arbitrary bytes: a plan of three columns
// loads its layout from it by name, and a store that is no store, or a
// layout of another size, leaves the columns as they were. A layout that
// loads is saved under another name beside what the store holds, and then
// reads back the same, while the first layout stays in the store.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "grids/qv_plan.h"
#include "tests/fuzz/common/offscreen_app.h"
#include "tests/fuzz/common/scratch_folder.h"

namespace {

std::unique_ptr<QV::TPlan> MakePlan() {
    auto plan = std::make_unique<QV::TPlan>(nullptr);
    for (const char16_t* name : {u"A", u"B", u"C"})
        plan->Columns()->Add(name, 60, true);
    return plan;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_app::MakeOffscreenApplication();
    setenv("XDG_CONFIG_HOME", fuzz_files::Scratch().path().c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = fuzz_files::Scratch().path() / "Kelmora/Common/plan_layouts.ini";
    fuzz_files::WriteFile(file, std::string_view(reinterpret_cast<const char*>(data), size));

    auto plan = MakePlan();
    QV::TColumns& columns = *plan->Columns();
    const std::vector<uint8_t> before = columns.LayoutBytes();
    if (!columns.Load(u"plan")) {
        if (columns.LayoutBytes() != before) std::abort(); // a refused layout changed the plan
        return 0;
    }
    const std::vector<uint8_t> loaded = columns.LayoutBytes();
    if (!columns.Save(u"again\nsecond=line")) return 0; // a store it cannot rewrite is kept
    auto other = MakePlan();
    if (!other->Columns()->Load(u"again\nsecond=line")) std::abort();
    if (other->Columns()->LayoutBytes() != loaded) std::abort();
    auto first = MakePlan();
    if (!first->Columns()->Load(u"plan")) std::abort(); // the save lost the other layout
    if (first->Columns()->LayoutBytes() != loaded) std::abort();
    return 0;
}
