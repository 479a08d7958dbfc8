// The name rules and the reference order of the classification workbook.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "plugin/classification.h"

namespace {

// Builds a node without a model behind it. The handle is just a number cast to a pointer type,
// which tells the nodes apart and must not be followed.
ClassificationReferenceNode node(uintptr_t handle, const char16_t* identification,
                                 const char16_t* name = nullptr) {
    ClassificationReferenceNode n;
    n.reference.handle = reinterpret_cast<viewer::Handle>(handle);
    n.reference.identification = identification;
    n.reference.name = name;
    return n;
}

// File names lose the forbidden characters, while sheet names get an underscore for each one. The
// dot stays in a file name.
TEST(ClassificationNames, FileAndSheetCharacters) {
    EXPECT_EQ(filter_name(u"a\"b*c/d:e<f>g?h\\i|j.k"), u"abcdefghij.k");
    EXPECT_EQ(replaceInvalidSheetNameChars(u"a*b/c:d?e[f\\g]h"), u"a_b_c_d_e_f_g_h");
}

TEST(ClassificationNames, NumberedNamesStayUniqueWithinTheSheetRules) {
    // Case-sensitive and, with a limit of 0, not cut to any length.
    UsedNames files(false, 0);
    EXPECT_EQ(files.unique(u"N"), u"N");
    EXPECT_EQ(files.unique(u"N"), u"N (2)");
    EXPECT_EQ(files.unique(u"N"), u"N (3)");
    EXPECT_EQ(files.unique(u"n"), u"n"); // file names: case counts

    UsedNames sheets(true, MaxSheetNameLength);
    EXPECT_EQ(sheets.unique(u"R x_y"), u"R x_y");
    // The names differ only in case, so the second one gets a number but keeps its own spelling.
    EXPECT_EQ(sheets.unique(u"r X_Y"), u"r X_Y (2)");
    std::u16string longName(40, u'L');
    EXPECT_EQ(sheets.unique(longName), std::u16string(31, u'L'));
    // Cut to 31 characters, this name equals the one before. The suffix " (2)" takes 4 of them, so
    // 27 letters remain and the total is 31 again.
    EXPECT_EQ(sheets.unique(longName + u"M"), std::u16string(27, u'L') + u" (2)");
}

TEST(ClassificationOrder, NumbersByValueLettersWithoutCaseAndNoIdentificationFirst) {
    ClassificationReferenceNode ten = node(1, u"10"), nine = node(2, u"9"), a = node(3, u"a"),
                                upper = node(4, u"B"), none = node(5, nullptr);
    // The set has no defined order, so the order checked below comes from the sorter alone.
    std::unordered_set<ClassificationReferenceNode*> set{&ten, &nine, &a, &upper, &none};
    std::stack<ClassificationReferenceNode*> stack;
    ReferenceSorter sorter;
    sorter.add_children(stack, set);
    std::vector<ClassificationReferenceNode*> order;
    // The top of the stack is taken first, so the sorter has to push the last node first.
    for (; !stack.empty(); stack.pop())
        order.push_back(stack.top());
    EXPECT_EQ(order, (std::vector<ClassificationReferenceNode*>{&none, &nine, &ten, &a, &upper}));
}

TEST(ClassificationMerge, EqualIdentificationsJoinWithTheirObjectsAndChildren) {
    // The second code differs from the first only by blanks around it, which the merge ignores.
    ClassificationReferenceNode first = node(1, u"X1"), second = node(2, u" X1 "),
                                other = node(3, u"X2"), child = node(4, u"X1.1");
    first.objects = {10};
    second.objects = {11, 12};
    second.children.insert(&child);
    std::unordered_set<ClassificationReferenceNode*> set{&first, &second, &other};
    merge(set);
    // The node with the lower handle stays, whatever order the set yields. The merge only takes
    // the other pointer out of the set; the nodes themselves belong to the caller.
    EXPECT_EQ(set, (std::unordered_set<ClassificationReferenceNode*>{&first, &other}));
    EXPECT_EQ(first.objects, (std::vector<uint64_t>{10, 11, 12}));
    EXPECT_EQ(first.children, std::unordered_set<ClassificationReferenceNode*>{&child});
    // The objects were moved to the node that stays, so none is counted twice.
    EXPECT_TRUE(second.objects.empty());
}

// A reference without an identification is merged by its name, and only
// with others without one; those with neither are one, as nothing tells
// them apart.
TEST(ClassificationMerge, AReferenceWithoutIdentificationGoesByItsName) {
    // In the last case the first and third reference share the code B10 and join, though only one
    // has a name. The second has B10 as its name alone and stays apart, which gives {1, 3} and
    // {2}.
    struct Case {
        const char* what;
        std::vector<std::pair<const char16_t*, const char16_t*>> references; // code, name
        std::vector<std::vector<uint64_t>> kept; // the objects of each one kept, by handle
    } cases[] = {
        {"names apart",
         {{nullptr, u"Superstructure"}, {u"", u"Exterior Walls"}, {u" ", u"Footings"}},
         {{1}, {2}, {3}}},
        {"one name", {{nullptr, u"Walls"}, {u"", u" Walls "}, {nullptr, u"Slabs"}}, {{1, 2}, {3}}},
        {"neither", {{nullptr, nullptr}, {u"", u""}, {u" ", nullptr}}, {{1, 2, 3}}},
        {"a name is no code",
         {{u"B10", u"Superstructure"}, {nullptr, u"B10"}, {u"B10", nullptr}},
         {{1, 3}, {2}}},
    };
    for (const Case& c : cases) {
        std::vector<ClassificationReferenceNode> nodes;
        for (size_t i = 0; i < c.references.size(); ++i) {
            nodes.push_back(node(i + 1, c.references[i].first, c.references[i].second));
            // The object number equals the handle, so each list in the result shows which
            // references were joined.
            nodes.back().objects = {i + 1};
        }
        std::unordered_set<ClassificationReferenceNode*> set;
        // Pointers are taken only now that the vector is full, because growing it could move the
        // nodes and leave earlier pointers dangling.
        for (ClassificationReferenceNode& n : nodes)
            set.insert(&n);
        merge(set);
        std::vector<std::vector<uint64_t>> kept;
        // Walks the vector and not the set, so the lists come out in the order of the handles and
        // can be compared directly.
        for (ClassificationReferenceNode& n : nodes)
            if (set.count(&n)) kept.push_back(n.objects);
        EXPECT_EQ(kept, c.kept) << c.what;
    }
}

} // namespace
