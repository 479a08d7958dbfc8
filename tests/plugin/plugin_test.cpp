// The plug-in object in the stand-in host: its ribbon, its reactions to model
// loads, selections, property changes and tab-sheet events.
#include <gtest/gtest.h>

#include "platform/vcl/forms/dialogs.h"
#include "plugin_host.h"
#include "plugin_sdk/viewer.h"
#include "plugin_sdk/windows/update_design.h"
#include "report/objects/info.h"

namespace plugin_test {
namespace {

using PluginObject = PluginTest;

// Runs on the freshly loaded plug-in with no model opened, which is why the export and import
// buttons are expected disabled while Reports is already usable.
TEST_F(PluginObject, LoadPutsTheGroupAndThreeButtonsWithExportAndImportDisabled) {
    std::vector<orvana::RibbonGroup> groups = host().ribbon_groups();
    // An ASSERT because groups[0] is indexed below; a plain EXPECT would go on into an empty
    // vector.
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].caption, u"TAVRO");
    struct Expected {
        int32_t id;
        const char16_t* caption;
        bool enabled;
    } expected[] = {{object->export_button_id, u"Export classifications", false},
                    {object->import_button_id, u"Import properties", false},
                    {object->reports_button_id, u"Reports", true}};
    for (const Expected& e : expected) {
        // Buttons are looked up by the id the plug-in stored for them, so this also ties each
        // stored id to its caption.
        orvana::RibbonButton b = button(e.id);
        EXPECT_EQ(b.group, groups[0].id);
        EXPECT_EQ(b.caption, e.caption);
        EXPECT_EQ(b.enabled, e.enabled);
        EXPECT_FALSE(b.image.empty());
    }
    EXPECT_EQ(button(object->export_button_id).image,
              object->data_folder + u"btn_export_classifications.png");
    // The merged external-properties tab is there from the start.
    std::vector<orvana::TabSheet> tabs = host().tab_sheets();
    ASSERT_EQ(tabs.size(), 1u);
    EXPECT_EQ(tabs[0].caption, u"External properties");
    EXPECT_EQ(tabs[0].id, object->external_tab_id);
    EXPECT_EQ(object->text_unclassified, u"Unclassified");
    // The windows' colour dialog speaks the host's language.
    EXPECT_EQ(TColorDialog::Texts.Caption, u"Colour");
    // Texts belongs to the dialog class, not to a dialog, so it can be checked without creating
    // one.
    EXPECT_EQ(TColorDialog::Texts.Cancel, u"Cancel");
    EXPECT_EQ(TColorDialog::Texts.CustomColors, u"Custom colours");
}

// The plug-in's own design, made at each load, paints the tool buttons and
// takes every new theme of the host.
TEST_F(PluginObject, ItsDesignIsMadeAtLoadAndFollowsTheHostsTheme) {
    ASSERT_NE(object->design, nullptr);
    EXPECT_EQ(object->design->pluginId(), object->plugin_id);
    // These flags are static, so they hold for the whole button class and no button has to exist
    // here.
    EXPECT_TRUE(QV_custom_button::m_draw_normal);
    EXPECT_TRUE(QV_custom_button::m_draw_hover);
    EXPECT_TRUE(QV_custom_button::m_draw_down);
    // A copy of the palette, so that the theme changes below cannot alter the value they are
    // compared with.
    const QPalette light = object->design->skin().Palette();
    host().set_gui_theme(viewer::DarkTheme);
    EXPECT_NE(object->design->skin().Palette(), light);
    EXPECT_EQ(object->design->skin().Palette(), object->design->getCurrentRibbonSkin()->Palette());
    host().set_gui_theme(viewer::LightTheme);
    // Equality with the first palette holds because the host starts in the light theme; going dark
    // and back must leave nothing behind.
    EXPECT_EQ(object->design->skin().Palette(), light);
    // A new start makes its own.
    restart();
    // The restart replaces the plug-in object, so the design has to be reached through object
    // again.
    ASSERT_NE(object->design, nullptr);
    EXPECT_EQ(object->design->pluginId(), object->plugin_id);
    // Without a report window there is no main form.
    EXPECT_EQ(object->getMainFormHandle(), nullptr);
}

TEST_F(PluginObject, ExportAndImportAreEnabledOnceAModelWithObjectsIsLoaded) {
    open(example("ifc2x3-revit-structure-example.ifc"));
    EXPECT_TRUE(button(object->export_button_id).enabled);
    EXPECT_TRUE(button(object->import_button_id).enabled);
    EXPECT_TRUE(button(object->reports_button_id).enabled);
    EXPECT_FALSE(objectsInfo.allObjects.empty());
    EXPECT_FALSE(object->property_map.empty());
}

