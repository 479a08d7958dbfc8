// The planning control's columns and their stored layout: widths and the
// total width, visibility, creation order, the first and last columns, and
// the layout in the user's settings file: stored when the plan ends, read
// back by Init, refused when its size does not fit the columns, kept apart
// per name, and reported when it cannot be stored.
#include "grids/qv_plan.h"

#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/temp_dir.h"
#include "tests/grids/owner_plan.h"

namespace qv_plan_columns_test {

using owner_plan::OwnerPlan;
using namespace QV;

struct Layout {
    std::vector<int> ids;      // in display order
    std::vector<int> widths;   // by ID
    std::vector<bool> visible; // by ID
    bool operator==(const Layout&) const = default;
};

Layout layout_of(const TColumns& c) {
    Layout l;
    for (int i = 0; i < c.Count(); ++i)
        l.ids.push_back(c.getItem(i)->ID());
    for (int id = 0; id < c.Count(); ++id) {
        l.widths.push_back(c.getId(id)->Width);
        l.visible.push_back(c.getId(id)->Visible);
    }
    return l;
}

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct ConfigHome {
    TempDir dir;
    ScopedEnv env{"XDG_CONFIG_HOME", dir.path().c_str()};
    std::filesystem::path file() const { return dir.path() / "Kelmora/Common/plan_layouts.ini"; }
};

TEST(PlanColumns, TheLayoutIsStoredWhenThePlanEndsAndReadBackByInit) {
    ConfigHome home;
    Layout stored;
    {
        OwnerPlan o(3, 600, 300, {100, 80, 60});
        TColumns& c = *o.plan->Columns();
        EXPECT_FALSE(o.plan->Init(u"plan=one\nsecond")) << "nothing stored yet";
        c.getId(2)->SetIndex(0);
        c.getId(1)->setWidth(120);
        c.getId(0)->setVisible(false);
        stored = layout_of(c);
        EXPECT_EQ(stored.ids, (std::vector<int>{2, 0, 1}));
        EXPECT_EQ(c.TotalWidth, 60 + 120);
    }
    // One line of 36 bytes (72 hexadecimal digits) under the escaped name.
    const std::string text = read_file(home.file());
    EXPECT_EQ(text.substr(0, text.find('=') + 1), "plan\\eone\\nsecond=");
    EXPECT_EQ(text.size(), std::string("plan\\eone\\nsecond=").size() + 72 + 1);
    EXPECT_EQ(text.substr(text.find('=') + 1, 24), "010000006400000000000000")
        << "column 0: position 1, width 100, hidden";

    OwnerPlan again(3, 600, 300, {100, 80, 60});
    EXPECT_TRUE(again.plan->Init(u"plan=one\nsecond"));
    EXPECT_EQ(layout_of(*again.plan->Columns()), stored);
    EXPECT_EQ(again.plan->Columns()->TotalWidth, 180);
    EXPECT_EQ(again.plan->Columns()->getId(2)->Left, 0);
    EXPECT_EQ(again.plan->Columns()->getId(1)->Left, 60);
    EXPECT_EQ(again.plan->GW(), 180);
}

TEST(PlanColumns, ALayoutOfAnotherSizeOrMalformedIsRefused) {
    ConfigHome home;
    {
        OwnerPlan o(3, 600, 300, {100, 80, 60});
        o.plan->Init(u"a");
        o.plan->Columns()->getId(0)->setWidth(33);
    }
    OwnerPlan four(3, 600, 300, {100, 80, 60, 40});
    const Layout before = layout_of(*four.plan->Columns());
    EXPECT_FALSE(four.plan->Columns()->Load(u"a"));
    EXPECT_EQ(layout_of(*four.plan->Columns()), before);
    // Byte by byte: a size that is not Count x 12 is refused too.
    TColumns& c = *four.plan->Columns();
    std::vector<uint8_t> bytes = c.LayoutBytes();
    ASSERT_EQ(bytes.size(), 48u);
    bytes.pop_back();
    EXPECT_FALSE(c.ApplyLayout(bytes));
    EXPECT_FALSE(c.ApplyLayout({}));
    EXPECT_EQ(layout_of(c), before);
    // A plan without columns stores a layout of no bytes and loads it.
    {
        OwnerPlan none(3, 600, 300, {});
        EXPECT_TRUE(none.plan->Columns()->ApplyLayout({}));
        EXPECT_TRUE(none.plan->Columns()->Save(u"none"));
        EXPECT_TRUE(none.plan->Columns()->Load(u"none"));
        EXPECT_EQ(none.plan->Columns()->TotalWidth, 0);
    }
    EXPECT_FALSE(c.Load(u"none")) << "no columns are not four";
    // Damaged hexadecimal text is refused; positions and widths out of
    // range are kept in range.
    std::ofstream(home.file(), std::ios::app) << "bad=0g\nodd=123\n";
    EXPECT_FALSE(c.Load(u"bad"));
    EXPECT_FALSE(c.Load(u"odd"));
    std::vector<uint8_t> wild(36, 0xFF); // positions -1, widths -1, shown
    OwnerPlan three(3, 600, 300, {100, 80, 60});
    EXPECT_TRUE(three.plan->Columns()->ApplyLayout(wild));
    for (int id = 0; id < 3; ++id)
        EXPECT_EQ(three.plan->Columns()->getId(id)->Width, 0);
    EXPECT_EQ(three.plan->Columns()->TotalWidth, 0);
}

// Every order of up to six columns comes back as stored, whatever order
// the columns stand in before (each layout is applied over the last one).
TEST(PlanColumns, EveryStoredOrderComesBack) {
    const int factorial[] = {1, 1, 2, 6, 24, 120, 720};
    for (int n = 1; n <= 6; ++n) {
        OwnerPlan o(1, 600, 300, std::vector<int>(size_t(n), 30));
        TColumns& c = *o.plan->Columns();
        std::vector<int> order(static_cast<size_t>(n)); // IDs in display order
        std::iota(order.begin(), order.end(), 0);
        int orders = 0;
        do {
            std::vector<uint8_t> bytes;
            for (int id = 0; id < n; ++id) {
                const int position = int(std::find(order.begin(), order.end(), id) - order.begin());
                for (int value : {position, 30 + id, 1})
                    for (int shift = 0; shift < 32; shift += 8)
                        bytes.push_back(uint8_t(value >> shift));
            }
            ASSERT_TRUE(c.ApplyLayout(bytes));
            ASSERT_EQ(layout_of(c).ids, order) << n << " columns, order " << orders;
            EXPECT_EQ(c.LayoutBytes(), bytes);
            ++orders;
        } while (std::next_permutation(order.begin(), order.end()));
        EXPECT_EQ(orders, factorial[n]);
    }
}

TEST(PlanColumns, LayoutsOfOtherNamesStayInTheFile) {
    ConfigHome home;
    for (const char16_t* name : {u"first", u"second"}) {
        OwnerPlan o(3, 600, 300, {100, 80, 60});
        o.plan->Init(name);
        o.plan->Columns()->getId(0)->setWidth(name[0] == u'f' ? 11 : 22);
    }
    {
        OwnerPlan o(3, 600, 300, {100, 80, 60});
        o.plan->Init(u"first");
        EXPECT_EQ(o.plan->Columns()->getId(0)->Width, 11);
        o.plan->Columns()->getId(0)->setWidth(12);
    }
    OwnerPlan o(3, 600, 300, {100, 80, 60});
    EXPECT_TRUE(o.plan->Init(u"second"));
    EXPECT_EQ(o.plan->Columns()->getId(0)->Width, 22);
    EXPECT_TRUE(o.plan->Init(u"first"));
    EXPECT_EQ(o.plan->Columns()->getId(0)->Width, 12);
}

TEST(PlanColumns, ALayoutThatCannotBeStoredIsReported) {
    TempDir dir;
    const std::filesystem::path notAFolder = dir.path() / "file";
    std::ofstream(notAFolder) << "x";
    ScopedEnv env("XDG_CONFIG_HOME", notAFolder.c_str());
    std::vector<std::u16string> errors;
    {
        OwnerPlan o(3, 600, 300, {100, 80, 60});
        o.plan->Init(u"lost");
        std::u16string error;
        EXPECT_FALSE(o.plan->Columns()->Save(u"lost", &error));
        EXPECT_NE(error.find(u"lost"), std::u16string::npos);
        o.plan->OnLayoutError = [&](const std::u16string& e) { errors.push_back(e); };
    }
    ASSERT_EQ(errors.size(), 1u) << "the plan reports it as it ends";
    EXPECT_NE(errors[0].find(u"could not be stored"), std::u16string::npos);
    // A plan without a layout name stores nothing and reports nothing.
    {
        OwnerPlan o(3, 600, 300, {100, 80, 60});
        o.plan->OnLayoutError = [&](const std::u16string& e) { errors.push_back(e); };
    }
    EXPECT_EQ(errors.size(), 1u);
}

TEST(PlanColumns, WidthsVisibilityAndOrder) {
    OwnerPlan o(3, 600, 300, {});
    TColumns& c = *o.plan->Columns();
    TColumn* a = c.Add(u"A", 50, true);
    TColumn* b = c.Add(u"B", 80, true);
    TColumn* fixed = c.Add(u"A much longer caption than fits", 120, true);
    TColumn* measured = c.Add(u"Caption", u"0000000000000000", false);
    EXPECT_EQ(fixed->Width, 120) << "a fixed width whatever the caption";
    EXPECT_EQ(measured->Width, o.plan->TextWidth(u"0000000000000000") + 4) << "the wider mask";
    EXPECT_FALSE(measured->DefaultVisible);
    EXPECT_EQ(c.TotalWidth, 250);
    b->setVisible(false);
    EXPECT_EQ(c.TotalWidth, 170);
    EXPECT_EQ(o.plan->GW(), 170);
    EXPECT_EQ(fixed->Left, 50);
    // The same caption again is not measured again.
    measured->Width = 7;
    measured->setCaption(u"Caption");
    EXPECT_EQ(measured->Width, 7);
    measured->setCaption(u"Another");
    EXPECT_EQ(measured->Width, o.plan->TextWidth(u"0000000000000000") + 4);
    // Default brings back the creation order, not widths or visibility.
    fixed->SetIndex(0);
    a->setWidth(66);
    c.Default();
    EXPECT_EQ(c.getItem(0), a);
    EXPECT_EQ(c.getItem(2), fixed);
    EXPECT_EQ(a->Width, 66);
    EXPECT_FALSE(b->Visible);
    // First and Last, with and without the fixed first column.
    EXPECT_EQ(c.First(true), a);
    EXPECT_EQ(c.First(false), fixed) << "B is hidden";
    EXPECT_EQ(c.Last(true), fixed);
    measured->setVisible(true);
    EXPECT_EQ(c.Last(false), measured);
    EXPECT_EQ(fixed->Prev(false), nullptr);
    EXPECT_EQ(fixed->Prev(true), a);
    EXPECT_EQ(a->Next(), fixed);
}

} // namespace qv_plan_columns_test

