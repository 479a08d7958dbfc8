// The classification export: one workbook per classification system with a
// sheet per classification reference, and one workbook of the objects that
// carry no classification reference at all, written into a folder the user
// chooses through the host's save dialog.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <stack>
#include <unordered_set>

#include "base/exception.h"
#include "base/paths.h"
#include "plugin/busy_cursor.h"
#include "plugin/plugin.h"
#include "plugin_sdk/membership.h"
#include "plugin_sdk/viewer.h"
#include "report/utils/messages.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/api/XLSWorksheet5.h"

namespace {

constexpr uint32_t FirstReferenceBuffer = 32;
// The cut cells a warning names at most.
constexpr size_t MaxCutCellsNamed = 20;

// Whether something stands at the path (a file, a link, a folder).
bool exists(const UnicodeString& path) {
    std::error_code error;
    return std::filesystem::exists(
        std::filesystem::symlink_status(std::filesystem::path(path), error));
}

// The file's name without its folder and its extension.
UnicodeString baseNameOf(const UnicodeString& path) {
    UnicodeString name = file_name_of(path);
    const size_t dot = name.find_last_of(u'.');
    if (dot != UnicodeString::npos) name.resize(dot);
    return name;
}

// Every object on the reference sheets of a classification: those of its
// references and of their sub-references.
std::vector<uint64_t> objectsOf(const ClassificationNode& classification) {
    std::vector<uint64_t> ids;
    std::unordered_set<const ClassificationReferenceNode*> seen;
    std::vector<const ClassificationReferenceNode*> work(classification.children.begin(),
                                                         classification.children.end());
    while (!work.empty()) {
        const ClassificationReferenceNode* node = work.back();
        work.pop_back();
        if (!seen.insert(node).second) continue;
        ids.insert(ids.end(), node->objects.begin(), node->objects.end());
        work.insert(work.end(), node->children.begin(), node->children.end());
    }
    return ids;
}

} // namespace

UnicodeString Plugin::project_name() {
    // A project file names the whole; models opened and added without one
    // take the name of the first, to which the others were added.
    const UnicodeString loaded = copy_str(get_loaded_ifc_path(plugin_id));
    if (upper_ascii(file_extension_of(loaded)) != u".ORV" && get_all_objects())
        for (uint64_t id : all_objects)
            if (const char16_t* path = get_project_path(plugin_id, get_project(plugin_id, id)))
                return baseNameOf(path);
    return baseNameOf(loaded);
}

UnicodeString Plugin::source_name(const std::vector<uint64_t>& ids) {
    // The objects' projects (the loaded files), each asked for once.
    viewer::ObjectId project = 0;
    for (uint64_t id : ids) {
        const viewer::ObjectId own = get_project(plugin_id, id);
        if (own == project) continue;
        if (project != 0 || own == 0) return project_name();
        project = own;
    }
    const char16_t* path = project ? get_project_path(plugin_id, project) : nullptr;
    return path ? baseNameOf(path) : project_name();
}

void Plugin::get_classification_references() {
    if (!reference_map.empty() || !unclassified_objects.empty()) return;
    BusyCursor busy;
    get_all_objects();
    std::vector<viewer::ClassificationReference> buffer(FirstReferenceBuffer);
    for (uint64_t id : all_objects) {
        uint32_t count = get_object_classification_references(plugin_id, id, buffer.data(),
                                                              uint32_t(buffer.size()));
        if (count == buffer.size()) {
            uint32_t needed = get_object_classification_references(plugin_id, id, nullptr, 0);
            if (needed > buffer.size()) {
                buffer.resize(needed);
                count = get_object_classification_references(plugin_id, id, buffer.data(),
                                                             uint32_t(buffer.size()));
            }
        }
        count = std::min<uint32_t>(count, uint32_t(buffer.size()));
        if (count == 0) {
            unclassified_objects.push_back(id);
            continue;
        }
        for (uint32_t i = 0; i < count; ++i) {
            std::unique_ptr<ClassificationReferenceNode>& node = reference_map[buffer[i].handle];
            if (!node) {
                node = std::make_unique<ClassificationReferenceNode>();
                node->reference = buffer[i];
            }
            // A reference the host names twice for one object lists it once.
            if (node->objects.empty() || node->objects.back() != id) node->objects.push_back(id);
        }
    }
    fill_classifications();
}

