// Predicates: their XML form, the factories, the editing of groups and the
// evaluation of groups.
#include <gtest/gtest.h>

#include <string>

#include "report/predicate/predicate.h"
#include "report/predicate/predicate_with_value.h"
#include "report/predicate/selector.h"

namespace predicate_test {

using namespace predicate;

// The object written as the only child of a root element "Root".
std::string xmlOf(const XmlInterface& object) {
    // The nodes belong to the document, so it has to live until the text has been made.
    TXMLDocument document;
    object.writeAsChild(document.CreateDocumentElement("Root"));
    return document.SaveToXML();
}

// The element's XML as the only child of "Root".
std::string rooted(const std::string& element) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root>\n" + element + "</Root>\n";
}

// Reads the first child of the document's root into a new predicate made by
// its element name (as a group reads its children).
std::unique_ptr<Predicate> readChild(const std::string& xml) {
    TXMLDocument document;
    document.LoadFromXML(xml);
    TXMLNode* element = document.DocumentElement()->Child(0);
    // The element name only gives a first type: "Bool" always creates an Or group, and the read
    // that follows sets the mode from the Type attribute.
    std::unique_ptr<Predicate> predicate = create(conversion::stringToType(element->NodeName()));
    // The document ends with this function, so the predicate must have taken over everything it
    // needs as its own data by then.
    predicate->read(element);
    return predicate;
}

// Every kind, with every field away from its default.
std::unique_ptr<Bool> everyKind() {
    // The tests below fetch the children by fixed index, 0 to 8 in the order they are added here;
    // a new kind belongs at the end, or those indexes and the count must change too.
    auto root = std::make_unique<Bool>(Bool::AndMode);
    root->negation = true;
    root->color = Color(toColor(0x80FF0000u), false);

    auto entity = std::make_unique<Entity>();
    entity->setOperation(Operation::NotEqual);
    entity->setValue(u"IfcWall");
    entity->active = false;
    root->children.push_back(std::move(entity));

    // The property's name is a field of its own beside the compared value, so both have to survive
    // separately.
    auto simple = std::make_unique<SimpleProperty>();
    simple->propertyName = u"λ-Wert";
    simple->setOperation(Operation::GreaterEqual);
    simple->setValue(u"0.25");
    simple->color = Color(toColor(0x0000FF), true);
    root->children.push_back(std::move(simple));

    auto name = std::make_unique<Name>();
    name->setValue(u"Этаж*");
    name->negation = true;
    root->children.push_back(std::move(name));

    auto description = std::make_unique<Description>();
    description->setOperation(Operation::NotMatch);
    // Holds the characters that XML must escape, and one beyond the 16-bit range, which takes two
    // UTF-16 code units and has to become a single UTF-8 character.
    description->setValue(u"<&\"> \U0001F9F1");
    root->children.push_back(std::move(description));

    auto material = std::make_unique<Material>();
    material->setValue(u"Beton");
    root->children.push_back(std::move(material));

    auto property = std::make_unique<Property>();
    property->name.setValue(u"ThermalTransmittance");
    property->value.setOperation(Operation::Lower);
    property->value.setValue(u"1");
    // The two inner comparisons have flags of their own, so this switches off the value while the
    // property itself stays active.
    property->value.active = false;
    // No colour, but withChildren is off: the color still has to be written, since it is not at
    // its default.
    property->color = Color(NoColor, false);
    root->children.push_back(std::move(property));

    auto classification = std::make_unique<Classification>();
    classification->name.setValue(u"Uniclass");
    classification->reference.setValue(u"Ss_25");
    classification->name.negation = true;
    root->children.push_back(std::move(classification));

    auto list = std::make_unique<List>();
    // The second id is the largest 64-bit unsigned number; reading it through a signed or
    // floating-point type would change it.
    list->ids = {12, 18446744073709551615u};
    list->active = false;
    root->children.push_back(std::move(list));

    // A group inside a group makes the reading and writing recurse.
    auto inner = std::make_unique<Bool>(Bool::OrMode);
    inner->children.push_back(std::make_unique<Include>());
    inner->children.push_back(std::make_unique<Exclude>());
    root->children.push_back(std::move(inner));
    return root;
}

