/*
 * Tests the base classes for components, collections and string lists. Component order is checked
 * through a shared event log, collections through items carrying a number, and string lists
 * through their contents, objects and update notifications. Several tests build on the state left
 * by earlier lines, so moving or removing a step changes the indexes expected further down.
 */
#include "platform/vcl/core/classes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Shared by all Tracked objects and outlives each test, so a test that reads it must clear it
// first.
std::vector<std::string> events;

class Tracked : public TComponent {
public:
    // Logs from the constructor body, after the base class has already registered the object with
    // its owner.
    explicit Tracked(TComponent* owner = nullptr, std::string tag = "t")
        : TComponent(owner), label(std::move(tag)) {
        events.push_back("construct " + label);
    }
    ~Tracked() override { events.push_back("destroy " + label); }
    void AfterConstruction() override { events.push_back("after " + label); }
    void BeforeDestruction() override { events.push_back("before " + label); }
    std::string label;
};

class Item : public TCollectionItem {
public:
    using TCollectionItem::TCollectionItem;
    // The cast is to a reference, so a source of another class throws std::bad_cast instead of
    // copying nothing.
    void Assign(const TPersistent& source) override {
        value = dynamic_cast<const Item&>(source).value;
    }
    int value = 0;
};

} // namespace

TEST(Classes, LifeCycleRunsAroundTheConstructorsAndDestructors) {
    events.clear();
    {
        // vcl_make runs AfterConstruction once the object is complete. The child below comes from
        // plain new, which is why the log has "after root" but no "after child".
        vcl_ptr<Tracked> root = vcl_make<Tracked>(nullptr, "root");
        auto* child = new Tracked(root.get(), "child");
        child->Name = u"Child";
        EXPECT_EQ(root->ComponentCount(), 1);
        EXPECT_EQ(root->FindComponent(u"cHILD"), child);
        EXPECT_EQ(root->FindComponent(u"other"), nullptr);
        EXPECT_EQ(root->Components(0), child);
        EXPECT_THROW(root->Components(1), EVclError);
    }
    // The root's own destructor body finishes before its base class frees the children, so
    // "destroy root" precedes "before child". The child gets BeforeDestruction although it was
    // made with plain new.
    EXPECT_EQ(events, (std::vector<std::string>{"construct root", "after root", "construct child",
                                                "before root", "destroy root", "before child",
                                                "destroy child"}));
    // A component deleted by hand leaves its owner.
    TComponent owner;
    auto* owned = new TComponent(&owner);
    // The component must take itself off the owner's list; otherwise the owner would delete it a
    // second time at the end of the test.
    delete owned;
    EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST(Classes, CollectionsOwnTheirItems) {
    TCollection items([](TCollection* c) { return new Item(c); });
    for (int i = 0; i < 3; ++i)
        static_cast<Item*>(items.Add())->value = i;
    // The values 0, 1, 2 become 0, 9, 1, 2, so the item with value 1 moves to index 2.
    auto* inserted = static_cast<Item*>(items.Insert(1));
    inserted->value = 9;
    EXPECT_EQ(items.Count(), 4);
    EXPECT_EQ(inserted->Index(), 1);
    EXPECT_EQ(static_cast<Item*>(items.Items(2))->value, 1);
    // An index past the end is limited to the last place, 3, which gives 0, 1, 2, 9.
    inserted->SetIndex(99);
    EXPECT_EQ(inserted->Index(), 3);
    // Deleting an item directly also removes it from its collection, leaving 1, 2, 9.
    delete items.Items(0);
    EXPECT_EQ(items.Count(), 3);
    EXPECT_EQ(static_cast<Item*>(items.Items(0))->value, 1);

    TCollection copy([](TCollection* c) { return new Item(c); });
    // This item must be gone after Assign: the count is 3 and not 4. The copies are new objects
    // made by the second collection's own factory.
    copy.Add();
    copy.Assign(items);
    ASSERT_EQ(copy.Count(), 3);
    EXPECT_EQ(static_cast<Item*>(copy.Items(2))->value, 9);
    EXPECT_NE(copy.Items(2), items.Items(2));
    items.Delete(0);
    items.Clear();
    EXPECT_EQ(items.Count(), 0);
    EXPECT_THROW(items.Items(0), EVclError);
    TStringList list;
    // A string list cannot take its contents from a collection, and says so by throwing.
    EXPECT_THROW(list.Assign(copy), EVclError);
}

TEST(Classes, StringLists) {
    TStringList list;
    list.Add(u"b");
    list.Add(u"A");
    list.Add(u"\u0141\u00F3d\u017A");
    EXPECT_EQ(list.IndexOf(u"a"), 1); // without regard to case
    EXPECT_EQ(list.IndexOf(u"\u0142\u00D3D\u0179"), 2);
    list.CaseSensitive = true;
    EXPECT_EQ(list.IndexOf(u"a"), -1);
    list.CaseSensitive = false;
    list.SetSorted(true);
    EXPECT_EQ(list[0], u"A");
    EXPECT_EQ(list.Add(u"a"), 0); // an equal string is ignored
    EXPECT_EQ(list.Count(), 3);
    // Add returns the place found by sorting, not the end of the list: "c" goes after "b".
    EXPECT_EQ(list.Add(u"c"), 2);
    int index;
    EXPECT_TRUE(list.Find(u"C", index));
    EXPECT_EQ(index, 2);
    // When nothing is found, index is still set, to the place where the string would be inserted:
    // "bb" belongs between "b" at 1 and "c" at 2.
    EXPECT_FALSE(list.Find(u"bb", index));
    EXPECT_EQ(index, 2);
    list.Duplicates = dupError;
    // "B" equals "b" while case is ignored, so it counts as a duplicate. With dupAccept the same
    // string is added and the count goes from 4 to 5.
    EXPECT_THROW(list.Add(u"B"), EVclError);
    list.Duplicates = dupAccept;
    list.Add(u"B");
    EXPECT_EQ(list.Count(), 5);
    TStringList copy;
    copy.Assign(list);
    EXPECT_EQ(copy.Count(), 5);
    EXPECT_EQ(copy[4], u"\u0141\u00F3d\u017A");
    copy.Delete(0);
    copy.Put(0, u"x");
    EXPECT_EQ(copy.Get(0), u"x");
    // After the deletion four strings are left, with indexes 0 to 3, so 4 is already out of range.
    EXPECT_THROW(copy.Get(4), EVclError);
    EXPECT_THROW(copy.Insert(6, u"y"), EVclError);
}

// A list that records its update state and the state at each insertion.
class WatchedList : public TStringList {
public:
    void Insert(int index, const std::u16string& text) override {
        // Recorded before the base class inserts, so it shows the update state at the moment the
        // insertion is asked for.
        insertedWhileUpdating.push_back(UpdateCount() > 0);
        TStringList::Insert(index, text);
    }
    std::vector<bool> states, insertedWhileUpdating;

protected:
    void SetUpdateState(bool updating) override { states.push_back(updating); }
};

TEST(Classes, StringListsKeepAnObjectBesideEachString) {
    // Makes recognisable values out of small numbers. They point to no object, so they may only be
    // compared and never followed.
    auto tag = [](intptr_t value) { return reinterpret_cast<TObject*>(value); };
    TStringList list;
    EXPECT_EQ(list.AddObject(u"c", tag(3)), 0);
    list.Add(u"a");
    EXPECT_EQ(list.AddObject(u"b", tag(2)), 2);
    // The objects move along with their strings: z, c, a, b now carry null, 3, null, 2.
    list.Insert(0, u"z");
    EXPECT_EQ(list.Objects(0), nullptr);
    EXPECT_EQ(list.Objects(1), tag(3));
    EXPECT_EQ(list.Objects(2), nullptr);
    list.PutObject(2, tag(1));
    list.Put(2, u"A"); // the object stays with its place
    EXPECT_EQ(list.Objects(2), tag(1));
    list.Delete(0);
    list.SetSorted(true); // each object goes with its string
    EXPECT_EQ(list[0], u"A");
    EXPECT_EQ(list.Objects(0), tag(1));
    EXPECT_EQ(list.Objects(1), tag(2));
    EXPECT_EQ(list.Objects(2), tag(3));
    // The entry keeps object 2; the 9 that came with the ignored duplicate is dropped.
    EXPECT_EQ(list.AddObject(u"b", tag(9)), 1); // a duplicate ignored keeps its entry
    EXPECT_EQ(list.Objects(1), tag(2));
    EXPECT_EQ(list.AddObject(u"bb", tag(4)), 2);
    TStringList copy;
    copy.Assign(list);
    ASSERT_EQ(copy.Count(), 4);
    EXPECT_EQ(copy.Objects(2), tag(4));
    EXPECT_THROW(copy.Objects(4), EVclError);
    copy.Clear();
    EXPECT_EQ(copy.Count(), 0);
}

TEST(Classes, StringListUpdatesNest) {
    WatchedList list;
    list.Add(u"before");
    // Only the outermost pair notifies. The first BeginUpdate reports true, the nested pair
    // nothing, and the EndUpdate that brings the count back to 0 reports false.
    list.BeginUpdate();
    list.BeginUpdate();
    list.Add(u"x");
    list.EndUpdate();
    list.Add(u"y");
    EXPECT_EQ(list.UpdateCount(), 1);
    list.EndUpdate();
    list.EndUpdate(); // one too many: nothing
    list.Add(u"after");
    EXPECT_EQ(list.states, (std::vector<bool>{true, false}));
    EXPECT_EQ(list.insertedWhileUpdating, (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(list.UpdateCount(), 0);
    // Assign is one batch.
    WatchedList copy;
    // A single true and false show that all four strings were copied within one update, not one
    // for each string.
    copy.Assign(list);
    EXPECT_EQ(copy.states, (std::vector<bool>{true, false}));
}
