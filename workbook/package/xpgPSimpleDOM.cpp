/*
 * Builds a tree of nodes from XML or HTML parsed by the TXpgReadXML base, lets callers search and
 * edit it, and writes it back through TXpgWriteXML. During a load, BeginTag hangs each element
 * under the top of FStack and EndTag pops it; the bottom entry is an artificial root whose
 * children are the top elements. Nodes own their children through unique_ptr, so the raw pointers
 * handed out by searches and adders last only until their node is destroyed. Text ahead of a
 * node's children is kept in its FContent, text after its end in its FTail.
 */
#include "workbook/package/xpgPSimpleDOM.h"

#include "base/exception.h"

// ---- attributes -----------------------------------------------------------------------

int32_t TXpgDOMAttribute::GetAsInteger() const {
    int32_t value = 0;
    return XmlTryStrToInt(FValue, value) ? value : 0;
}

std::vector<uint8_t> TXpgDOMAttribute::GetAsBase64() const {
    std::string bytes;
    bytes.reserve(FValue.size());
    // Base64 consists of ASCII characters, so keeping the low byte of each UTF-16 unit loses
    // nothing of a valid value.
    for (char16_t c : FValue)
        bytes += char(c & 0xFF);
    return XPGDecodeBase64(bytes);
}

// Does not check for an existing attribute of that name, and Find returns the first match, so use
// Update where names must stay unique. The returned pointer survives later additions because the
// vector holds unique_ptrs, not the attributes themselves.
TXpgDOMAttribute* TXpgDOMAttributes::Add(const UnicodeString& name, const UnicodeString& value) {
    FItems.push_back(std::make_unique<TXpgDOMAttribute>(name, value));
    return FItems.back().get();
}

TXpgDOMAttribute* TXpgDOMAttributes::Update(const UnicodeString& name, const UnicodeString& value) {
    if (TXpgDOMAttribute* a = Find(name)) {
        a->FValue = value;
        return a;
    }
    return Add(name, value);
}

TXpgDOMAttribute* TXpgDOMAttributes::Find(const UnicodeString& name) const {
    for (auto& a : FItems)
        if (a->FName == name) return a.get();
    return nullptr;
}

UnicodeString TXpgDOMAttributes::FindValue(const UnicodeString& name) const {
    TXpgDOMAttribute* a = Find(name);
    return a ? a->FValue : UnicodeString();
}

UnicodeString TXpgDOMAttributes::FindValueDef(const UnicodeString& name,
                                              const UnicodeString& defaultValue) const {
    TXpgDOMAttribute* a = Find(name);
    return a ? a->FValue : defaultValue;
}

// The default covers both a missing attribute and a value that does not convert.
int32_t TXpgDOMAttributes::FindValueIntDef(const UnicodeString& name, int32_t defaultValue) const {
    TXpgDOMAttribute* a = Find(name);
    int32_t value = 0;
    return a && XmlTryStrToInt(a->FValue, value) ? value : defaultValue;
}

// Here the default stands in only for a missing attribute; a value that is present yields whatever
// XmlStrToFloat makes of it.
double TXpgDOMAttributes::FindValueFloatDef(const UnicodeString& name, double defaultValue) const {
    TXpgDOMAttribute* a = Find(name);
    return a ? XmlStrToFloat(a->FValue) : defaultValue;
}

int32_t TXpgDOMAttributes::FindValueHexDef(const UnicodeString& name, int32_t defaultValue) const {
    TXpgDOMAttribute* a = Find(name);
    // The stored value is expected without a leading #, so FF0000 is passed on as #FF0000.
    return a ? XmlStrHexToIntDef(u"#" + a->FValue, defaultValue) : defaultValue;
}

bool TXpgDOMAttributes::FindValueBool(const UnicodeString& name) const {
    TXpgDOMAttribute* a = Find(name);
    return a && (SameTextAscii(a->FValue, u"true") || a->FValue == u"1");
}

