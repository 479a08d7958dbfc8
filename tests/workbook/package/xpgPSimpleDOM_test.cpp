// The simple DOM: building the tree, finding nodes, copying, and writing a
// kept part back without losing text.
#include <gtest/gtest.h>

#include "package_test_util.h"
#include "workbook/package/xpgPSimpleDOM.h"

namespace xpgPSimpleDOM_test {

using namespace package_test;

// Loads markup into a tree of nodes, looks nodes and attributes up, changes the tree and writes it
// back as text. A document has an unnamed-in-the-file root node whose children are the top-level
// elements, so the tests start from Root()->GetItems(0). Each load replaces the tree, which makes
// node pointers taken before it unusable afterwards. Nodes own their children through unique_ptr:
// Detach and Clone hand ownership to the caller, and Insert takes it back.
TEST(SimpleDom, BuildsTheTreeWithNamesAsWritten) {
    TXpgSimpleDOM dom;
    dom.LoadFromString(u"<a:theme xmlns:a=\"urn:a\"><a:themeElements/></a:theme>");
    ASSERT_EQ(dom.Root()->Count(), 1);
    TXpgDOMNode* theme = dom.Root()->GetItems(0);
    EXPECT_EQ(theme->FQName, u"a:theme");
    EXPECT_EQ(theme->FAttributes.FindValue(u"xmlns:a"), u"urn:a");
    ASSERT_EQ(theme->Count(), 1);
    EXPECT_EQ(theme->GetItems(0)->FQName, u"a:themeElements");
    EXPECT_EQ(theme->GetItems(0)->Count(), 0);
    EXPECT_EQ(theme->GetItems(0)->FParent, theme);
}

TEST(SimpleDom, ReadsHtmlLikeInput) {
    const std::string html = "<!DOCTYPE html><html><body class=main><p id=a1>Tom &amp; Jerry</p>"
                             "<![if !supportLists]><br/></body></html>";
    TXpgSimpleDOM dom;
    TMemoryStream in(html);
    dom.LoadFromStreamHtml(in);
    // Root's first child is html and the first child of that is body, so the document type has
    // added no node.
    TXpgDOMNode* body = dom.Root()->GetItems(0)->GetItems(0);
    EXPECT_EQ(body->FQName, u"body");
    EXPECT_EQ(body->FAttributes.FindValue(u"class"), u"main");
    // The two children are p and br; the conditional mark between them leaves no node.
    ASSERT_EQ(body->Count(), 2);
    EXPECT_EQ(body->GetItems(0)->FAttributes.FindValue(u"id"), u"a1");
    EXPECT_EQ(body->GetItems(0)->FContent, u"Tom & Jerry");
    EXPECT_EQ(body->GetItems(1)->FQName, u"br");
    // Raw: the text as written.
    dom.SetHtmlRawMode(true);
    // The first stream has already been read, so the second load gets a stream of its own over the
    // same text.
    TMemoryStream again(html);
    dom.LoadFromStreamHtml(again);
    EXPECT_EQ(dom.Root()->GetItems(0)->GetItems(0)->GetItems(0)->FContent, u"Tom &amp; Jerry");
    // The XML rules hold again for the next XML read: a document type is
    // skipped whole there.
    dom.LoadFromString(u"<!DOCTYPE x [<!-- > -->]><x>a &amp; b</x>");
    // Raw mode is still switched on here, yet the entity is decoded: the setting affects HTML
    // loads only. The > inside the comment of the document type must not end it early either.
    EXPECT_EQ(dom.Root()->GetItems(0)->FContent, u"a & b");
}

TEST(SimpleDom, TrimsTextUnlessSpacesArePreserved) {
    TXpgSimpleDOM dom;
    dom.LoadFromString(u"<t>  x  </t>");
    EXPECT_EQ(dom.Root()->GetItems(0)->FContent, u"x");
    dom.SetPreserveSpaces(true);
    dom.LoadFromString(u"<t>  x  </t>");
    EXPECT_EQ(dom.Root()->GetItems(0)->FContent, u"  x  ");
}

TEST(SimpleDom, KeepsTabsAndFoldsLineBreaksInAttributes) {
    TXpgSimpleDOM dom;
    dom.LoadFromString(u"<v:shape style=\"a:1;\r\n b:2\ttab\" tab=\"&#9;x\"/>");
    TXpgDOMNode* shape = dom.Root()->GetItems(0);
    // The line break \r\n turns into one space, which together with the space already in the text
    // makes two. The TAB written as such stays.
    EXPECT_EQ(shape->FAttributes.FindValue(u"style"), u"a:1;  b:2\ttab");
    EXPECT_EQ(shape->FAttributes.FindValue(u"tab"), u"\tx");
    // Written back, the TAB survives as its escape and reads back as a TAB.
    TXpgSimpleDOM again;
    again.LoadFromString(win::utf8_to_wide(Save(dom)));
    EXPECT_EQ(again.Root()->GetItems(0)->FAttributes.FindValue(u"tab"), u"\tx");
}

TEST(SimpleDom, WritesMixedContentBackWithTheTextAfterEndTags) {
    TXpgSimpleDOM dom;
    dom.LoadFromString(u"<div>Hello <b>bold</b> world<br/>end</div>");
    std::string saved = Save(dom);
    // The space between Hello and the b element is lost, as text before a child is trimmed, while
    // the text after an end tag keeps its leading space, as in " world".
    EXPECT_EQ(saved, kDecl + "<div>\rHello<b>bold</b>\r world<br/>\rend</div>\r");
    // Whitespace between elements is formatting and is not kept.
    dom.LoadFromString(u"<a>\n  <b/>\n  <c/>\n</a>");
    EXPECT_EQ(Save(dom), kDecl + "<a>\r<b/>\r<c/>\r</a>\r");
}

TEST(SimpleDom, WritesACorePropertiesPartBack) {
    TXpgSimpleDOM dom;
    dom.LoadFromString(
        u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        u"<cp:coreProperties xmlns:cp=\"urn:cp\" xmlns:dc=\"urn:dc\">\n"
        u"  <dc:creator>A &amp; B</dc:creator>\n  <dc:title/>\n"
        u"  <dcterms:created xsi:type=\"dcterms:W3CDTF\">2000-01-01T12:00:00Z</dcterms:created>\n"
        u"</cp:coreProperties>");
    // The prefixes dcterms and xsi are not declared in the input. They are still read and written
    // back unchanged, because names are kept as written and not resolved.
    EXPECT_EQ(
        Save(dom),
        kDecl +
            "<cp:coreProperties xmlns:cp=\"urn:cp\" xmlns:dc=\"urn:dc\">\r"
            "<dc:creator>A &amp; B</dc:creator>\r<dc:title/>\r"
            "<dcterms:created xsi:type=\"dcterms:W3CDTF\">2000-01-01T12:00:00Z</dcterms:created>\r"
            "</cp:coreProperties>\r");
    TXpgSimpleDOM empty;
    // A document without elements still writes its declaration.
    EXPECT_EQ(Save(empty), kDecl);
}

TEST(SimpleDom, FindFollowsTheFirstMatchOnly) {
    TXpgSimpleDOM dom;
    dom.LoadFromString(u"<r><a/><a><b>2</b></a><a><b>3</b></a></r>");
    // The path is counted from the node it is called on, so from the root it has to begin with the
    // top element.
    TXpgDOMNode* r = dom.Root()->Find(u"r", true);
    // Find settles on the first a, which has no b, and does not go back to try the second one. The
    // result is null although two nodes match the whole path.
    EXPECT_EQ(r->Find(u"a/b", false), nullptr);
    // The flag turns a miss into an exception, which names the step that failed and not the whole
    // path.
    EXPECT_EQ(ErrorOf([&] { r->Find(u"a/b", true); }),
              "XML error: Can not find expected node \"b\"");
    auto all = r->FindAll(u"a/b");
    // FindAll follows every a: the first adds nothing and the other two add one b each.
    ASSERT_EQ(all->Count(), 2);
    EXPECT_EQ(all->GetItems(0)->FContent, u"2");
    EXPECT_EQ(all->GetItems(1)->FContent, u"3");
    EXPECT_EQ(dom.Root()->GetContent(u"r/a"), u"");
    const UnicodeString names[] = {u"x", u"a"};
    TXpgDOMNode* found = nullptr;
    // The second argument is the last index of the array, not its length: 1 for these two names
    // and 0 for the single name below. The result is the index of the name that matched, here 1
    // for "a", and the node comes back through the last argument.
    EXPECT_EQ(r->Find(names, 1, false, found), 1);
    EXPECT_EQ(found, r->GetItems(0));
    const UnicodeString none[] = {u"x"};
    EXPECT_THROW(r->Find(none, 0, true, found), Exception);
    EXPECT_EQ(r->GetItems(1)->Index(), 1);
    EXPECT_EQ(r->GetItems(1)->NextSibling(), r->GetItems(2));
    EXPECT_EQ(r->GetItems(0)->PrevSibling(), nullptr);
}

TEST(SimpleDom, AttributesLookupAndUpdate) {
    TXpgDOMNode node(nullptr);
    node.AddAttribute(u"b", u"TRUE");
    node.AddAttribute(u"n", int32_t(12));
    node.AddAttribute(u"c", u"FF0000");
    node.AddAttribute(u"t", u"x:a  x:b");
    TXpgDOMAttributes& a = node.FAttributes;
    EXPECT_TRUE(a.FindValueBool(u"b"));
    EXPECT_FALSE(a.FindValueBool(u"missing"));
    EXPECT_EQ(a.FindValueInt(u"n"), 12);
    EXPECT_EQ(a.FindValueHexDef(u"c", 0), 0xFF0000);
    EXPECT_EQ(a.FindValueHexDef(u"missing", 5), 5);
    // The value is compared part by part, split at spaces, with the prefix put in front of each
    // part: "x:" and "x:b" give "x:x:b".
    EXPECT_TRUE(a.EqualValue(u"t", u"x:", u"x:x:b"));
    EXPECT_FALSE(a.EqualValue(u"t", u"", u"x:c"));
    a.Update(u"n", int32_t(13));
    a.Update(u"new", true);
    EXPECT_EQ(a.FindValue(u"n"), u"13");
    EXPECT_EQ(a.FindValue(u"new"), u"1");
    // Update changes n where it stands and appends the missing name at the end, so the order of
    // the attributes is kept. Each pair is followed by a space, the last one too.
    EXPECT_EQ(a.AsText(), u"b=\"TRUE\" n=\"13\" c=\"FF0000\" t=\"x:a  x:b\" new=\"1\" ");
    node.AddAttribute(u"bin", u"SGVsbG8=");
    auto bytes = a.Find(u"bin")->GetAsBase64();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "Hello");
}