TEST(PredicateXml, EveryKindRoundTripsUnchanged) {
    const std::unique_ptr<Bool> tree = everyKind();
    // Comparing text with text alone would miss a field that the writer never writes, as it would
    // be absent from both sides. The checks of the single fields further down cover that.
    const std::string written = xmlOf(*tree);
    const std::unique_ptr<Predicate> read = readChild(written);
    // The type is asserted first because the cast below is unchecked and relies on the object
    // being a Bool group.
    ASSERT_EQ(read->getType(), Type::And);
    EXPECT_EQ(xmlOf(*read), written);

    // And the fields themselves.
    const auto& group = static_cast<const Bool&>(*read);
    // The count is asserted because get returns null beyond the end, and the lines below
    // dereference what it returns.
    ASSERT_EQ(group.count(), 9u);
    EXPECT_TRUE(group.negation);
    EXPECT_EQ(colorValue(group.color.color), 0x80FF0000u);
    EXPECT_FALSE(group.color.withChildren);
    const auto& entity = static_cast<const Entity&>(*group.get(0));
    EXPECT_EQ(entity.getOperation(), Operation::NotEqual);
    EXPECT_EQ(entity.getValue(), u"IfcWall");
    EXPECT_FALSE(entity.active);
    const auto& simple = static_cast<const SimpleProperty&>(*group.get(1));
    EXPECT_EQ(simple.propertyName, u"λ-Wert");
    // The number is not stored in the XML; it is derived again from the text "0.25" when the value
    // is read.
    EXPECT_EQ(simple.getNumber(), 0.25);
    EXPECT_EQ(static_cast<const Name&>(*group.get(2)).getValue(), u"Этаж*");
    EXPECT_EQ(static_cast<const Description&>(*group.get(3)).getValue(), u"<&\"> \U0001F9F1");
    const auto& property = static_cast<const Property&>(*group.get(5));
    EXPECT_EQ(property.value.getOperation(), Operation::Lower);
    EXPECT_FALSE(property.value.active);
    EXPECT_FALSE(property.color.withChildren);
    EXPECT_TRUE(static_cast<const Classification&>(*group.get(6)).name.negation);
    EXPECT_EQ(static_cast<const List&>(*group.get(7)).ids,
              (std::unordered_set<uint64_t>{12, 18446744073709551615u}));
    // The inner group keeps its own mode, independent of the And around it.
    EXPECT_EQ(group.get(8)->getType(), Type::Or);
}

TEST(PredicateXml, DefaultsAreLeftOut) {
    // No "Negation", "Active" or "Color" for a predicate at its defaults.
    EXPECT_EQ(xmlOf(Entity()),
              rooted("  <Entity Operation=\"Equal\">\n    <Value></Value>\n  </Entity>\n"));
    // The outer Name and Value elements are the two comparisons, and the Value inside each holds
    // its text. Operation is written even at its default, and so is the empty value text.
    EXPECT_EQ(xmlOf(Property()), rooted("  <Property>\n"
                                        "    <Name Operation=\"Equal\">\n"
                                        "      <Value></Value>\n"
                                        "    </Name>\n"
                                        "    <Value Operation=\"Any\">\n"
                                        "      <Value></Value>\n"
                                        "    </Value>\n"
                                        "  </Property>\n"));
    EXPECT_EQ(xmlOf(Exclude()), rooted("  <Exclude Type=\"Or\"/>\n"));
    // Only what differs from the defaults appears: the switched-off flag and the colour.
    // WithChildren is true, its default, and is left out; the group's Type is written in any case.
    Bool coloured(Bool::OrMode);
    coloured.color = Color(toColor(255), true);
    coloured.active = false;
    EXPECT_EQ(
        xmlOf(coloured),
        rooted("  <Bool Active=\"false\" Type=\"Or\">\n    <Color Color=\"255\"/>\n  </Bool>\n"));
    // Read back into objects at their defaults, they stay as they were.
    for (const std::string& written : {xmlOf(coloured), xmlOf(Property()), xmlOf(Entity())})
        EXPECT_EQ(xmlOf(*readChild(written)), written);
}

