// Reading a 20 MB XML document into an element tree: a settings-like file of
// collection items with attributes, UTF-8 texts, entities and character
// references.
#include <benchmark/benchmark.h>

#include <string>

#include "base/config_xml.h"
#include "base/xml_reader.h"

namespace {

// Appends whole items until the text reaches the size, so the result is longer than asked by up to
// one item plus the closing tags. The item number makes the Id and Left texts differ from item to
// item.
std::string make_document(size_t size) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Object Name=\"Big\">\n"
                      "   <Property Name=\"windowsGeometry\" Type=\"14\">\n      <Items>\n";
    for (int i = 0; xml.size() < size; ++i) {
        const std::string n = std::to_string(i);
        xml +=
            "         <Item>\n"
            "            <Property Name=\"Id\" Type=\"18\">okno \xC5\xBC\xC3\xB3\xC5\x82te " +
            n +
            "</Property>\n"
            "            <Property Name=\"Left\" Type=\"4\">" +
            n +
            "</Property>\n"
            "            <Property Name=\"Data\" Type=\"6\">a &amp; b &lt;c&gt; &#322;</Property>\n"
            "         </Item>\n";
    }
    xml += "      </Items>\n   </Property>\n</Object>";
    return xml;
}

void BM_ReadXmlTree(benchmark::State& state) {
    // Built once, outside the timed loop: 20 << 20 is 20971520 bytes, which still fits the int
    // length that the reader takes.
    const std::string xml = make_document(20u << 20);
    for (auto _ : state) {
        // A new tree for each pass, so its construction and destruction are timed along with the
        // parsing.
        Xml_Tree tree(xml_conf_name, 10, true);
        const bool ok = read_xml_tree_from_buffer(&tree, xml.data(), int(xml.size()), nullptr, 0);
        if (!ok) state.SkipWithError(xml_last_error());
        benchmark::DoNotOptimize(tree.get_count());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(xml.size()));
}

} // namespace

BENCHMARK(BM_ReadXmlTree)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