// Reads the attribute as tokens separated by spaces or control characters such as tabs and line
// breaks, and tells whether the prefix plus one of the tokens equals the value. With the text "a
// b", the prefix "." and the value ".b", the second token matches.
bool TXpgDOMAttributes::EqualValue(const UnicodeString& name, const UnicodeString& prefix,
                                   const UnicodeString& value) const {
    TXpgDOMAttribute* a = Find(name);
    if (!a) return false;
    const UnicodeString& text = a->FValue;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] <= u' ')
            ++i;
        size_t start = i;
        while (i < text.size() && text[i] > u' ')
            ++i;
        // Trailing blanks leave an empty token; without the length test it would match a value
        // equal to the bare prefix.
        if (i > start && prefix + text.substr(start, i - start) == value) return true;
    }
    return false;
}

void TXpgDOMAttributes::Assign(const TXpgDOMAttributes& source) {
    // Clearing first would empty the source too if both were the same object.
    if (&source == this) return;
    Clear();
    for (auto& a : source.FItems)
        Add(a->FName, a->FValue);
}

std::unique_ptr<TXpgDOMAttributes> TXpgDOMAttributes::Clone() const {
    auto copy = std::make_unique<TXpgDOMAttributes>();
    copy->Assign(*this);
    return copy;
}

UnicodeString TXpgDOMAttributes::AsText() const {
    UnicodeString out;
    for (auto& a : FItems)
        out += a->FName + u"=\"" + a->FValue + u"\" ";
    return out;
}

// ---- nodes --------------------------------------------------------------------------

TXpgDOMNode::~TXpgDOMNode() = default;

std::unique_ptr<TXpgDOMNode> TXpgDOMNode::CreateNode(TXpgDOMNode* parent) {
    return std::make_unique<TXpgDOMNode>(parent);
}

TXpgDOMNode* TXpgDOMNode::AddChild(const UnicodeString& name) {
    FChilds.push_back(CreateNode(this));
    FChilds.back()->FQName = name;
    return FChilds.back().get();
}

TXpgDOMNode* TXpgDOMNode::AddChild(const UnicodeString& name, const UnicodeString& content) {
    TXpgDOMNode* node = AddChild(name);
    node->FContent = content;
    return node;
}

TXpgDOMNode* TXpgDOMNode::AddChild(const UnicodeString& name, bool content) {
    // The explicit UnicodeString is needed: a bare character pointer converts to bool ahead of a
    // class type, so the call would choose this overload again and recurse without end.
    return AddChild(name, UnicodeString(content ? u"true" : u"false"));
}

TXpgDOMNode* TXpgDOMNode::AddChild(const UnicodeString& name, double content) {
    return AddChild(name, XmlFloatToStr(content));
}

void TXpgDOMNode::Insert(std::unique_ptr<TXpgDOMNode> node) {
    // Index and the sibling lookups go through FParent, so a node that was cloned or detached
    // elsewhere must be pointed at its new owner.
    node->FParent = this;
    FChilds.push_back(std::move(node));
}

// The name must be a single element name, since Find splits it at slashes while AddChild uses it
// as it stands.
TXpgDOMNode* TXpgDOMNode::CheckChild(const UnicodeString& name) {
    TXpgDOMNode* node = Find(name, false);
    return node ? node : AddChild(name);
}

TXpgDOMAttribute* TXpgDOMNode::CheckAttribute(const UnicodeString& name,
                                              const UnicodeString& defaultValue) {
    TXpgDOMAttribute* a = FAttributes.Find(name);
    return a ? a : FAttributes.Add(name, defaultValue);
}

// Name, content and attributes are replaced, but the source's children are cloned and appended to
// those already here. The tail, which is text in this node's own parent, stays as it was.
void TXpgDOMNode::Assign(const TXpgDOMNode& node) {
    if (&node == this) return;
    FQName = node.FQName;
    FContent = node.FContent;
    FAttributes.Assign(node.FAttributes);
    size_t count = node.FChilds.size(); // a node assigned from its own ancestor copies once
    for (size_t i = 0; i < count; ++i) {
        std::unique_ptr<TXpgDOMNode> copy = node.FChilds[i]->Clone();
        Insert(std::move(copy));
    }
}