// Of the four elements in the group only Name becomes a child. Color is taken as the group's own
// colour, while Value and Foo convert to Type::None and are passed over without an error.
TEST(PredicateXml, GroupsSkipElementsThatMakeNoPredicate) {
    const auto group =
        readChild(rooted("<Bool Type=\"And\"><Color Color=\"65280\"/>"
                         "<Value>x</Value><Foo/><Name Operation=\"Match\">Wall</Name>"
                         "</Bool>"));
    const auto& bool_group = static_cast<const Bool&>(*group);
    ASSERT_EQ(bool_group.count(), 1u);
    EXPECT_EQ(bool_group.get(0)->getType(), Type::Name);
    // A comparison that holds only text reads it as its value.
    EXPECT_EQ(static_cast<const Name&>(*bool_group.get(0)).getValue(), u"Wall");
    EXPECT_EQ(colorValue(bool_group.color.color), 65280u);
}

// Only the exact text "And" gives an And group; "and" and a missing attribute both end as Or, the
// type a Bool element is created with. An Include reads the mode as well but still reports its own
// type.
TEST(PredicateXml, BoolModeComesFromTheTypeAttributeExactly) {
    const struct {
        const char* element;
        Type type;
    } cases[] = {
        {"<Bool Type=\"And\"/>", Type::And},        {"<Bool Type=\"and\"/>", Type::Or},
        {"<Bool Type=\"Or\"/>", Type::Or},          {"<Bool/>", Type::Or},
        {"<Include Type=\"And\"/>", Type::Include},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readChild(rooted(c.element))->getType(), c.type) << c.element;
    EXPECT_EQ(static_cast<const Bool&>(*readChild(rooted("<Include Type=\"And\"/>"))).mode,
              Bool::AndMode);
}

TEST(PredicateXml, ListIdsThatAreNoNumberReadAsZero) {
    // The last id is one more than a 64-bit number can hold, so it reads as 0 like "x". Both zeros
    // fall together in the set, leaving two ids from three Id elements; the Other element is
    // ignored.
    const auto list = readChild(rooted("<List><Id>12</Id><Id>x</Id><Other>5</Other>"
                                       "<Id>18446744073709551616</Id></List>"));
    EXPECT_EQ(static_cast<const List&>(*list).ids, (std::unordered_set<uint64_t>{12, 0}));
}

TEST(PredicateXml, UnconvertibleAttributesFailTheRead) {
    // The colours -1 and 4294967296, which is 2 to the power of 32, lie just outside what 32
    // unsigned bits hold. Unlike a bad list id, which becomes 0, a bad attribute ends the whole
    // read with an exception.
    for (const char* element :
         {"<Entity Negation=\"maybe\"/>", "<Name Active=\"2x\"/>",
          "<Bool><Color Color=\"-1\"/></Bool>", "<Bool><Color Color=\"4294967296\"/></Bool>"})
        EXPECT_THROW(readChild(rooted(element)), EXMLDocError) << element;
    // Truth values in any case, or as numbers.
    EXPECT_TRUE(readChild(rooted("<Entity Negation=\"TRUE\"/>"))->negation);
    EXPECT_FALSE(readChild(rooted("<Entity Active=\"0\"/>"))->active);
}

