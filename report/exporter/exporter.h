#pragma once
// exporter::Exporter: a report template, and the report last built from it.
//
// A template says which objects a report lists (its selector), which data of
// each object becomes a cell (its columns) and how rows are grouped, spaced,
// counted, coloured and illustrated (its options). It is a library item
// saved as one XML document with the root element "Exporter".
//
// createSheet builds the report from the model loaded in the host: one row
// per object of the selector with its property values, materials and
// classification references; rows coloured by the selector's coloured
// conditions and the columns' gradients; grouped level by level by the
// grouping columns; equal rows folded (distinct); spacing rows closing
// groups; counts, sums into group or summary rows, the totals' colours and
// hierarchical numbers. The result stays in `sheet` until the next build.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/wide_string.h"
#include "plugin_sdk/viewer_types.h"
#include "report/exporter/column.h"
#include "report/exporter/row_map.h"
#include "report/library/object.h"
#include "report/objects/value.h"
#include "report/predicate/selector.h"
#include "report/xls/sheet.h"

namespace predicate {
class Color;
}
namespace property {
class FastIterator;
}
namespace classification {
class Iterator;
}

namespace exporter {

enum class Theme : int32_t { Green = 0, Blue = 1, Red = 2, Orange = 3, Teal = 4 };
// The view the report's images show.
enum class View : int32_t { Current = 0, Default = 1, Isometric = 2, Facades = 3, Oblique = 4 };

// The theme's background colour of a level (a level above 7 takes that of
// level 0); xls::NoColor for a theme that is none of the five.
uint32_t themeBackgroundColor(Theme theme, int level);
// The text colour of a level: black or white, whichever reads better on the
// level's background (black where the background is no colour).
uint32_t themeTextColor(Theme theme, int level);

// Black (0) on a light background, white (0xFFFFFF) on a dark one: the
// background's luminance (0.299 red + 0.587 green + 0.114 blue) / 255 above
// 0.5 is light.
uint32_t contrastTextColor(uint32_t background);

// Orders wide texts by code units (the keys of the column lookups).
struct CompareWCharT {
    bool operator()(const char16_t* a, const char16_t* b) const {
        return objects::compareText(a, b) < 0;
    }
};

// One project file of the loaded model, for the workbook's legend.
struct ProjectInfo {
    UnicodeString fileName;
    UnicodeString timeStamp;
};

class Exporter : public library::Object {
public:
    // A new library item with a default selector, the default options and
    // the columns IfcEntity (grouping) and Name.
    Exporter();
    ~Exporter() override;
    Exporter(const Exporter&) = delete;
    Exporter& operator=(const Exporter&) = delete;

    std::unique_ptr<library::Object> create() const override;
    const char* getClassName() const override { return "Exporter"; }
    // The options as attributes (those absent keep their defaults), "Guid",
    // and the children "Name", "Selector" and "Columns" (those absent keep
    // what the template holds). A text that does not convert throws
    // EXMLDocError. The template then needs a new build.
    void read(TXMLNode* root) override;
    // Every option attribute, "Guid", then "Name", "Selector", "Columns".
    void write(TXMLNode* root) const override;

    void createDefaultColumns();
    // The ten options at their defaults; name, selector and columns stay.
    void restoreDefaultSettings();
    // Takes what the user edits of the other template: name, GUID, the
    // selector (not its object list), the columns and the options except
    // viewsOnSeparateSheet. The time stamp, the property map and the built
    // report stay.
    void copyFrom(const Exporter& other);
    // Reads a template file into a template of its own and, only when the
    // whole file read, takes it over: what the user edits (copyFrom), the
    // object list and its flags, viewsOnSeparateSheet and the time stamp. A
    // file that fails half way changes nothing, and what the file leaves out
    // (the writer leaves out flags and colours at their defaults) takes its
    // default, not what this template held. A failure is told to the user
    // when a plug-in is given.
    bool loadWholeFile(const UnicodeString& path, cpp::PluginBase* plugin);
    // Lists the properties of the selector's objects for the property
    // chooser: in mode Active and Selected always, in mode Custom only while
    // the list is empty, in the other modes never.
    void loadPropertiesIfEmpty();

    uint32_t getBackgroundColor(int level) const { return themeBackgroundColor(theme, level); }
    uint32_t getTextColor(int level) const { return themeTextColor(theme, level); }

    // --- Building ----------------------------------------------------------
    // Builds the report into sheet from scratch; needRefresh becomes false.
    void createSheet();
    // The row that shows the object (a folded object: its distinct row);
    // null for none.
    xls::Row* getRowByObjectId(const uint64_t& id) const;
    // The project files of the loaded model, one record after the other;
    // null after the last. The record is overwritten by the next call.
    const ProjectInfo* getFirstProjectInfo();
    const ProjectInfo* getNextProjectInfo();