std::unique_ptr<TXpgDOMNode> TXpgDOMNode::Clone() const {
    // The copy gets the same parent pointer but is not in that parent's list, so its Index is -1
    // until Insert places it. For the child copies below, Insert replaces the pointer with the new
    // node.
    auto copy = const_cast<TXpgDOMNode*>(this)->CreateNode(FParent);
    copy->FQName = FQName;
    copy->FContent = FContent;
    copy->FTail = FTail;
    copy->FAttributes.Assign(FAttributes);
    for (auto& child : FChilds)
        copy->Insert(child->Clone());
    return copy;
}

void TXpgDOMNode::Delete(int index) {
    GetItems(index); // range check
    FChilds.erase(FChilds.begin() + index);
}

std::unique_ptr<TXpgDOMNode> TXpgDOMNode::Detach(int index) {
    GetItems(index); // range check
    // Moving the pointer out first keeps the node alive, as erase then destroys just the emptied
    // slot. FParent still points to the former parent until the node is inserted again.
    std::unique_ptr<TXpgDOMNode> node = std::move(FChilds[size_t(index)]);
    FChilds.erase(FChilds.begin() + index);
    return node;
}

int TXpgDOMNode::DeleteChildAll(const UnicodeString& name) {
    size_t before = FChilds.size();
    std::erase_if(FChilds,
                  [&](const std::unique_ptr<TXpgDOMNode>& n) { return n->FQName == name; });
    return int(before - FChilds.size());
}

bool TXpgDOMNode::DeleteChildFirst(const UnicodeString& name) {
    for (size_t i = 0; i < FChilds.size(); ++i) {
        if (FChilds[i]->FQName == name) {
            FChilds.erase(FChilds.begin() + long(i));
            return true;
        }
    }
    return false;
}

bool TXpgDOMNode::DeleteChildFirst(const UnicodeString* names, int lastIndex) {
    bool any = false;
    // lastIndex is inclusive, so -1 means no names. The call stands left of the || so that it runs
    // for each name; the other way round, the first hit would stop further deletions.
    for (int i = 0; i <= lastIndex; ++i)
        any = DeleteChildFirst(names[i]) || any;
    return any;
}

// Resolves the path one name at a time, following the first child that matches and never going
// back to a later one: for a/b, a first a without b ends the search even if a second a has one.
TXpgDOMNode* TXpgDOMNode::Find(const UnicodeString& path, bool required) {
    size_t slash = path.find(u'/');
    UnicodeString first = path.substr(0, slash);
    for (auto& child : FChilds) {
        if (child->FQName != first) continue;
        if (slash == UnicodeString::npos) return child.get();
        // A failure further down throws from the deeper call, so its message holds the unresolved
        // rest: b/c when a/b/c finds a but no b.
        return child->Find(path.substr(slash + 1), required);
    }
    if (required) throw Exception(u"XML error: Can not find expected node \"" + path + u"\"");
    return nullptr;
}

int TXpgDOMNode::Find(const UnicodeString* names, int lastIndex, bool required,
                      TXpgDOMNode*& node) {
    // The order of the names outranks the order of the children: a child matching names[0] wins
    // even if one matching names[1] comes before it. The result is the index into names, not the
    // child's position.
    for (int i = 0; i <= lastIndex; ++i) {
        for (auto& child : FChilds) {
            if (child->FQName == names[i]) {
                node = child.get();
                return i;
            }
        }
    }
    if (required) throw Exception("Can not find expected node");
    node = nullptr;
    return -1;
}

void TXpgDOMNode::FindAllInto(const UnicodeString& path, TXpgDOMNodeList& list) {
    size_t slash = path.find(u'/');
    UnicodeString first = path.substr(0, slash);
    // Unlike Find, this goes down into every matching child, so the results cover all branches, in
    // document order.
    for (auto& child : FChilds) {
        if (child->FQName != first) continue;
        if (slash == UnicodeString::npos)
            list.Add(child.get());
        else
            child->FindAllInto(path.substr(slash + 1), list);
    }
}

std::unique_ptr<TXpgDOMNodeList> TXpgDOMNode::FindAll(const UnicodeString& path) {
    auto list = std::make_unique<TXpgDOMNodeList>();
    FindAllInto(path, *list);
    return list;
}

