// The XML tree reader and the settings reading on arbitrary bytes: no crash,
// no unbounded work, a tree count that matches the tree, and settings that,
// once read, write the same text every time.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/config_xml.h"
#include "base/qv_config.h"
#include "base/qv_windows_config.h"
#include "base/xml_reader.h"

namespace {

// Puts each accepted input through two independent checks. The tree's own count is compared with a
// recursive walk over siblings and children, and the settings are loaded, saved, loaded into a
// fresh object and saved again. The two saved texts are compared with each other and not with the
// input, since malformed content need not survive the first load. A mismatch in either check
// aborts.
int count_nodes(Smp_Node* node) {
    int n = 0;
    for (; node; node = node->next)
        n += 1 + count_nodes(node->first_child);
    return n;
}

// Has members of several registered kinds, so that loading and saving exercise nested objects as
// well as boolean, integer, float and string values.
class Fuzz_Settings : public QV_config {
public:
    Fuzz_Settings() : QV_config(u"") {}
    static const TClassInfo& StaticClassInfo() {
        static const TClassInfo info = [] {
            TClassInfo i("Fuzz_Settings", &QV_config::StaticClassInfo());
            TClassRegistrar<Fuzz_Settings> r(i);
            r.Class("windowsGeometry", [](Fuzz_Settings& s) { return &s.windows; });
            // The default repeats the member's initialiser, as the 8 for level does; keep each
            // pair in step.
            r.Boolean("flag", field(&Fuzz_Settings::flag), false);
            r.Integer("level", field(&Fuzz_Settings::level), 8);
            r.Float("ratio", field(&Fuzz_Settings::ratio));
            r.String("title", field(&Fuzz_Settings::title));
            r.Class("colors", [](Fuzz_Settings& s) { return &s.colors; });
            return i;
        }();
        return info;
    }
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    QV_windows_config windows;
    bool flag = false;
    int32_t level = 8;
    double ratio = 0;
    std::u16string title;
    TStringList colors;
};

std::string settings_text(Fuzz_Settings& settings) {
    QvBuff buffer;
    settings.save_config(&buffer);
    return std::string(buffer.data, buffer.length);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Inputs above 1 MiB (1,048,576 bytes) are skipped, which limits the work of one run and keeps
    // the later casts of size in range.
    if (size > (1u << 20)) return 0;
    const char* text = reinterpret_cast<const char*>(data);
    {
        Xml_Tree tree(xml_conf_name, 10, true);
        read_xml_tree_from_buffer(&tree, text, int(size), nullptr, 0);
        if (tree.get_count() != count_nodes(tree.first_root)) std::abort();
    }

    Fuzz_Settings settings;
    QvBuff input;
    input.cpy(data, unsigned(size));
    settings.load_config(&input);
    const std::string first = settings_text(settings);
    Fuzz_Settings again;
    QvBuff copy;
    copy.cpy(first.data(), unsigned(first.size()));
    again.load_config(&copy);
    if (settings_text(again) != first) std::abort();
    return 0;
}