TEST(SimpleDom, CopiesAndMovesNodes) {
    TXpgSimpleDOM dom;
    dom.LoadFromString(u"<r><a k=\"1\"><b>x</b></a><c/></r>");
    TXpgDOMNode* r = dom.Root()->GetItems(0);
    TXpgDOMNode* check = r->CheckChild(u"d");
    // CheckChild adds the child only if it is missing; the second call returns the same node,
    // which leaves three children: a, c and d.
    EXPECT_EQ(r->CheckChild(u"d"), check);
    EXPECT_EQ(r->Count(), 3);

    TXpgDOMNode target(nullptr);
    target.AddChild(u"old1");
    target.AddChild(u"old2");
    target.Assign(*r->GetItems(0));
    // Assign adds copies of the source's children behind the ones already there, so the target has
    // to be emptied first by a caller who wants an exact copy.
    ASSERT_EQ(target.Count(), 3);
    EXPECT_EQ(target.GetItems(0)->FQName, u"old1");
    EXPECT_EQ(target.GetItems(2)->FQName, u"b");
    EXPECT_EQ(target.GetItems(2)->FParent, &target);
    EXPECT_EQ(target.FAttributes.FindValue(u"k"), u"1");

    std::unique_ptr<TXpgDOMNode> copy = r->GetItems(0)->Clone();
    // The copy names r as its parent although r does not own it. Its own children point to the
    // copy, not to the node they were copied from.
    EXPECT_EQ(copy->FParent, r);
    EXPECT_EQ(copy->GetItems(0)->FParent, copy.get());
    // The node leaves r but lives on in the returned pointer; dropping that pointer would destroy
    // it.
    std::unique_ptr<TXpgDOMNode> detached = r->Detach(1);
    EXPECT_EQ(detached->FQName, u"c");
    EXPECT_EQ(r->Count(), 2);
    r->Insert(std::move(detached));
    // Insert without a position puts the node last, behind a and d.
    EXPECT_EQ(r->GetItems(2)->FQName, u"c");
    // The result is the number of children deleted.
    EXPECT_EQ(r->DeleteChildAll(u"d"), 1);
    const UnicodeString names[] = {u"zz", u"c"};
    // As with Find, 1 is the last index of the names. No child is called zz, so c is the one
    // deleted, and only a remains.
    EXPECT_TRUE(r->DeleteChildFirst(names, 1));
    EXPECT_EQ(r->Count(), 1);
}