namespace qv_plan_columns_test_assign {

using owner_plan::OwnerPlan;
using namespace QV;

TEST(PlanColumns, AnItemAndTheWholeSetTakeAnotherOnesSettings) {
    OwnerPlan o(3, 600, 300, {});
    OwnerPlan other(3, 600, 300, {});
    TColumns& c = *o.plan->Columns();
    TColumn* a = c.Add(u"A", 50, true);
    TColumn* b = c.Add(u"B", 80, true);
    TColumns& s = *other.plan->Columns();
    TColumn* x = s.Add(u"X", 30, false);
    x->Editor = etNumber;
    x->DrawTree = true;
    TColumn* y = s.Add(u"Y", 70, true);
    // One item: its settings, not its place or ID.
    const int id = b->ID();
    c.setItem(1, x);
    EXPECT_EQ(c.getItem(1), b);
    EXPECT_EQ(b->ID(), id);
    EXPECT_EQ(b->Caption, u"X");
    EXPECT_EQ(b->FixedWidth, 30);
    EXPECT_FALSE(b->Visible);
    EXPECT_EQ(b->Editor, etNumber);
    EXPECT_TRUE(b->DrawTree);
    EXPECT_EQ(c.TotalWidth, 50) << "the hidden column takes no room";
    c.setItem(5, y); // out of range: nothing
    c.setItem(0, nullptr);
    EXPECT_EQ(a->Caption, u"A");
    // The whole set through the plan's property.
    o.plan->setColumns(&s);
    ASSERT_EQ(c.Count(), 2);
    EXPECT_EQ(c.getItem(0)->Caption, u"X");
    EXPECT_EQ(c.getItem(1)->Caption, u"Y");
    EXPECT_EQ(c.getItem(1)->Width, 70);
    EXPECT_NE(c.getItem(0), x) << "copies, the source keeps its own";
    EXPECT_EQ(s.Count(), 2);
    EXPECT_EQ(c.TotalWidth, 70);
    EXPECT_EQ(o.plan->GW(), 70);
    o.plan->setColumns(nullptr);
    EXPECT_EQ(c.Count(), 2);
}

} // namespace qv_plan_columns_test_assign