TEST(PredicateFactory, NewPredicatesHaveTheirDefaults) {
    // Name, Description and ClassificationReference start with Match, and a property's value with
    // Any, so that it restricts nothing until it is set. The others start with Equal.
    const struct {
        Type type;
        Operation operation; // of comparisons
    } comparisons[] = {
        {Type::Entity, Operation::Equal},
        {Type::SimpleProperty, Operation::Equal},
        {Type::Name, Operation::Match},
        {Type::Description, Operation::Match},
        {Type::PropertyName, Operation::Equal},
        {Type::PropertyValue, Operation::Any},
        {Type::Material, Operation::Equal},
        {Type::ClassificationName, Operation::Equal},
        {Type::ClassificationReference, Operation::Match},
    };
    for (const auto& c : comparisons) {
        const auto predicate = create(c.type);
        ASSERT_NE(predicate, nullptr);
        EXPECT_EQ(predicate->getType(), c.type);
        // The cast is unchecked, so the table may list only types whose class derives from
        // PredicateWithValue.
        const auto& comparison = static_cast<const PredicateWithValue&>(*predicate);
        EXPECT_EQ(comparison.getOperation(), c.operation);
        // 2 means that the value text is neither a true nor a false word.
        EXPECT_EQ(comparison.getBoolValue(), 2);
        EXPECT_EQ(comparison.getNumber(), 0); // the empty value text as a number
        // The regex exists from the start, also for those that begin with Equal, so a later change
        // to Match finds one ready.
        EXPECT_TRUE(comparison.hasRegex());
    }
    EXPECT_EQ(create(Type::None)->getType(), Type::None);
    // 18 is past the last enumerator. Callers have to expect null here, while Type::None gives a
    // plain Predicate.
    EXPECT_EQ(create(static_cast<Type>(18)), nullptr);
    EXPECT_EQ(create(Type::And)->getType(), Type::And);
    EXPECT_EQ(create(Type::Or)->getType(), Type::Or);
    EXPECT_EQ(create(Type::Selector)->getType(), Type::Selector);

    const auto include = create(Type::Include);
    const auto& group = static_cast<const Include&>(*include);
    // A new Include is an Or group that already holds one Entity set to Any; a new Exclude starts
    // without children.
    EXPECT_EQ(group.mode, Bool::OrMode);
    ASSERT_EQ(group.count(), 1u);
    EXPECT_EQ(group.get(0)->getType(), Type::Entity);
    EXPECT_EQ(static_cast<const Entity&>(*group.get(0)).getOperation(), Operation::Any);
    EXPECT_EQ(static_cast<const Exclude&>(*create(Type::Exclude)).count(), 0u);

    // The type of a Bool is worked out from its mode at each call, so changing the field changes
    // the type at once. Here 0 and 5 both count as Or.
    Bool mode(Bool::AndMode);
    EXPECT_EQ(mode.getType(), Type::And);
    mode.mode = 0;
    EXPECT_EQ(mode.getType(), Type::Or);
    mode.mode = 5;
    EXPECT_EQ(mode.getType(), Type::Or);
}

TEST(PredicateFactory, CopiesAreDeepAndKeepListIds) {
    const std::unique_ptr<Bool> tree = everyKind();
    // This overload copies an existing predicate, whereas the one used above takes a type. The
    // equal XML shows that the whole tree came along, nested groups included.
    const std::unique_ptr<Predicate> copy = create(*tree);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(xmlOf(*copy), xmlOf(*tree));
    // A list inside a group keeps its ids.
    EXPECT_EQ(static_cast<const List&>(*static_cast<const Bool&>(*copy).get(7)).ids.size(), 2u);
    // The copy owns its own children.
    static_cast<Entity&>(*tree->get(0)).setValue(u"IfcDoor");
    // The original was changed to "IfcDoor" after copying; a shared child would show that here.
    EXPECT_EQ(static_cast<const Entity&>(*static_cast<const Bool&>(*copy).get(0)).getValue(),
              u"IfcWall");
    // A plain Predicate cannot be copied this way and gives null, although create(Type::None)
    // makes one.
    EXPECT_EQ(create(Predicate()), nullptr);
}

// Counts how many instances were destroyed.
struct Counted : Predicate {
    // One counter for all instances, which is never reset by itself; a test has to set it to 0
    // before the step it measures.
    static inline int destroyed = 0;
    ~Counted() override { ++destroyed; }
    // Reports Entity without deriving from it, so an instance must not reach code that casts to
    // Entity on the strength of its type.
    Type getType() const override { return Type::Entity; }
};