TEST(SimpleDom, TypedContent) {
    TXpgDOMNode node(nullptr);
    node.SetAsFloat(0.25);
    EXPECT_EQ(node.FContent, u"0.25");
    EXPECT_EQ(node.GetAsFloat(), 0.25);
    node.SetAsDateTime(EncodeDateTime(2000, 1, 1, 12, 0, 0, 0));
    EXPECT_EQ(node.FContent, u"2000-01-01T12:00:00Z");
    EXPECT_EQ(node.GetAsDateTime(), EncodeDateTime(2000, 1, 1, 12, 0, 0, 0));
    node.SetAsString(u"true");
    EXPECT_TRUE(node.GetAsBoolean());
    // Text that is no number reads as 0 and does not throw.
    EXPECT_EQ(node.GetAsInteger(), 0);
    EXPECT_EQ(node.AddChild(u"f", 1.5)->FContent, u"1.5");
    // As content a boolean is written as a word, while Update writes true into an attribute as 1.
    EXPECT_EQ(node.AddChild(u"b", true)->FContent, u"true");
}

TEST(SimpleDom, SurvivesMalformedAndHostileInput) {
    TXpgSimpleDOM dom;
    EXPECT_NO_THROW(dom.LoadFromString(u"<a></a></b></c><d/>"));
    // The two end tags without a start are passed over, and d still becomes a top-level element
    // beside a.
    EXPECT_EQ(dom.Root()->Count(), 2);
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<x>";
    TMemoryStream s(deep);
    // None of the 5000 elements is ever closed. The load has to end in an Exception that the
    // caller can catch.
    EXPECT_THROW(dom.LoadFromStream(s), Exception);
    // A failed load leaves a usable document.
    dom.LoadFromString(u"<ok/>");
    EXPECT_EQ(dom.Root()->GetItems(0)->FQName, u"ok");
    const uint8_t buffer[] = {'<', 'a', '/', '>', '\r', '\n', 0, '<', 'b', '/', '>'};
    // Reading stops at the zero byte, and the result is the number of bytes before it: 4 for the
    // element and 2 for the line break. The b element behind it is not read, hence the single
    // child below.
    EXPECT_EQ(dom.LoadFromBuffer(buffer, int(sizeof buffer)), 6);
    EXPECT_EQ(dom.Root()->Count(), 1);
    EXPECT_FALSE(dom.Empty());
}

