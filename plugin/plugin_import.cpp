// The external-property import: values typed into the free columns of
// classification workbooks become text properties of the objects named by
// the rows' GUIDs. The cells read are marked in the workbook, which is saved
// back to its file once every chosen file has been read.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/exception.h"
#include "platform/win/code_page.h"
#include "plugin/busy_cursor.h"
#include "plugin/plugin.h"
#include "plugin_sdk/viewer.h"
#include "report/utils/text.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/api/XLSWorksheet5.h"

namespace {

constexpr uint32_t ReadFill = 0xF5FFF5;
constexpr uint32_t ReadBorder = 0xD4D4D4;
constexpr uint32_t NotFoundFill = 0xFFC8C8;
constexpr uint32_t AddedFont = 0x0000FF;
constexpr uint32_t ChangedFont = 0xFF0000;
constexpr uint32_t Black = 0x000000;
// The grid of a worksheet: no column or row is read beyond it.
constexpr int32_t MaxColumns = 16384;
constexpr int32_t MaxRows = 1048576;
// Row 3, the first that holds an object.
constexpr int32_t FirstValueRow = 2;
// The warnings of one command that one message names at most.
constexpr size_t MaxWarningsNamed = 20;

// Marks a cell as read: a light green fill, black font, thin grey borders.
TXLSCell* markRead(TXLSWorksheet* sheet, int32_t col, int32_t row) {
    TXLSCell* cell = sheet->GetCell(col, row);
    if (!cell) return nullptr;
    cell->SetCellColorsRGB(ReadFill, Black);
    cell->SetCellBorders(cbsThin, ReadBorder, cbsThin, ReadBorder, cbsThin, ReadBorder, cbsThin,
                         ReadBorder);
    return sheet->GetCell(col, row);
}

// What the stores held before a command, to put back when it fails.
struct ImportSnapshot {
    std::unordered_map<uint64_t, ExternalProperties> merged;
    std::vector<std::unordered_map<uint64_t, ExternalProperties>> files;
    size_t count = 0;
};

ImportSnapshot takeSnapshot(const Plugin& plugin) {
    ImportSnapshot snapshot;
    snapshot.merged = plugin.external_properties.properties;
    for (const auto& record : plugin.imports)
        snapshot.files.push_back(record->properties);
    snapshot.count = plugin.imports.size();
    return snapshot;
}

} // namespace

