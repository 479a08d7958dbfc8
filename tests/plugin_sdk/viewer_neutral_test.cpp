// The binding with no host library in the process: every pointer stays null
// and every wrapper answers neutrally.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <map>
#include <type_traits>

#include "plugin_sdk/viewer.h"
#include "tests/plugin_sdk/host_function_list.h"

namespace {

// Calls a wrapper with value-initialised arguments (null pointers, zero ids)
// and names the kind of answer it gave.
template <class Result, class... Arguments>
std::string answer_kind(Result (*wrapper)(Arguments...)) {
    // Void needs its own branch, since there is no value to compare. The strings returned here
    // must match the kinds in the host function list letter for letter.
    if constexpr (std::is_void_v<Result>) {
        wrapper(Arguments{}...);
        return "none";
    } else if constexpr (std::is_same_v<Result, bool>) {
        return wrapper(Arguments{}...) ? "bool true" : "bool";
    } else if constexpr (std::is_same_v<Result, double>) {
        const double answer = wrapper(Arguments{}...);
        return answer == 0.0 ? "real0" : answer == 1.0 ? "real1" : "real " + std::to_string(answer);
    } else {
        // Result{} is null for a pointer and zero for a number, so both count as the neutral
        // answer "int".
        return wrapper(Arguments{}...) == Result{} ? "int" : "int, not zero";
    }
}

// The kind column of the table is pasted onto WRAPPER_ to choose the scope: a scoped name is taken
// from namespace viewer, the other three kinds from the global one.
#define WRAPPER_plain(name) ::name
#define WRAPPER_unit(name) ::name
#define WRAPPER_never(name) ::name
#define WRAPPER_scoped(name) viewer::name

TEST(ViewerBinding, TableFollowsTheHostFunctionList) {
    std::vector<std::string> table;
#define VIEWER_FUNCTION(kind, Result, name, params, args) table.push_back(#name);
#include "plugin_sdk/viewer_functions.inc"
#undef VIEWER_FUNCTION
    std::vector<std::string> expected;
    for (const HostFunctionEntry& entry : read_host_function_list())
        expected.push_back(entry.name);
    EXPECT_EQ(table.size(), size_t(viewer::function_count));
    // Comparing the vectors checks order as well as content, so two swapped rows fail even though
    // the count is right.
    EXPECT_EQ(table, expected);
}

TEST(ViewerNeutral, WithoutHostEveryWrapperAnswersNeutrally) {
    // RTLD_NOLOAD loads nothing and gives a handle only if the library is already in the process,
    // so null proves the host is absent.
    ASSERT_EQ(dlopen("liborvana.so", RTLD_NOW | RTLD_NOLOAD), nullptr)
        << "this test needs a process without the host library";
    load_viewer_functions();
    std::map<std::string, std::string> answers;
// The cast to the exact signature picks one function where a name is overloaded, and fails to
// compile if the wrapper's types differ from the table's.
#define VIEWER_FUNCTION(kind, Result, name, params, args)                                          \
    EXPECT_EQ(viewer::p_##name, nullptr) << #name;                                                 \
    answers[#name] = answer_kind(static_cast<Result(*) params>(&WRAPPER_##kind(name)));
#include "plugin_sdk/viewer_functions.inc"
#undef VIEWER_FUNCTION
    const std::vector<HostFunctionEntry> list = read_host_function_list();
    ASSERT_EQ(list.size(), size_t(viewer::function_count));
    for (const HostFunctionEntry& entry : list)
        EXPECT_EQ(answers[entry.name], entry.kind) << entry.name;
}

TEST(ViewerNeutral, UnitFactorIsOneWithoutHost) {
    load_viewer_functions();
    EXPECT_EQ(get_unit_factor(nullptr, 0), 1.0);
}

TEST(ViewerNeutral, SecondBindingDoesNotLookUpAgain) {
    // Binding first makes the load below the second one, even when this test runs alone.
    load_viewer_functions();
    // A pointer set after the first binding survives a second one.
    auto* fake = +[](viewer::PluginId) -> const char16_t* { return u"xx"; };
    viewer::p_get_language = fake;
    load_viewer_functions();
    EXPECT_EQ(viewer::p_get_language, fake);
    EXPECT_EQ(std::u16string(get_language(nullptr)), u"xx");
    // The pointer is shared by the whole process and another load would not reset it, so a fake
    // left here would break the null checks if that test ran later.
    viewer::p_get_language = nullptr;
}

} // namespace