// The lookups a kept part is read with, their defaults, and the
// operations that change a node in place.
TEST(SimpleDom, LookupsWithDefaultsAndChangesInPlace) {
    TXpgSimpleDOM dom;
    dom.LoadFromString(u"<r><i id=\"1\" n=\"abc\" f=\"2.5\" b=\"yes\"/><i/><i id=\"3\"/></r>");
    TXpgDOMNode* r = dom.Root()->GetItems(0);
    // The first child whose attribute has the value; an absent one counts as "".
    EXPECT_EQ(r->FindChildWithAttrValue(u"id", u"3"), r->GetItems(2));
    EXPECT_EQ(r->FindChildWithAttrValue(u"id", u""), r->GetItems(1));
    EXPECT_EQ(r->FindChildWithAttrValue(u"id", u"9"), nullptr);
    const TXpgDOMAttributes& a = r->GetItems(0)->FAttributes;
    struct Case {
        const char16_t* name;
        UnicodeString value, def;
        int32_t intDef;
        double floatDef;
        bool flag;
    } cases[] = {
        // name, FindValueDef, FindValueIntDef, FindValueFloatDef, FindValueBool
        {u"id", u"1", u"1", 1, 1.0, true},
        {u"n", u"abc", u"abc", -1, 0.0, false}, // no number: the default, or 0
        {u"f", u"2.5", u"2.5", -1, 2.5, false},
        {u"b", u"yes", u"yes", -1, 0.0, false}, // only "true" in any case and "1"
        {u"none", u"", u"d", -1, -1.0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(a.FindValue(c.name), c.value) << Utf8(c.name);
        EXPECT_EQ(a.FindValueDef(c.name, u"d"), c.def) << Utf8(c.name);
        EXPECT_EQ(a.FindValueIntDef(c.name, -1), c.intDef) << Utf8(c.name);
        // For text that is no number this gives 0, and its default only when the attribute is
        // absent. The integer lookup above gives its default in both cases, so "abc" yields -1
        // there and 0.0 here.
        EXPECT_EQ(a.FindValueFloatDef(c.name, -1.0), c.floatDef) << Utf8(c.name);
        EXPECT_EQ(a.FindValueBool(c.name), c.flag) << Utf8(c.name);
    }
    // The form without a default falls back to 0.
    EXPECT_EQ(a.FindValueInt(u"n"), 0);
    EXPECT_EQ(a.Find(u"id")->GetAsInteger(), 1);
    EXPECT_EQ(a.Find(u"n")->GetAsInteger(), 0);
    // CheckAttribute adds the default once; Clone copies every attribute.
    TXpgDOMNode* second = r->GetItems(1);
    EXPECT_EQ(second->CheckAttribute(u"k", u"v")->FValue, u"v");
    EXPECT_EQ(second->CheckAttribute(u"k", u"w")->FValue, u"v");
    EXPECT_EQ(second->FAttributes.Count(), 1);
    EXPECT_EQ(a.Clone()->AsText(), a.AsText());
    // A clone is not among its parent's children until inserted.
    EXPECT_EQ(r->GetItems(0)->Clone()->Index(), -1);
    // The root has no parent, so there is no list it could have a position in.
    EXPECT_EQ(dom.Root()->Index(), -1);
    // Deleting by position and by name.
    r->Delete(0);
    EXPECT_EQ(r->Count(), 2);
    EXPECT_TRUE(r->DeleteChildFirst(u"i"));
    EXPECT_FALSE(r->DeleteChildFirst(u"zz"));
    EXPECT_EQ(r->Count(), 1);
    // Delete(0) removed the node with id 1, and deleting by name then took the one without
    // attributes, the first i left.
    EXPECT_EQ(r->GetItems(0)->FAttributes.FindValue(u"id"), u"3");
    EXPECT_THROW(r->Delete(5), std::exception);
}

// A DOM made through an own node class: CreateRoot and CreateNode are the
// factories the tree is built with, while reading and when copying.
TEST(SimpleDom, NodesComeFromTheFactories) {
    struct MarkedNode : TXpgDOMNode {
        using TXpgDOMNode::TXpgDOMNode;
        // MarkedDom overrides only the root's factory, so the nodes below come from this one.
        // Without it the tree would turn into plain nodes from the first level down.
        std::unique_ptr<TXpgDOMNode> CreateNode(TXpgDOMNode* parent) override {
            return std::make_unique<MarkedNode>(parent);
        }
    };
    struct MarkedDom : TXpgSimpleDOM {
        std::unique_ptr<TXpgDOMNode> CreateRoot() override {
            return std::make_unique<MarkedNode>(nullptr);
        }
    } dom;
    // A virtual call from the base constructor would not reach the override in MarkedDom. Getting
    // a MarkedNode here therefore shows that the root is made later, by the time it is first asked
    // for.
    EXPECT_NE(dynamic_cast<MarkedNode*>(dom.Root()), nullptr);
    EXPECT_EQ(dom.Root()->FQName, u"__ROOT__");
    dom.LoadFromString(u"<a><b/></a>");
    TXpgDOMNode* a = dom.Root()->GetItems(0);
    EXPECT_NE(dynamic_cast<MarkedNode*>(a), nullptr);
    EXPECT_NE(dynamic_cast<MarkedNode*>(a->GetItems(0)), nullptr);
    EXPECT_NE(dynamic_cast<MarkedNode*>(a->Clone().get()), nullptr);
}

// Only the first top-level element is written; the files and the string
// form hold the same bytes; clearing keeps the root itself.
TEST(SimpleDom, WritesTheFirstTopElementToStreamsFilesAndStrings) {
    TXpgSimpleDOM dom;
    dom.LoadFromString(u"<a x=\"1\">t</a>");
    dom.Root()->AddChild(u"second");
    const std::string saved = Save(dom);
    EXPECT_EQ(saved, kDecl + "<a x=\"1\">t</a>\r");
    EXPECT_EQ(Utf8(dom.SaveToString()), saved);
    TempDir tmp;
    const std::string file = (tmp.path() / "dom.xml").string();
    dom.SaveToFile(file);
    EXPECT_EQ(read_file(file), saved);
    TXpgSimpleDOM again;
    // The load returns the number of bytes read, which for a whole file is its size.
    EXPECT_EQ(again.LoadFromFile(file), int64_t(saved.size()));
    EXPECT_EQ(again.Root()->GetItems(0)->FAttributes.FindValue(u"x"), u"1");
    again.Root()->FAttributes.Add(u"kept", u"1");
    again.Clear();
    // Empty looks at the children only: the root still holds its attribute here.
    EXPECT_TRUE(again.Empty());
    EXPECT_EQ(again.Root()->FQName, u"__ROOT__");
    EXPECT_EQ(again.Root()->FAttributes.FindValue(u"kept"), u"1");
}

} // namespace xpgPSimpleDOM_test