TXpgDOMNode* TXpgDOMNode::FindChildWithAttrValue(const UnicodeString& attributeName,
                                                 const UnicodeString& value) const {
    // FindValue gives an empty text for a missing attribute, so a search for an empty value also
    // accepts a child without it.
    for (auto& child : FChilds)
        if (child->FAttributes.FindValue(attributeName) == value) return child.get();
    return nullptr;
}

UnicodeString TXpgDOMNode::GetContent(const UnicodeString& path) {
    TXpgDOMNode* node = Find(path, false);
    return node ? node->FContent : UnicodeString();
}

// Scans the parent's children, so the cost grows with their number. The result is -1 for a node
// without a parent and for one that its parent does not hold.
int TXpgDOMNode::Index() const {
    if (!FParent) return -1;
    for (size_t i = 0; i < FParent->FChilds.size(); ++i)
        if (FParent->FChilds[i].get() == this) return int(i);
    return -1;
}

TXpgDOMNode* TXpgDOMNode::NextSibling() const {
    int i = Index();
    // An index of 0 or more implies that FParent is set, so that test must come first.
    return i >= 0 && i + 1 < FParent->Count() ? FParent->GetItems(i + 1) : nullptr;
}

TXpgDOMNode* TXpgDOMNode::PrevSibling() const {
    int i = Index();
    return i > 0 ? FParent->GetItems(i - 1) : nullptr;
}

// Text that does not convert reads as 0, which a caller cannot tell from a real 0; the float,
// boolean and date getters below follow the same rule.
int32_t TXpgDOMNode::GetAsInteger() const {
    int32_t value = 0;
    return XmlTryStrToInt(FContent, value) ? value : 0;
}

double TXpgDOMNode::GetAsFloat() const {
    double value = 0;
    return XmlTryStrToFloat(FContent, value) ? value : 0.0;
}

bool TXpgDOMNode::GetAsBoolean() const {
    bool value = false;
    return XmlTryStrToBool(FContent, value) ? value : false;
}

TDateTime TXpgDOMNode::GetAsDateTime() const {
    TDateTime value = 0;
    return XmlTryStrToDateTime(FContent, value) ? value : 0.0;
}

// ---- document --------------------------------------------------------------------------

TXpgSimpleDOM::TXpgSimpleDOM() = default;

// Creates the root on first use, even from a const call, and keeps it in FRoot. Its name does not
// reach saved output, because SaveToStream starts at its first child.
TXpgDOMNode* TXpgSimpleDOM::Root() const {
    if (!FRoot) {
        FRoot = const_cast<TXpgSimpleDOM*>(this)->CreateRoot();
        FRoot->FQName = u"__ROOT__";
    }
    return FRoot.get();
}

TXpgSimpleDOM::~TXpgSimpleDOM() = default;

std::unique_ptr<TXpgDOMNode> TXpgSimpleDOM::CreateRoot() {
    return std::make_unique<TXpgDOMNode>(nullptr);
}

void TXpgSimpleDOM::Clear() {
    TXpgReadXML::Clear();
    // The stack holds raw pointers into the tree, so it must not outlive the nodes cleared next.
    FStack.clear();
    Root()->Clear();
}

int64_t TXpgSimpleDOM::LoadFromStream(TStream& stream) {
    Clear();
    FStack.push_back(Root());
    // Empties FStack on each way out, an exception from the reader included, so that no node
    // pointers are left over from this load.
    struct Pop {
        std::vector<TXpgDOMNode*>& stack;
        ~Pop() { stack.clear(); }
    } pop{FStack};
    return TXpgReadXML::LoadFromStream(stream);
}

int64_t TXpgSimpleDOM::LoadFromStreamHtml(TStream& stream) {
    Clear();
    FStack.push_back(Root());
    struct Pop {
        std::vector<TXpgDOMNode*>& stack;
        ~Pop() { stack.clear(); }
    } pop{FStack};
    return TXpgReadXML::LoadFromStreamHtml(stream);
}