void Plugin::fill_classifications() {
    std::stack<ClassificationReferenceNode*> work;
    for (auto& [handle, node] : reference_map)
        work.push(node.get());
    while (!work.empty()) {
        ClassificationReferenceNode* node = work.top();
        work.pop();
        viewer::Handle parent = node->reference.parent;
        auto classification = classification_map.find(parent);
        if (classification != classification_map.end()) {
            classification->second->children.insert(node);
            continue;
        }
        viewer::Classification record{};
        if (!parent) {
            record.name = text_undefined_classification.c_str();
        } else if (!get_classification_data(plugin_id, parent, &record)) {
            auto reference = reference_map.find(parent);
            if (reference != reference_map.end()) {
                reference->second->children.insert(node);
                continue;
            }
            viewer::ClassificationReference parentRecord{};
            if (get_classification_reference_data(plugin_id, parent, &parentRecord)) {
                auto created = std::make_unique<ClassificationReferenceNode>();
                created->reference = parentRecord;
                created->reference.handle = parent;
                created->children.insert(node);
                work.push(created.get());
                reference_map.emplace(parent, std::move(created));
            }
            // Otherwise the reference stays unlinked: its objects are on no
            // reference sheet.
            continue;
        }
        auto created = std::make_unique<ClassificationNode>();
        created->classification = record;
        created->children.insert(node);
        classification_map.emplace(parent, std::move(created));
    }
}

void Plugin::export_classifications() {
    if (!get_all_objects()) return;
    get_classification_references();

    UnicodeString loaded = copy_str(get_loaded_ifc_path(plugin_id));
    set_save_dialog_params(plugin_id, hostText("save_xlsx_filter").c_str(),
                           loaded.empty() ? u"" : extract_file_dir(loaded).c_str(), 0);
    if (!save_dialog(plugin_id, true)) return;
    UnicodeString folder = copy_str(get_save_dialog_name(plugin_id));

    // The workbook of unclassified objects keeps its name: a classification
    // of that name takes a numbered one.
    // With one model every workbook is named after the loaded file (the
    // project file when one is open). With several, each workbook is named
    // after the file its objects came from, so that the workbooks of models
    // loaded together do not take each other's names (and replace each
    // other's files on a later export).
    std::unordered_set<viewer::ObjectId> projects;
    for (uint64_t id : all_objects)
        if (projects.insert(get_project(plugin_id, id)).second && projects.size() > 1) break;
    const bool oneModel = projects.size() <= 1;
    const UnicodeString loadedName = baseNameOf(loaded);
    const auto baseName = [&](const std::vector<uint64_t>& ids) {
        return oneModel ? loadedName : source_name(ids);
    };
    UsedNames fileNames(false, 0);
    UnicodeString unclassifiedName =
        filter_name(baseName(unclassified_objects) + u" - " + text_unclassified);
    fileNames.reserve(unclassifiedName);
    std::vector<std::pair<viewer::Handle, ClassificationNode*>> ordered;
    for (const auto& [handle, node] : classification_map)
        ordered.emplace_back(handle, node.get());
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Every file of the export, the workbook of unclassified objects last.
    std::vector<std::pair<ClassificationNode*, UnicodeString>> files;
    for (auto& [handle, node] : ordered) {
        UnicodeString name =
            filter_name(baseName(objectsOf(*node)) + u" - " +
                        get_str(node->classification.name, text_unnamed_classification));
        files.emplace_back(node, combine_filename(folder, fileNames.unique(name) + u".xlsx"));
    }
    files.emplace_back(nullptr, combine_filename(folder, unclassifiedName + u".xlsx"));

    // Workbooks of an earlier export may hold values the user typed: they are
    // replaced only when the user says so.
    UnicodeString existing;
    for (const auto& [node, path] : files)
        if (exists(path)) existing += u"\r\n" + file_name_of(path);
    if (!existing.empty() && !utils::askYesNoQuestion(*this, "export.replace_workbooks", existing))
        return;

    cut_cells.clear();
    UnicodeString current;
    // The hourglass while the workbooks are written; the messages after it
    // come with the usual cursor.
    std::optional<BusyCursor> busy(std::in_place);
    try {
        if (!storeys) storeys = std::make_unique<membership::Storeys>(plugin_id);
        if (!membership) membership = std::make_unique<membership::Membership>(plugin_id);
        for (const auto& [node, path] : files) {
            current = path;
            const size_t before = cut_cells.size();
            if (node)
                export_classification(*node, path);
            else
                export_unclassified(path);
            for (size_t i = before; i < cut_cells.size(); ++i)
                cut_cells[i] = file_name_of(path) + u": " + cut_cells[i];
        }
    } catch (...) {
        busy.reset();
        // Why it failed and which file, as the import says it.
        UnicodeString text = hostText("file_save_error");
        UnicodeString reason;
        try {
            throw;
        } catch (const Exception& error) {
            reason = error.Message();
        } catch (const std::exception& error) {
            reason = win::utf8_to_wide(error.what());
        } catch (...) {
        }
        if (!reason.empty()) text += u"\r\n" + reason;
        if (!current.empty()) text += u"\r\n\r\n" + hostText("file") + u" " + current;
        ::message_box(plugin_id, plugin_name.c_str(), text.c_str(), viewer::MbIconError);
        return;
    }
    busy.reset();
    // Where the workbooks went, as the import tells its result.
    UnicodeString written;
    for (const auto& [node, path] : files)
        written += u"\r\n" + file_name_of(path);
    ::message_box(
        plugin_id, plugin_name.c_str(),
        utils::formatText(hostText("export.workbooks_saved"), {folder, written}).c_str(),
        viewer::MbIconInformation);
    if (!cut_cells.empty()) {
        UnicodeString list;
        for (size_t i = 0; i < cut_cells.size() && i < MaxCutCellsNamed; ++i)
            list += u"\r\n" + cut_cells[i];
        if (cut_cells.size() > MaxCutCellsNamed) list += u"\r\n\u2026";
        utils::showWarning(*this, "export.texts_cut", {list});
    }
}

