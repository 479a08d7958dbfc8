/*
 * Describes the stored settings to the streaming system, guards the reading of their file and
 * hands the preview options to a template. The constructor makes the owned objects, then
 * AfterConstruction checks the file's size and lets the base class read it. The class information
 * names each stored property with its default, and reading and writing depend on that table.
 */
#include "plugin/settings.h"

#include <sys/stat.h>

#include "base/paths.h"
#include "platform/win/code_page.h"

const TEnumInfo ThemeInfo{"Theme", {"Green", "Blue", "Red", "Orange", "Teal"}};
const TEnumInfo ViewInfo{"View", {"Current", "Default", "Isometric", "Facades", "Oblique"}};

// Both owned objects are made here and their pointers are const, so the getters registered below
// have an object to return for as long as the settings live.
Settings::Settings(const UnicodeString& path)
    : QV_config(path), windowsGeometry(std::make_unique<QV_windows_config>()),
      customColors(std::make_unique<TStringList>()) {}

Settings::~Settings() = default;

const TClassInfo& Settings::StaticClassInfo() {
    // Built once, on the first call, and shared by all later ones.
    static const TClassInfo info = [] {
        using C = Settings;
        using exporter::Theme;
        using exporter::View;
        TClassInfo i("Settings", &QV_config::StaticClassInfo());
        TClassRegistrar<C> r(i);
        r.Class("windowsGeometry", [](C& c) { return c.windowsGeometry.get(); });
        // Each default given here has to equal the member's initial value in the header, because a
        // value equal to its default is left out of the file. If expandLevel started at 5 with a
        // stored default of 8, a user's 8 would not be written and would come back as 5.
        r.Boolean("filterCaseSensitive", field(&C::filterCaseSensitive), false);
        r.Boolean("filterWholeWords", field(&C::filterWholeWords), false);
        r.Boolean("filterHighlightResults", field(&C::filterHighlightResults), true);
        r.Boolean("usePropertySets", field(&C::usePropertySets), true);
        r.Boolean("showAvailableProperties", field(&C::showAvailableProperties), false);
        r.Boolean("panelOptionsVisible", field(&C::panelOptionsVisible), true);
        r.Boolean("singleLine", field(&C::singleLine), true);
        r.Boolean("singleLineProperty", field(&C::singleLineProperty), true);
        r.Boolean("autoSelect", field(&C::autoSelect), false);
        r.Integer("expandLevel", field(&C::expandLevel), 8);
        r.Integer("propertyWindowSortColumn", field(&C::propertyWindowSortColumn), 1);
        r.Boolean("propertyWindowSortAscending", field(&C::propertyWindowSortAscending), true);
        r.Class("customColors", [](C& c) { return c.customColors.get(); });
        r.Boolean("previewDistinct", field(&C::previewDistinct), false);
        r.Boolean("previewAddColumnCount", field(&C::previewAddColumnCount), true);
        r.Boolean("previewExtraSpacing", field(&C::previewExtraSpacing), false);
        r.Boolean("previewSummaryOnTop", field(&C::previewSummaryOnTop), true);
        r.Enumeration("previewTheme", field(&C::previewTheme), ThemeInfo, Theme::Green);
        r.Boolean("previewAddView", field(&C::previewAddView), false);
        r.Enumeration("previewViewType", field(&C::previewViewType), ViewInfo, View::Oblique);
        r.Boolean("previewViewsOnSeparateSheet", field(&C::previewViewsOnSeparateSheet), false);
        r.Boolean("previewUseUserColors", field(&C::previewUseUserColors), true);
        r.Boolean("previewUseThemeColors", field(&C::previewUseThemeColors), true);
        return i;
    }();
    return info;
}

void Settings::AfterConstruction() {
    struct stat file {};
    // A file that is not there makes stat fail and takes the normal path below. The limit itself
    // is still allowed: 16777216 bytes are read, 16777217 are refused.
    if (::stat(win::wide_to_utf8(get_path()).c_str(), &file) == 0 &&
        uint64_t(file.st_size) > MaxSettingsFileSize) {
        refused = true;
        // Calls the base of QV_config directly, which skips the step that reads the file but still
        // completes the component's construction.
        TComponent::AfterConstruction();
        return;
    }
    QV_config::AfterConstruction();
}

// Copies into the existing object instead of replacing it, so pointers to windowsGeometry stay
// valid.
void Settings::setWindowsGeometry(const QV_windows_config& geometry) {
    windowsGeometry->Assign(geometry);
}

// Overwrites these options in the given template whatever it held; its other content, such as the
// name and the selector, is left alone.
void Settings::applyPreviewOptions(exporter::Exporter& exporter) const {
    exporter.distinct = previewDistinct;
    exporter.addColumnCount = previewAddColumnCount;
    exporter.extraSpacing = previewExtraSpacing;
    exporter.summaryOnTop = previewSummaryOnTop;
    exporter.useUserColors = previewUseUserColors;
    exporter.useThemeColors = previewUseThemeColors;
    exporter.theme = previewTheme;
    exporter.view = previewViewType;
    exporter.addView = previewAddView;
    exporter.viewsOnSeparateSheet = previewViewsOnSeparateSheet;
}

UnicodeString settingsPath() {
    return combine_filename(combine_paths(get_app_data_path(AppDataLocal), u"Kelmora/Repots"),
                            u"settings.xml");
}

// Only puts the path together. The folder may not exist yet, so keepChangedTemplate creates it
// before writing.
UnicodeString keptTemplatePath() {
    return combine_filename(combine_paths(get_app_data_path(AppDataLocal), u"Kelmora/Repots"),
                            u"unsaved template.xml");
}