int64_t TXpgSimpleDOM::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, TFileStream::fmOpenRead);
    return LoadFromStream(file);
}

int64_t TXpgSimpleDOM::LoadFromString(const UnicodeString& text) {
    TMemoryStream stream(win::wide_to_utf8(text));
    return LoadFromStream(stream);
}

// Loads the leading run of CR, LF and printable ASCII, at most maxLength bytes, and returns its
// length. Any other byte ends the run, a tab or zero included: "abc" followed by a zero byte gives
// 3.
int TXpgSimpleDOM::LoadFromBuffer(const uint8_t* bytes, int maxLength) {
    int count = 0;
    while (count < maxLength) {
        uint8_t b = bytes[count];
        if (!(b == 13 || b == 10 || (b >= 32 && b <= 126))) break;
        ++count;
    }
    LoadFromString(
        AsciiToUnicode(std::string_view(reinterpret_cast<const char*>(bytes), size_t(count))));
    return count;
}

void TXpgSimpleDOM::BeginTag() {
    // The load methods put the root on the stack themselves; this covers parsing started without
    // them.
    if (FStack.empty()) FStack.push_back(Root());
    // The root takes one entry, so exactly kMaxDepth elements can be open and the next one throws.
    // This also bounds the recursion of Clone and WriteNode over a loaded tree.
    if (int(FStack.size()) > kMaxDepth) throw Exception("XML error: elements nested too deeply");
    TXpgDOMNode* node = FStack.back()->AddChild(QName());
    if (HasText()) node->FContent = FPreserveSpaces ? Text() : TrimText(Text());
    for (int i = 0; i < FAttrList.Count(); ++i) {
        UnicodeString value = FAttrList.GetValues(i);
        HtmlCheckText(value);
        node->AddAttribute(FAttrList.GetAttributes(i), value);
    }
    FStack.push_back(node);
}

void TXpgSimpleDOM::EndTag() {
    if (FStack.size() <= 1) return; // an end tag without a start tag
    TXpgDOMNode* node = FStack.back();
    FStack.pop_back();
    // The text after an end tag goes to the node just closed, not to its parent, which lets
    // WriteNode put it back between siblings. Blank tails such as indentation are dropped unless
    // FPreserveSpaces is set; others are kept untrimmed.
    if (HasTailText()) {
        UnicodeString tail = TailText();
        if (FPreserveSpaces || !TrimText(tail).empty()) node->FTail = tail;
    }
}

namespace {

void WriteNode(TXpgWriteXML& writer, const TXpgDOMNode& node) {
    // Attributes must reach the writer before the SimpleTag or BeginTag call they belong to.
    for (int i = 0; i < node.FAttributes.Count(); ++i) {
        TXpgDOMAttribute* a = node.FAttributes.GetItems(i);
        writer.AddAttribute(a->FName, a->FValue);
    }
    if (node.FChilds.empty()) {
        writer.FText = node.FContent;
        writer.SimpleTag(node.FQName);
        return;
    }
    writer.BeginTag(node.FQName);
    if (!node.FContent.empty()) writer.WriteText(node.FContent);
    // Each child's tail is written here by the parent, once the child is closed, so the tail of
    // the element that WriteNode was first called with is not written.
    for (auto& child : node.FChilds) {
        WriteNode(writer, *child);
        if (!child->FTail.empty()) writer.WriteText(child->FTail);
    }
    writer.EndTag();
}

} // namespace

void TXpgSimpleDOM::SaveToStream(TStream& stream) {
    TXpgWriteXML writer;
    writer.SaveToStream(stream);
    // Writes only the first top element; an empty tree adds no element.
    if (!Root()->FChilds.empty()) WriteNode(writer, *Root()->FChilds.front());
}

void TXpgSimpleDOM::SaveToFile(const std::string& fileName) {
    TFileStream file(fileName, TFileStream::fmCreate);
    SaveToStream(file);
    // Reached only if saving did not throw, so a failed save is never committed.
    file.Commit();
}

UnicodeString TXpgSimpleDOM::SaveToString() {
    TMemoryStream stream;
    SaveToStream(stream);
    return win::utf8_to_wide(stream.AsString());
}
