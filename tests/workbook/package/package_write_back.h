#pragma once
// Writes a read package back through the container, the way a model writes
// back the parts it kept: every part reached by the relationships, each
// relationship under the id it was read with, and the content types of the
// read package. Used by the package tests and the ZIP fuzzer.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "workbook/api/XLSUtils5.h"
#include "workbook/package/DIDAredIriroZIR5_xlsx.h"

namespace package_test {

// Writes every part of the read package into the stream as a new package.
// A part with several owners is written once and named by each; a part the
// archive does not hold is named without being written.
inline void WriteBack(TOPCContainer& read, TStream& out) {
    TOPC_XLSX write;
    write.Clear();
    write.OpenWrite(out, false);
    TOPC_ContentTypes& types = read.ContentTypes();
    for (int i = 0; i < types.Count(); ++i)
        if (auto* d = dynamic_cast<TOPC_ContentTypeDefault*>(types.GetItems(i)))
            write.ContentTypes().AddDefault(d->FExtension, d->FContentType);
    std::set<UnicodeString> written;
    struct Step {
        TOPCItem* from;
        TOPCItem* to;
    };
    std::vector<Step> pending{{read.FRoot.get(), write.FRoot.get()}};
    while (!pending.empty()) {
        Step step = pending.back();
        pending.pop_back();
        std::vector<Step> children;
        for (int i = 0; i < step.from->Count(); ++i) {
            TOPCItem* child = step.from->GetItems(i);
            if (child->FTargetMode == otmExternal) {
                write.ItemCreateExternal(step.to, child->FType, child->GetTarget(), child->GetId());
                continue;
            }
            const UnicodeString part = child->AbsoluteTarget();
            int override = types.FindOverride(u"/" + part);
            UnicodeString contentType =
                override >= 0 ? types.GetItems(override)->FContentType : UnicodeString();
            TOPCItem* copy = write.ItemCreate(step.to, child->FType, child->GetTarget(),
                                              contentType, child->GetId());
            if (read.Zip()->Find(part) >= 0 && written.insert(LowerTextAscii(part)).second) {
                std::unique_ptr<TStream> data = read.ItemOpenStream(child);
                write.ItemWrite(copy, *data);
            }
            write.ItemClose(copy);
            children.push_back({child, copy});
        }
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back(*it);
    }
    write.Close();
}

} // namespace package_test