void Plugin::fill_classification_workbook(ClassificationNode& classification,
                                          DARAViroZuzudER5& workbook) {
    for (uint64_t id : all_objects)
        object_flags[id] = 0;
    UsedNames sheetNames(true, MaxSheetNameLength);
    sheetNames.reserve(ReservedSheetName);
    UnicodeString unclassifiedSheet = sheetNames.unique(validSheetName(text_unclassified));

    std::stack<ClassificationReferenceNode*> stack;
    ReferenceSorter sorter;
    merge(classification.children);
    sorter.add_children(stack, classification.children);
    std::unordered_set<ClassificationReferenceNode*> written;
    FillSheet filler(plugin_id);
    filler.cut_cells = &cut_cells;
    bool first = true;
    while (!stack.empty()) {
        ClassificationReferenceNode* reference = stack.top();
        stack.pop();
        if (!written.insert(reference).second) continue;
        TXLSWorksheet* sheet = first ? workbook.GetItems(0) : workbook.Add();
        first = false;
        UnicodeString name = trim_text(get_str(reference->reference.identification) + u" " +
                                       get_str(reference->reference.name));
        if (name.empty()) name = text_unnamed_reference;
        sheet->SetName(sheetNames.unique(validSheetName(name)));
        for (uint64_t id : reference->objects)
            object_flags[id] = 1;
        filler.fill_objects(reference->objects, sheet, storeys.get(), membership.get());
        merge(reference->children);
        sorter.add_children(stack, reference->children);
    }

    TXLSWorksheet* sheet = first ? workbook.GetItems(0) : workbook.Add();
    if (!unclassifiedSheet.empty()) sheet->SetName(unclassifiedSheet);
    std::vector<uint64_t> rest;
    for (uint64_t id : all_objects)
        if (object_flags[id] == 0) rest.push_back(id);
    filler.fill_objects(rest, sheet, storeys.get(), membership.get());
}

void Plugin::export_classification(ClassificationNode& classification, const UnicodeString& path) {
    auto workbook = std::make_unique<DARAViroZuzudER5>();
    fill_classification_workbook(classification, *workbook);
    // The sheets hold no formulas: there is nothing to recalculate before
    // saving (the engine refuses to calculate).
    workbook->SaveToFile(path);
}

void Plugin::export_unclassified(const UnicodeString& path) {
    auto workbook = std::make_unique<DARAViroZuzudER5>();
    TXLSWorksheet* sheet = workbook->GetItems(0);
    UsedNames sheetNames(true, MaxSheetNameLength);
    sheetNames.reserve(ReservedSheetName);
    UnicodeString name = sheetNames.unique(validSheetName(text_unclassified));
    if (!name.empty()) sheet->SetName(name);
    FillSheet filler(plugin_id);
    filler.cut_cells = &cut_cells;
    filler.fill_objects(unclassified_objects, sheet, storeys.get(), membership.get());
    workbook->SaveToFile(path);
}