    // --- Writing --------------------------------------------------------------
    // Writes the built report into a new .xlsx workbook at path (see
    // exporter::Excel, library tavro_report_excel). progress gets the
    // percentage done now and then; its false stops the export. True when
    // the file was written, false when progress stopped it (nothing written,
    // an existing file untouched); other failures raise.
    bool exportToFile(const UnicodeString& path, std::function<bool(int)> progress = {});

    // The steps of a build.
    void loadObjectsToExport();
    void createRowColorMap();
    void addColorToMap(const uint64_t& id, const predicate::Color& color);
    void createColumnNoMap();
    void createRows();
    void setRowColor(xls::Row& row, uint64_t id) const;
    void exportObjectProperties(property::FastIterator& iterator, xls::Row& row, uint64_t id);
    void addCell(xls::Row& row, size_t column, const viewer::PropertySetData& record);
    void setGradientColor(xls::Row& row, size_t column, const predicate::Gradient& gradient);
    void exportObjectMaterials(xls::Row& row, uint64_t id);
    void exportObjectClassifications(classification::Iterator& iterator, xls::Row& row,
                                     uint64_t id);
    void groupRowsByColumnNo(xls::Row& parent, const std::vector<xls::Row*>& list, size_t level);
    void distinctRows(xls::Row& parent);
    uint64_t createHashForRow(const xls::Row& row) const;
    void setTotalSummaryColor();
    void createRowMap();
    // The row map's entry for one row (nothing for a row without an object);
    // false when it replaced the entry of an earlier row.
    bool mapRow(xls::Row& row);

    predicate::Selector selector;
    objects::PropertyMap properties;
    Columns columns;
    bool summaryOnTop = true;
    bool extraSpacing = false;
    bool useThemeColors = true;
    bool useUserColors = true;
    bool addColumnCount = true;
    bool distinct = false;
    Theme theme = Theme::Green;
    bool addView = false;
    View view = View::Oblique;
    bool viewsOnSeparateSheet = false;
    int32_t numberColumnWidth = 0;
    bool needRefresh = true;

    // --- The last build ------------------------------------------------------
    struct RowColor {
        uint32_t color = 0;
        bool withChildren = true;
    };

    xls::Sheet sheet;
    std::vector<uint64_t> objects;
    std::vector<uint64_t> projectObjects;
    std::multimap<const char16_t*, size_t, CompareWCharT> propertyColumns;
    std::vector<size_t> materialColumns;
    std::multimap<const char16_t*, size_t, CompareWCharT> classificationColumns;
    std::vector<xls::Row*> rows;
    std::vector<size_t> groupingColumns;
    uint64_t projectCursor = 0;
    ProjectInfo projectInformation;
    RowMap rowMap;
    std::unordered_map<uint64_t, RowColor> rowColorMap;

private:
    // The property columns of one property name, by the host's text of the
    // name: a build meets the same few texts again and again. The name is
    // kept to make sure the text still says the same.
    struct NameColumn {
        size_t index;
        bool anySet;   // the column takes the property of every set
        bool gradient; // the column's gradient is in use
        size_t set;    // else its set's place in propertySets
    };
    struct NameColumns {
        const char16_t* text = nullptr; // null: a free entry
        UnicodeString name;
        std::vector<NameColumn> columns; // in column order
    };
    const NameColumns& propertyColumnsOf(const char16_t* name);
    // The place of the set's text in propertySets; its size when no column
    // has that set.
    size_t propertySetOf(UnicodeStringView set) const;
    // createRowMap right after a build.
    void mapDataRows();

    // A fixed table of recent texts, found by their address (a hit is the
    // address met before; the name is compared only for another address);
    // a text that meets another's entry takes it over.
    static constexpr size_t name_entries = 256;
    std::vector<NameColumns> propertyColumnsByText;
    // The sets of the property columns, each once: an object's set texts
    // are matched against them once per set instead of once per column.
    std::vector<UnicodeString> propertySets;
    // The data rows of a build until they are grouped into the tree.
    std::vector<std::unique_ptr<xls::Row>> detachedRows;

    // Whether the cells of two rows agree in every column that decides
    // distinctness.
    bool sameRowValues(const xls::Row& a, const xls::Row& b) const;
    // Whether the column takes part in a row's hash and comparison.
    bool decidesDistinctness(size_t column) const;
};

} // namespace exporter