TEST(PredicateGroups, EditingWithIndexesInAndOutOfRange) {
    Bool group(Bool::AndMode);
    EXPECT_TRUE(group.insert(0, std::make_unique<Name>()));
    EXPECT_TRUE(group.insert(1, std::make_unique<Entity>())); // count: appends
    // Inserting at 0 pushes the others back, giving Material, Name, Entity.
    EXPECT_TRUE(group.insert(0, std::make_unique<Material>()));
    auto outside = std::make_unique<Description>();
    // With three children, 3 would append and 4 is refused. A refused insert must not take the
    // pointer, even though the caller has already written std::move, or the predicate would be
    // lost.
    EXPECT_FALSE(group.insert(4, std::move(outside)));
    EXPECT_NE(outside, nullptr); // still the caller's
    ASSERT_EQ(group.count(), 3u);
    EXPECT_EQ(group.get(0)->getType(), Type::Material);
    EXPECT_EQ(group.get(2)->getType(), Type::Entity);

    // The swap gives Entity, Name, Material, so removing index 0 below leaves Name in front.
    EXPECT_TRUE(group.swap(0, 2));
    EXPECT_EQ(group.get(0)->getType(), Type::Entity);
    EXPECT_FALSE(group.swap(0, 3));
    EXPECT_FALSE(group.remove(3));
    EXPECT_TRUE(group.remove(0));
    EXPECT_EQ(group.get(0)->getType(), Type::Name);
    EXPECT_EQ(group.get(5), nullptr);
    auto replacement = std::make_unique<Entity>();
    // Two children are left. For replace, an index equal to the count is out of range, unlike for
    // insert, and the caller again keeps its object.
    EXPECT_FALSE(group.replace(2, std::move(replacement)));
    EXPECT_NE(replacement, nullptr);
    group.clear();
    EXPECT_EQ(group.count(), 0u);
}

TEST(PredicateGroups, ReplacingAGroupHandsOverItsChildrenAndColour) {
    Multi parent;
    auto old = std::make_unique<Bool>(Bool::AndMode);
    old->color = Color(toColor(0x123456), false);
    old->negation = true;
    old->children.push_back(std::make_unique<Name>());
    // This child reveals whether the children are moved into the new group or destroyed along with
    // the old one.
    old->children.push_back(std::make_unique<Counted>());
    parent.children.push_back(std::move(old));

    // Reset just before the replacement, so that only destructions caused by it are counted.
    Counted::destroyed = 0;
    ASSERT_TRUE(parent.replace(0, std::make_unique<Bool>(Bool::OrMode)));
    EXPECT_EQ(Counted::destroyed, 0); // the children moved, the old group went alone
    const auto& group = static_cast<const Bool&>(*parent.get(0));
    // The new group keeps its own mode; only children and colour come from the old And group.
    EXPECT_EQ(group.getType(), Type::Or);
    ASSERT_EQ(group.count(), 2u);
    EXPECT_EQ(group.get(0)->getType(), Type::Name);
    EXPECT_EQ(colorValue(group.color.color), 0x123456u);
    EXPECT_FALSE(group.color.withChildren);
    EXPECT_FALSE(group.negation); // not taken over

    // A comparison in a group's place takes only the colour.
    ASSERT_TRUE(parent.replace(0, std::make_unique<Entity>()));
    // An Entity cannot hold children, so this time they go with the group that is replaced, and
    // the counter rises to 1. The colour is handed on a second time.
    EXPECT_EQ(Counted::destroyed, 1);
    EXPECT_EQ(colorValue(parent.get(0)->color.color), 0x123456u);
}