// The same state is put through both kinds of opening: first a file added to the model, then a
// model that replaces it.
TEST_F(PluginObject, AFreshModelDropsTheImportsAndAnAddedFileKeepsThem) {
    open(fixture("plugin/classified.ifc"));
    // The vector owns the record; this pointer only borrows it and dangles once the imports are
    // dropped by the fresh model below.
    ExternalPropertiesImport* record =
        object->imports.emplace_back(std::make_unique<ExternalPropertiesImport>(u"/tmp/a.xlsx"))
            .get();
    record->tab_sheet_id = create_tab_sheet(object->plugin_id, u"a.xlsx", true);
    const char16_t* set = object->import_string_pool.alloc(u"S", 1);
    object->external_properties.entry(6, set, set).value = set;
    // Set by hand to a number other than the one import present, so that keeping 3 and resetting
    // to 0 can both be told from a recount.
    object->import_counter = 3;

    open(fixture("host/structure.ifc"), true);
    EXPECT_EQ(object->imports.size(), 1u);
    EXPECT_EQ(object->import_counter, 3);
    // Two tabs: the merged external-properties tab made at load and the one created above for
    // a.xlsx.
    EXPECT_EQ(host().tab_sheets().size(), 2u);

    open(fixture("plugin/classified.ifc"));
    EXPECT_TRUE(object->imports.empty());
    EXPECT_TRUE(object->external_properties.properties.empty());
    EXPECT_EQ(object->import_counter, 0);
    EXPECT_EQ(host().tab_sheets().size(), 1u); // the per-file tab is closed
}

TEST_F(PluginObject, SelectionShowsTheCurrentObjectOnlyOnceSomethingIsImported) {
    open(fixture("plugin/classified.ifc"));
    ExternalPropertiesImport* record =
        object->imports.emplace_back(std::make_unique<ExternalPropertiesImport>(u"/tmp/a.xlsx"))
            .get();
    // An import record exists but no property value does, so selecting object 7 leaves both views
    // on all_objects_id: the values decide, not the records.
    host().select_objects({7});
    EXPECT_EQ(object->external_properties.shown_object, object->all_objects_id);
    EXPECT_EQ(record->shown_object, object->all_objects_id);

    const char16_t* text = object->import_string_pool.alloc(u"S", 1);
    object->external_properties.entry(7, text, text).value = text;
    // The selection is the same as before; only the new entry for object 7 makes the result
    // differ.
    host().select_objects({7});
    EXPECT_EQ(object->external_properties.shown_object, 7u);
    EXPECT_EQ(record->shown_object, 7u);
}

TEST_F(PluginObject, ClosingAPerFileTabHidesItAndOtherChangesAreIgnored) {
    open(fixture("plugin/classified.ifc"));
    ExternalPropertiesImport* record =
        object->imports.emplace_back(std::make_unique<ExternalPropertiesImport>(u"/tmp/a.xlsx"))
            .get();
    record->tab_sheet_id = create_tab_sheet(object->plugin_id, u"a.xlsx", true);

    // Neither event may hide the record: the first closes the merged tab, the second concerns the
    // per-file tab but is not a closing.
    host().change_tab_sheet(object->external_tab_id, viewer::TabSheetClosedByUser);
    host().change_tab_sheet(record->tab_sheet_id, viewer::TabSheetActivated);
    EXPECT_EQ(record->hidden, 0);
    EXPECT_FALSE(object->external_properties.show_tabs_enabled);

    host().change_tab_sheet(record->tab_sheet_id, viewer::TabSheetClosedByUser);
    EXPECT_EQ(record->hidden, 1);
    EXPECT_TRUE(object->external_properties.show_tabs_enabled);
    // A closed tab stays in the host's list and is only invisible, which is what lets it be shown
    // again below.
    for (const orvana::TabSheet& tab : host().tab_sheets()) {
        if (tab.id == record->tab_sheet_id) {
            EXPECT_FALSE(tab.visible);
        }
    }

    object->show_all_external_tabs();
    for (const orvana::TabSheet& tab : host().tab_sheets()) {
        if (tab.id == record->tab_sheet_id) {
            EXPECT_TRUE(tab.visible);
        }
    }
}

TEST_F(PluginObject, APropertyChangeRebuildsThePropertyMapAndEmptiesTheValueCaches) {
    open(example("ifc2x3-revit-structure-example.ifc"));
    // Fills the cache first, so that finding it empty after the event shows that the event emptied
    // it.
    object->values_cache.getValues(u"Name");
    // Emptied by hand, so that a filled map afterwards can only come from the rebuild.
    object->property_map.clear();
    host().fire(orvana::Event::property_change);
    EXPECT_TRUE(object->values_cache.values.empty());
    EXPECT_FALSE(object->property_map.empty());
}

} // namespace
} // namespace plugin_test