void Plugin::import() {
    set_open_dialog_params(plugin_id, hostText("save_xlsx_filter").c_str(), 0);
    if (open_file_dialog(plugin_id, true)) {
        objects_not_found = values_added = values_changed = 0;
        skipped_formulas.clear();
        import_warnings.clear();
        formulas_path.clear();
        get_all_objects();
        for (uint64_t id : all_objects)
            object_flags[id] = 0;

        // The hourglass while the files are read and their marks written,
        // and while the values reach the host; the messages between come
        // with the usual cursor.
        std::optional<BusyCursor> busy(std::in_place);
        ImportSnapshot snapshot = takeSnapshot(*this);
        std::vector<std::pair<UnicodeString, std::unique_ptr<DARAViroZuzudER5>>> marked;
        try {
            int32_t count = get_open_dialog_file_count(plugin_id);
            for (int32_t i = 0; i < count; ++i) {
                UnicodeString path = copy_str(get_open_dialog_file_nr(plugin_id, i));
                marked.emplace_back(path, import_file(path.c_str()));
            }
        } catch (...) {
            // Nothing of a failed command stays: the stores go back to what
            // they held, imports made by it are dropped with their tabs.
            external_properties.properties = std::move(snapshot.merged);
            for (size_t i = 0; i < snapshot.count; ++i)
                imports[i]->properties = std::move(snapshot.files[i]);
            while (imports.size() > snapshot.count) {
                free_external_window(*imports.back());
                close_tab_sheet(plugin_id, imports.back()->tab_sheet_id);
                imports.pop_back();
            }
            busy.reset();
            UnicodeString text = hostText("file_import_error");
            uint32_t flags = viewer::MbIconError;
            try {
                throw;
            } catch (const ImportError& error) {
                flags = viewer::MbIconWarning;
                if (!error.message.empty()) text += u"\r\n" + error.message;
                text += u"\r\n\r\n" + hostText("file") + u" " + error.file_name;
                if (!error.sheet_name.empty())
                    text += u"\r\n" + hostText("sheet") + u" " + error.sheet_name;
            } catch (...) {
            }
            ::message_box(plugin_id, plugin_name.c_str(), text.c_str(), flags);
            ++import_counter;
            return;
        }

        // The marks go back into the files; a file that cannot be written
        // (open in another program, a read-only folder) keeps what it held
        // and is named to the user.
        UnicodeString notSaved, cut;
        for (auto& [path, workbook] : marked) {
            try {
                const std::vector<UnicodeString> cells = cut_texts(*workbook);
                save_workbook(*workbook, path);
                for (const UnicodeString& cell : cells)
                    cut += u"\r\n" + file_name_of(path) + u": " + cell;
            } catch (...) {
                notSaved += u"\r\n" + path;
            }
        }
        busy.reset();
        ::message_box(
            plugin_id, plugin_name.c_str(),
            utils::formatText(hostText("report"), {int64_t(objects_not_found),
                                                   int64_t(values_added), int64_t(values_changed)})
                .c_str(),
            viewer::MbIconInformation);
        if (!notSaved.empty())
            ::message_box(plugin_id, plugin_name.c_str(),
                          (hostText("import.marks_not_saved") + notSaved).c_str(),
                          viewer::MbIconWarning);
        if (!cut.empty())
            ::message_box(plugin_id, plugin_name.c_str(),
                          (hostText("import.texts_cut") + cut).c_str(), viewer::MbIconWarning);
        if (!import_warnings.empty()) {
            UnicodeString lines;
            for (size_t i = 0; i < import_warnings.size() && i < MaxWarningsNamed; ++i)
                lines += (i ? u"\r\n" : u"") + import_warnings[i];
            if (import_warnings.size() > MaxWarningsNamed) lines += u"\r\n\u2026";
            ::message_box(plugin_id, plugin_name.c_str(), lines.c_str(), viewer::MbIconWarning);
        }
        if (!skipped_formulas.empty()) {
            UnicodeString cells;
            for (const UnicodeString& cell : skipped_formulas)
                cells += u"\r\n" + cell;
            ::message_box(plugin_id, plugin_name.c_str(),
                          (hostText("import.formulas_without_result") + cells).c_str(),
                          viewer::MbIconWarning);
        }

        busy.emplace();
        uint64_t current = get_current_product(plugin_id);
        external_properties.set_data(current);
        for (const auto& record : imports)
            record->set_data(current);
        update_orvana_properties();
        if (!external_properties.properties.empty()) invalidate(plugin_id);
        try {
            on_property_change();
        } catch (...) {
        }
    }
    ++import_counter;
}

std::unique_ptr<DARAViroZuzudER5> Plugin::import_file(const char16_t* path) {
    if (!path) return nullptr;
    UnicodeString fileName = path;
    auto workbook = std::make_unique<DARAViroZuzudER5>();
    try {
        load_workbook(*workbook, fileName);
    } catch (const Exception& error) {
        throw ImportError(error.Message(), fileName, u"");
    } catch (const std::exception& error) {
        throw ImportError(win::utf8_to_wide(error.what()), fileName, u"");
    } catch (...) {
        throw ImportError(u"", fileName, u"");
    }

    ExternalPropertiesImport* record = nullptr;
    for (const auto& candidate : imports)
        if (candidate->file_name == fileName) {
            record = candidate.get();
            break;
        }
    if (!record) {
        record = imports.emplace_back(std::make_unique<ExternalPropertiesImport>(fileName)).get();
        make_external_window(*record);
        record->tab_sheet_id = create_tab_sheet(plugin_id, file_name_of(fileName).c_str(), true);
    }
    import_workbook(*workbook, *record);
    return workbook;
}

void Plugin::import_workbook(DARAViroZuzudER5& workbook, ExternalPropertiesImport& fileImport) {
    UnicodeString sheetName;
    try {
        for (int32_t i = 0; i < workbook.Count(); ++i) {
            TXLSWorksheet* sheet = workbook.GetItems(i);
            sheetName = sheet->GetName();
            import_sheet(sheet, &fileImport);
        }
    } catch (const Exception& error) {
        throw ImportError(error.Message(), fileImport.file_name, sheetName);
    } catch (const std::exception& error) {
        throw ImportError(win::utf8_to_wide(error.what()), fileImport.file_name, sheetName);
    } catch (...) {
        throw ImportError(u"", fileImport.file_name, sheetName);
    }
}