TEST(PredicateGroups, CopyFromTakesFlagsAndChildrenButNotTheMode) {
    Bool source(Bool::OrMode);
    source.negation = true;
    source.active = false;
    source.color = Color(toColor(7), false);
    source.children.push_back(std::make_unique<Name>());
    // The target starts with two children of another kind, which shows that copying replaces the
    // list and does not append: one Name remains.
    Bool target(Bool::AndMode);
    target.children.push_back(std::make_unique<Entity>());
    target.children.push_back(std::make_unique<Entity>());
    target.copyFrom(source);
    // The mode stays And although the source is Or, so copying between groups does not change what
    // kind of group the target is.
    EXPECT_EQ(target.mode, Bool::AndMode);
    EXPECT_TRUE(target.negation);
    EXPECT_FALSE(target.active);
    EXPECT_EQ(colorValue(target.color.color), 7u);
    EXPECT_FALSE(target.color.withChildren);
    ASSERT_EQ(target.count(), 1u);
    EXPECT_EQ(target.get(0)->getType(), Type::Name);
}

// Evaluation of groups, over lists of ids (which need no model).
std::unique_ptr<List> listOf(std::initializer_list<uint64_t> ids, bool active = true) {
    auto list = std::make_unique<List>();
    list->ids = ids;
    list->active = active;
    return list;
}

TEST(PredicateGroups, AndAndOrOverActiveChildren) {
    // The expected result is for object 1, so a list holding 1 passes and one holding 2 fails.
    // Inactive children are skipped and negation is applied at the end: an empty And is true and
    // becomes false when negated, an empty Or the reverse. An Or whose only child is inactive
    // therefore behaves like an empty one, even though that child would match.
    const struct {
        const char* what;
        int32_t mode;
        bool negation;
        std::vector<std::pair<std::vector<uint64_t>, bool>> children; // ids, active
        bool matches1;
    } cases[] = {
        {"empty And", Bool::AndMode, false, {}, true},
        {"empty Or", Bool::OrMode, false, {}, false},
        {"negated empty And", Bool::AndMode, true, {}, false},
        {"negated empty Or", Bool::OrMode, true, {}, true},
        {"And, one fails", Bool::AndMode, false, {{{1}, true}, {{2}, true}}, false},
        {"And, failing child inactive", Bool::AndMode, false, {{{1}, true}, {{2}, false}}, true},
        {"Or, one holds", Bool::OrMode, false, {{{2}, true}, {{1}, true}}, true},
        {"Or, holding child inactive", Bool::OrMode, false, {{{2}, true}, {{1}, false}}, false},
        {"Or, every child inactive", Bool::OrMode, false, {{{1}, false}}, false},
    };
    for (const auto& c : cases) {
        Bool group(c.mode);
        group.negation = c.negation;
        for (const auto& [ids, active] : c.children) {
            auto list = std::make_unique<List>();
            list->ids.insert(ids.begin(), ids.end());
            list->active = active;
            group.children.push_back(std::move(list));
        }
        EXPECT_EQ(group.evaluate(1), c.matches1) << c.what;
    }
}

TEST(PredicateGroups, AGroupWithoutActiveChildrenIsNotActiveAndIsSkipped) {
    auto inner = std::make_unique<Bool>(Bool::AndMode); // would match everything
    inner->children.push_back(listOf({}, false));
    // With true the group's own flag is enough; with false at least one child must be active as
    // well.
    EXPECT_TRUE(inner->isActive(true));
    EXPECT_FALSE(inner->isActive(false));
    EXPECT_FALSE(std::make_unique<Bool>()->isActive(false)); // no children at all

    Bool outer(Bool::OrMode);
    outer.children.push_back(std::move(inner));
    // Without the skip, the inner And would have no child to check, count as true and make the
    // outer Or accept every object.
    EXPECT_FALSE(outer.evaluate(1)); // the inner group is passed over
    outer.children.push_back(listOf({1}));
    EXPECT_TRUE(outer.evaluate(1));
    outer.active = false;
    // The active list inside does not help: the group's own flag comes first.
    EXPECT_FALSE(outer.isActive(false));
    // A plain Predicate has no condition to apply, so only the call with true reports it as
    // active.
    EXPECT_FALSE(Predicate().isActive(false));
    EXPECT_TRUE(Predicate().isActive(true));
}

} // namespace predicate_test
