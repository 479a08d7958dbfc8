// Feeds arbitrary bytes to the streaming XML reader, asking for every name,
// text and attribute it reports, and to the simple DOM and the package
// documents built on it. Parse errors are expected; crashes are not.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/exception.h"
#include "workbook/package/xpgPSimpleDOM.h"
#include "workbook/package/xpgParseContentType.h"
#include "workbook/package/xpgParseOPC.h"

namespace {

class Everything : public TXpgReadXML {
public:
    size_t sink = 0;
    void BeginTag() override {
        sink += QName().size() + Text().size() + QNameHashA() + QNameHashB() + QNameHashC() +
                QNameHashD();
        for (int i = 0; i < FAttrList.Count(); ++i)
            sink += FAttrList.GetAttributes(i).size() + FAttrList.GetValues(i).size() +
                    FAttrList.GetHashB(i);
        if (FAttrList.Count() > 0) sink += size_t(FAttrList.Find(FAttrList.GetAttributes(0)));
        sink += size_t(Row());
    }
    void EndTag() override { sink += QName().size() + TailText().size(); }
    void Comment() override { sink += CommentText().size(); }
};

template <class Load> void Try(Load load) {
    try {
        load();
    } catch (const Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Try([&] {
        TMemoryStream s(bytes);
        Everything reader;
        reader.LoadFromStream(s);
    });
    Try([&] {
        TMemoryStream s(bytes);
        TXpgSimpleDOM dom;
        dom.LoadFromStream(s);
        TMemoryStream out;
        dom.SaveToStream(out);
        out.SetPosition(0);
        TXpgSimpleDOM again;
        again.LoadFromStream(out); // what the DOM writes must read back
    });
    Try([&] {
        TMemoryStream s(bytes);
        xpgParseOPC::TXPGDocOPC doc;
        doc.LoadFromStream(s);
        TMemoryStream out;
        doc.SaveToStream(out);
    });
    Try([&] {
        TMemoryStream s(bytes);
        xpgParseContentType::TXPGDocContentType doc;
        doc.LoadFromStream(s);
        TMemoryStream out;
        doc.SaveToStream(out);
    });
    return 0;
}