void Plugin::import_sheet(TXLSWorksheet* sheet, ExternalPropertiesImport* fileImport) {
    if (!sheet || !fileImport) return;
    UnicodeString tag = sheet->GetAsString(0, 0);
    int version = 0;
    if (tag == ClassificationTagV1)
        version = 1;
    else if (tag == ClassificationTagV2)
        version = 2;
    else if (tag.compare(0, 5, u"TAVRO") == 0)
        throw Exception(hostText("import.unsupported_format"));
    else
        throw Exception(hostText("import.invalid_format"));
    // Version 1 had no group and zone columns: GUID in G.
    const int32_t guidColumn = version == 1 ? 6 : 8;
    for (int32_t col = 0; col <= guidColumn; ++col) {
        const char16_t* header = col == guidColumn ? u"GUID" : ClassificationHeaders[col];
        if (sheet->GetAsString(col, 1) != header)
            throw Exception(hostText("import.invalid_format"));
    }

    // The property columns: from the first one rightwards, up to the first
    // whose set or property name is empty.
    const int32_t firstColumn = guidColumn + 1;
    struct PropertyColumn {
        const char16_t* set;
        const char16_t* name;
    };
    std::vector<PropertyColumn> columns;
    for (int32_t col = firstColumn; col < MaxColumns; ++col) {
        UnicodeString setText = trim_text(sheet->GetAsString(col, 0));
        UnicodeString nameText = trim_text(sheet->GetAsString(col, 1));
        if (setText.empty() || nameText.empty()) break;
        columns.push_back({import_string_pool.alloc(setText.c_str(), int(setText.size())),
                           import_string_pool.alloc(nameText.c_str(), int(nameText.size()))});
    }
    const int32_t endColumn = firstColumn + int32_t(columns.size());
    // The rows: from row 3 down, up to the first whose GUID is empty.
    struct ObjectRow {
        UnicodeString guid;
        uint64_t id;
    };
    std::vector<ObjectRow> objects;
    int32_t endRow = FirstValueRow;
    if (!columns.empty())
        for (; endRow < MaxRows; ++endRow) {
            UnicodeString guid = trim_text(sheet->GetAsString(guidColumn, endRow));
            if (guid.empty()) break;
            const std::string guid8 = win::wide_to_utf8(guid);
            objects.push_back({std::move(guid), calculate_object_id(plugin_id, guid8.c_str())});
        }
    report_unread_cells(sheet, *fileImport, guidColumn, endColumn, endRow);

    std::unordered_map<UnicodeString, int32_t> rowOfGuid;
    for (int32_t col = firstColumn; col < endColumn; ++col) {
        const char16_t* set = columns[size_t(col - firstColumn)].set;
        const char16_t* name = columns[size_t(col - firstColumn)].name;
        for (int32_t row = FirstValueRow; row < endRow; ++row) {
            const ObjectRow& object = objects[size_t(row - FirstValueRow)];
            const uint64_t id = object.id;
            if (col == firstColumn) markRead(sheet, guidColumn, row);
            if (id == 0 || !object_flags.count(id)) {
                // Not an object of the model: counted and marked once, and
                // its values are read in no column.
                if (col == firstColumn) {
                    ++objects_not_found;
                    if (TXLSCell* cell = sheet->GetCell(guidColumn, row))
                        cell->SetCellColorRGB(NotFoundFill);
                }
                continue;
            }
            if (col == firstColumn) {
                // A later row of the same object wins; the user hears of both.
                auto [earlier, first] = rowOfGuid.try_emplace(object.guid, row);
                if (!first) {
                    import_warnings.push_back(utils::formatText(
                        hostText("import.duplicate_guid"),
                        {file_name_of(fileImport->file_name), sheet->GetName(), object.guid,
                         int64_t(earlier->second) + 1, int64_t(row) + 1, int64_t(row) + 1}));
                    earlier->second = row;
                }
            }
            if (formula_without_result(sheet, *fileImport, col, row)) {
                // Never calculated: there is no value to read, and the 0 the
                // workbook shows for it is none the user typed.
                skipped_formulas.push_back(file_name_of(fileImport->file_name) + u": " +
                                           sheet->GetName() + u"!" + ColRowToRefStr(col, row));
                continue;
            }
            UnicodeString valueText = trim_text(cell_text(sheet, col, row));
            if (valueText.empty()) continue;
            TXLSCell* cell = markRead(sheet, col, row);
            const char16_t* value =
                import_string_pool.alloc(valueText.c_str(), int(valueText.size()));
            ExternalProperty& merged = external_properties.entry(id, set, name);
            if (!merged.value) {
                ++values_added;
                if (cell) cell->SetFontColor(AddedFont);
            } else if (merged.value != value) {
                ++values_changed;
                if (cell) cell->SetFontColor(ChangedFont);
            }
            merged.value = value;
            merged.import_counter = import_counter;
            fileImport->entry(id, set, name) = merged;
        }
    }
}

