// Alternate content kept whole: the mc:AlternateContent blocks an element
// keeps where they stood among its children (the place of each block, its
// class, counting, copying and writing), and the relationship ids inside
// kept content passed through a mapping when a package is written.
#include <algorithm>

#include "base/exception.h"
#include "workbook/package/xpgPElements.h"

namespace xpgPElement {

namespace {

const char16_t kMcUri[] = u"http://schemas.openxmlformats.org/markup-compatibility/2006";

bool IsRelationshipsNamespace(std::string_view uri) {
    return uri == "http://schemas.openxmlformats.org/officeDocument/2006/relationships" ||
           uri == "http://purl.oclc.org/ooxml/officeDocument/relationships";
}

} // namespace

// ---- the place of a block ---------------------------------------------------------------

TXpgElement* TXpgElement::HandleAlternateContent(TXpgElementReader& reader) {
    (void)reader;
    // An element without a list of blocks gives null, and the reader then reads through the
    // Fallback instead. Otherwise the new block takes the position of the last filled child as its
    // place.
    TXpgAlternateContents* blocks = AlternateContents();
    return blocks ? blocks->Add(LastChildRead()) : nullptr;
}

// Scans the class's children from last to first and returns the index of the first one found
// filled. With children 1 and 3 of five filled the result is 3. The order is that of the class,
// not of arrival.
int TXpgElement::LastChildRead() {
    const TXpgClass& c = Class();
    for (int i = int(c.childCount) - 1; i >= 0; --i) {
        const TXpgChildDef& d = c.children[i];
        switch (d.kind) {
        case xckSingle:
        case xckLazy: {
            const TXpgElement* child = d.element(*this, false);
            if (child && child->Available()) return i;
            break;
        }
        case xckList:
            if (d.list(*this)->Count() > 0) return i;
            break;
        case xckText:
            if (!(this->*d.text).empty()) return i;
            break;
        case xckTextList:
            if (d.texts(*this)->Count() > 0) return i;
            break;
        // These kinds never fix a place: the scan passes over them to the child before.
        case xckStream:
        case xckGroup:
        case xckValue:
            break;
        }
    }
    // Nothing filled yet, so the block stands ahead of child 0.
    return -1;
}

// ---- one block ----------------------------------------------------------------------------

const TXpgClass& TXpgAlternateContent::StaticClass() {
    // mc:Choice and mc:Fallback, no attributes of its own.
    static const TXpgClass c{"TXpgAlternateContent",
                             nullptr,
                             0,
                             nullptr,
                             0,
                             xclKeep,
                             nullptr,
                             static_cast<TXpgKeptXml TXpgElement::*>(&TXpgAlternateContent::FKept),
                             2,
                             0};
    // StartKeeping in the reader follows the pointer to FKept in this class to find where finished
    // content goes.
    return c;
}

void TXpgAlternateContent::WriteAttributes(TXpgWriteXML& writer) {
    // Its own prefix first, unless the content needs "mc" for another namespace.
    bool ownPrefix = true;
    for (const auto& [prefix, uri] : FKept.FNamespaces)
        if (prefix == "mc") ownPrefix = false;
    // Declaring one prefix twice on a tag is malformed XML, so an "mc" among the recorded
    // namespaces suppresses this declaration.
    if (ownPrefix) writer.AddAttribute(u"xmlns:mc", kMcUri);
    TXpgElement::WriteAttributes(writer);
}

void TXpgAlternateContent::Clear() {
    TXpgElement::Clear();
    // The same value LastChildRead gives when no child has been read.
    FPlace = -1;
    FData.reset();
}

void TXpgAlternateContent::Assign(const TXpgElement& other) {
    TXpgElement::Assign(other);
    // The cast is unchecked, so the caller must pass another block, never a different element
    // class.
    const auto& block = static_cast<const TXpgAlternateContent&>(other);
    FPlace = block.FPlace;
    FData = block.FData;
}

// ---- the blocks of an element ---------------------------------------------------------------

TXpgAlternateContent* TXpgAlternateContents::Add(int place) {
    // Each block is allocated on its own, so the pointer returned stays valid when the vector
    // grows.
    FItems.push_back(std::make_unique<TXpgAlternateContent>(FOwner));
    FItems.back()->FPlace = place;
    return FItems.back().get();
}

TXpgAlternateContent* TXpgAlternateContents::Items(int index) const {
    if (index < 0 || size_t(index) >= FItems.size())
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    return FItems[size_t(index)].get();
}

void TXpgAlternateContents::Assign(const TXpgAlternateContents& other) {
    // Clearing first would destroy the very blocks about to be copied.
    if (&other == this) return;
    FItems.clear();
    for (const auto& block : other.FItems)
        Add(block->FPlace)->Assign(*block);
}

int TXpgAlternateContents::CheckAssigned() {
    int count = 0;
    for (const auto& block : FItems)
        count += block->CheckAssigned() > 0 ? 1 : 0;
    return count;
}

// Writes the blocks of one place, in list order. With places -1, 2 and 5, a call for 2 writes the
// second block alone, and with orLater set the third as well.
void TXpgAlternateContents::Write(TXpgWriteXML& writer, int place, bool orLater) const {
    for (const auto& block : FItems) {
        if (block->FPlace != place && !(orLater && block->FPlace > place)) continue;
        // A block whose content was dropped as unwritable leaves no empty tag behind.
        if (block->FKept.Empty()) continue;
        block->CheckAssigned();
        block->WriteAttributes(writer);
        writer.BeginTag(u"mc:AlternateContent");
        block->Write(writer);
        writer.EndTag();
    }
}

// ---- relationship ids inside kept content ----------------------------------------------------

std::string
XpgMapRelationshipIds(const TXpgKeptXml& kept,
                      const std::function<std::optional<std::string>(const std::string&)>& map) {
    const std::string& xml = kept.FXml;
    // The prefixes bound to the namespace, outside the content or inside it.
    std::vector<std::string> prefixes;
    for (const auto& [prefix, uri] : kept.FNamespaces)
        if (IsRelationshipsNamespace(uri)) prefixes.push_back(prefix);
    // Declarations are found as plain text, and a prefix found anywhere counts for the whole
    // content. In " xmlns:r=" the marker takes 7 characters, so the name runs from offset 7 to the
    // "=" at 8 and gives "r".
    for (size_t at = xml.find(" xmlns:"); at != std::string::npos;
         at = xml.find(" xmlns:", at + 1)) {
        const size_t eq = xml.find('=', at);
        if (eq == std::string::npos || eq + 1 >= xml.size()) break;
        const size_t close = xml.find(xml[eq + 1], eq + 2);
        if (close == std::string::npos) break;
        if (IsRelationshipsNamespace(std::string_view(xml).substr(eq + 2, close - eq - 2)))
            prefixes.push_back(xml.substr(at + 7, eq - at - 7));
    }
    // Without such a prefix no attribute can hold a relationship id, so the map is never called.
    if (prefixes.empty()) return xml;
    auto isRelationship = [&prefixes](std::string_view name) {
        const size_t colon = name.find(':');
        return colon != std::string_view::npos &&
               std::find(prefixes.begin(), prefixes.end(), name.substr(0, colon)) != prefixes.end();
    };
    std::string out;
    out.reserve(xml.size());
    size_t i = 0;
    while (i < xml.size()) {
        const size_t lt = xml.find('<', i);
        if (lt == std::string::npos) {
            out.append(xml, i);
            break;
        }
        out.append(xml, i, lt - i);
        i = lt;
        // CDATA may hold text that looks like tags and attributes, so it is copied through
        // unexamined, as end tags are.
        const bool cdata = xml.compare(i, 9, "<![CDATA[") == 0;
        if (cdata || xml.compare(i, 2, "</") == 0) {
            const size_t end = cdata ? xml.find("]]>", i) : xml.find('>', i);
            // Whenever the text departs from the expected form, the original is returned whole and
            // the partly built output is discarded.
            if (end == std::string::npos) return xml;
            const size_t next = end + (cdata ? 3 : 1);
            out.append(xml, i, next - i);
            i = next;
            continue;
        }
        // A start tag: its name, then " name=" and a quoted value each.
        size_t j = xml.find_first_of(" >", i);
        if (j == std::string::npos) return xml;
        out.append(xml, i, j - i);
        // At each round j stands on the space before an attribute. KeepStartTag writes exactly
        // this form: one space, the name, "=" and a quoted value.
        while (xml[j] == ' ') {
            const size_t eq = xml.find('=', j);
            if (eq == std::string::npos || eq + 2 >= xml.size()) return xml;
            // The value ends at the quote that opened it, so a ">" inside it does not end the tag.
            const size_t close = xml.find(xml[eq + 1], eq + 2);
            if (close == std::string::npos || close + 1 >= xml.size()) return xml;
            const std::string_view name = std::string_view(xml).substr(j + 1, eq - j - 1);
            if (isRelationship(name)) {
                const std::optional<std::string> value = map(xml.substr(eq + 2, close - eq - 2));
                // With rId1 mapped to rId7, r:id="rId1" becomes r:id="rId7" in the same quotes. If
                // the map returns no value, the attribute is left out altogether.
                if (value) out.append(xml, j, eq + 2 - j).append(*value) += xml[eq + 1];
            } else {
                out.append(xml, j, close + 1 - j);
            }
            j = close + 1;
        }
        if (xml[j] != '>') return xml;
        out += '>';
        i = j + 1;
    }
    return out;
}

} // namespace xpgPElement
