#pragma once
// Settings: what the plug-in remembers for the user from one run of the host
// to the next: the geometry of its dialogs, the custom colours of the colour
// choosers, the filter and layout options of its lists and the report
// options last chosen in the report preview. A settings object
// (base/qv_config.h): the file "Kelmora/Repots/settings.xml" under the
// user's local application data is read when the object is made and written
// (through a temporary file, renamed over the old one) when it is ended with
// Free. A value equal to its stored default is not written. A file larger
// than MaxSettingsFileSize is not read (the initial values stay): a settings
// file is a few KiB, and a huge one would be read whole into memory.
#include <cstdint>
#include <memory>

#include "base/qv_config.h"
#include "base/qv_windows_config.h"
#include "platform/vcl/core/classes.h"
#include "report/exporter/exporter.h"

extern const TEnumInfo ThemeInfo; // Green, Blue, Red, Orange, Teal
extern const TEnumInfo ViewInfo;  // Current, Default, Isometric, Facades, Oblique

class Settings : public QV_config {
public:
    // The initial values below, then (vcl_create) the file is read.
    explicit Settings(const UnicodeString& path);
    ~Settings() override;

    static const TClassInfo& StaticClassInfo();
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    // Reads the file unless it is larger than MaxSettingsFileSize; then
    // refused is set.
    void AfterConstruction() override;

    // The owned collection takes over the items of the given one.
    void setWindowsGeometry(const QV_windows_config& geometry);
    // Copies the ten report options into the template.
    void applyPreviewOptions(exporter::Exporter& exporter) const;

    const std::unique_ptr<QV_windows_config> windowsGeometry;
    bool filterCaseSensitive = false;
    bool filterWholeWords = false;
    bool filterHighlightResults = true;
    bool usePropertySets = true;
    bool showAvailableProperties = false;
    bool panelOptionsVisible = true;
    bool singleLine = true;
    bool singleLineProperty = true;
    bool autoSelect = false;
    int32_t expandLevel = 8;
    int32_t propertyWindowSortColumn = 1;
    bool propertyWindowSortAscending = true;
    const std::unique_ptr<TStringList> customColors;
    bool previewDistinct = false;
    bool previewAddColumnCount = true;
    bool previewExtraSpacing = false;
    bool previewSummaryOnTop = true;
    exporter::Theme previewTheme = exporter::Theme::Green;
    bool previewAddView = false;
    exporter::View previewViewType = exporter::View::Oblique;
    bool previewViewsOnSeparateSheet = false;
    bool previewUseUserColors = true;
    bool previewUseThemeColors = true;
    // The file was too large to be read.
    bool refused = false;
};

// The largest settings file read (16 MiB).
inline constexpr uint64_t MaxSettingsFileSize = uint64_t(16) << 20;

// The settings file: <local application data>/Kelmora/Repots/settings.xml.
UnicodeString settingsPath();
// The changed template kept over a quit, beside the settings file:
// <local application data>/Kelmora/Repots/unsaved template.xml.
UnicodeString keptTemplatePath();