void Plugin::report_unread_cells(TXLSWorksheet* sheet, const ExternalPropertiesImport& fileImport,
                                 int32_t guidColumn, int32_t endColumn, int32_t endRow) {
    // Reading stops at the first empty header and at the first empty GUID,
    // as it always has; what lies beyond and holds something is named, so
    // that nothing is left out without the user knowing.
    const int32_t firstColumn = guidColumn + 1;
    std::set<int32_t> rowsBelow, columnsBeyond;
    TXLSCellMMU& store = *sheet->Cells();
    store.BeginIterate(0);
    while (store.IterateNext()) {
        const int32_t col = store.IterCellCol(), row = store.IterCellRow();
        const bool beyond = col >= endColumn && !columnsBeyond.count(col);
        const bool below = endColumn > firstColumn && row > endRow &&
                           (col == guidColumn || (col >= firstColumn && col < endColumn)) &&
                           !rowsBelow.count(row);
        if (!beyond && !below) continue;
        if (trim_text(sheet->GetAsString(col, row)).empty()) continue;
        if (beyond) columnsBeyond.insert(col);
        if (below) rowsBelow.insert(row);
    }
    const UnicodeString file = file_name_of(fileImport.file_name);
    if (!columnsBeyond.empty())
        import_warnings.push_back(
            utils::formatText(hostText(columnsBeyond.size() == 1 ? "import.stopped_at_column_one"
                                                                 : "import.stopped_at_column"),
                              {file, sheet->GetName(), ColToRefStr(endColumn, false),
                               int64_t(columnsBeyond.size())}));
    if (!rowsBelow.empty())
        import_warnings.push_back(utils::formatText(
            hostText(rowsBelow.size() == 1 ? "import.stopped_at_row_one" : "import.stopped_at_row"),
            {file, sheet->GetName(), int64_t(endRow) + 1, int64_t(rowsBelow.size())}));
}

std::vector<UnicodeString> Plugin::cut_texts(DARAViroZuzudER5& workbook) {
    // Reading cuts a longer text to what a cell holds: the texts of that
    // length are the ones cut (or, seldom, of that length to begin with).
    std::vector<UnicodeString> cells;
    for (int32_t i = 0; i < workbook.Count(); ++i) {
        TXLSWorksheet* sheet = workbook.GetItems(i);
        TXLSCellMMU& store = *sheet->Cells();
        store.BeginIterate(0);
        while (store.IterateNext()) {
            const int32_t col = store.IterCellCol(), row = store.IterCellRow();
            if (sheet->GetCellType(col, row) == xctString &&
                sheet->GetAsString(col, row).size() >= utils::MaxCellText)
                cells.push_back(sheet->GetName() + u"!" + ColRowToRefStr(col, row));
        }
    }
    return cells;
}

UnicodeString Plugin::cell_text(TXLSWorksheet* sheet, int32_t col, int32_t row) {
    // A date is read as the cell shows it, not as its serial number.
    const TXLSCellType type = sheet->GetCellType(col, row);
    if ((type == xctFloat || type == xctFloatFormula) && sheet->GetIsDateTime(col, row))
        return sheet->GetAsFmtString(col, row);
    return sheet->GetAsString(col, row);
}

bool Plugin::formula_without_result(TXLSWorksheet* sheet, const ExternalPropertiesImport& file,
                                    int32_t col, int32_t row) {
    switch (sheet->GetCellType(col, row)) {
    case xctFloatFormula:
    case xctStringFormula:
    case xctBooleanFormula:
    case xctErrorFormula:
        break;
    default:
        return false;
    }
    // The file is read for it once per command, at its first formula.
    if (formulas_path != file.file_name) {
        formulas_path = file.file_name;
        formulas.read(file.file_name);
    }
    return formulas.contains(sheet->GetName(), col, row);
}

void Plugin::update_orvana_properties() {
    external_properties.properties.clear();
    for (const auto& record : imports)
        external_properties.MergeFrom(*record);
    external_properties.UpdateToOrvana(plugin_id);
}

void Plugin::show_all_external_tabs() {
    for (const auto& record : imports)
        if (record->hidden) show_tab_sheet(plugin_id, record->tab_sheet_id, true);
}
