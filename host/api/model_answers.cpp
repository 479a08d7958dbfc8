/*
 * Answers the plug-ins' questions about objects from the loaded model and from a separate set of
 * per-object states for selection, activity, colour and visibility. Opening or clearing swaps the
 * model first and then resets the states against it, since both are addressed by the same object
 * ids. Queries look the id up and give 0, null or a default record when the model does not know
 * it. The current object is kept beside the states and has to be brought in line whenever the
 * selection changes.
 */
#include "host/api/model_answers.h"

#include <unordered_set>

#include "host/api/list_answer.h"
#include "host/api/screenshot.h"
#include "host/ifc/ifc_loader.h"
#include "host/model/model_dump.h"

namespace orvana::api {

namespace model = orvana::model;

// Starts with an empty model, and later only another model takes its place, so the other methods
// use model_ without a null check.
ModelAnswers::ModelAnswers() : model_(std::make_unique<model::Model>()) {
    states_.reset(*model_);
}

ModelAnswers::~ModelAnswers() = default;

// --- Hooks ----------------------------------------------------------------------

bool ModelAnswers::open_model(const std::string& path, bool add, std::string& error) {
    // A fresh load reads into a new model, so that a file that cannot be read
    // leaves the loaded one (and the texts handed out from it) untouched; the
    // reader leaves a model unchanged when it adds a file it cannot read.
    std::unique_ptr<model::Model> fresh;
    model::Model& target = add ? *model_ : *(fresh = std::make_unique<model::Model>());
    // A file cut short or without a project is refused: a model that lacks
    // what the file was meant to hold is no model to report on.
    orvana::ifc::Diagnostics diagnostics;
    // Failure is noted here rather than returned from the handler, because the warnings gathered
    // up to that point are still to be copied below.
    bool loaded = true;
    try {
        orvana::ifc::load_ifc_file(target, path, diagnostics, orvana::ifc::Damaged::refuse);
    } catch (const std::exception& failure) {
        error = failure.what();
        loaded = false;
    }
    // Replaced on every attempt, failed ones included: after a refused file these lines describe
    // that file while the model is still the earlier one.
    warnings_.clear();
    for (const std::string& line : diagnostics.lines())
        warnings_.push_back(path + ": " + line);
    if (!loaded) return false;
    // An added file extends the model in place, so the states are only grown and the current
    // object stays. A fresh load brings other objects: the states start over, and the old current
    // id must not be carried into the new model.
    if (add) {
        states_.grow(*model_);
    } else {
        model_ = std::move(fresh);
        states_.reset(*model_);
        current_product_ = 0;
    }
    // Rebuilt from the whole model after an add as well, each name once in order of first
    // appearance: A, B, A gives A, B. The loop goes by reference so that the views in the set and
    // the texts handed to c_text are the model's own strings, not copies that end with the step.
    classification_names_.clear();
    std::unordered_set<std::u16string_view> seen;
    for (const model::Classification& classification : model_->classifications())
        if (seen.insert(classification.name).second)
            classification_names_.push_back(c_text(classification.name));
    return true;
}

void ModelAnswers::clear_model() {
    model_ = std::make_unique<model::Model>();
    states_.reset(*model_);
    current_product_ = 0;
    warnings_.clear();
    classification_names_.clear();
}

std::vector<std::string> ModelAnswers::model_files() const {
    std::vector<std::string> paths;
    for (const model::ModelFile& file : model_->files())
        paths.push_back(file.path);
    return paths;
}

std::string ModelAnswers::dump() const {
    return model::dump_model(*model_);
}

viewer::ObjectId ModelAnswers::find_object(std::string_view guid) const {
    return model_->find_by_guid(guid);
}

void ModelAnswers::select_objects(const std::vector<viewer::ObjectId>& ids) {
    // Deselecting the root clears the whole selection, so the ids given replace it instead of
    // adding to it.
    states_.select(*model_, model::kAllObjectsId, false);
    current_product_ = 0;
    for (viewer::ObjectId id : ids) {
        if (id == model::kAllObjectsId || !model_->find(id)) continue;
        states_.select(*model_, id, true);
        // The first id that names an object becomes current: for an unknown id followed by 7 and
        // 9, that is 7. Later ones are selected but do not take over.
        if (current_product_ == 0) current_product_ = id;
    }
}

void ModelAnswers::set_active_objects(const std::vector<viewer::ObjectId>& ids) {
    states_.set_active_only(ids);
}

// --- Objects and the hierarchy ----------------------------------------------------

viewer::ObjectId ModelAnswers::get_all_objects_id(viewer::PluginId) {
    return model::kAllObjectsId;
}

// This host keeps no object for the selection set.
viewer::ObjectId ModelAnswers::get_selected_id(viewer::PluginId) {
    return 0;
}

uint32_t ModelAnswers::get_all_objects(viewer::PluginId, viewer::ObjectId* buffer,
                                       uint32_t capacity) {
    return answer_list(model_->all_objects(), buffer, capacity);
}

uint32_t ModelAnswers::get_selected(viewer::PluginId, viewer::ObjectId* buffer, uint32_t capacity) {
    return answer_list(states_.selected(), buffer, capacity);
}

uint32_t ModelAnswers::get_active(viewer::PluginId, viewer::ObjectId* buffer, uint32_t capacity) {
    return answer_list(states_.active(), buffer, capacity);
}

viewer::ObjectId ModelAnswers::get_current_product(viewer::PluginId) {
    return current_product_;
}

// The answer 0 stands both for an object without children and for an id the model does not know.
uint32_t ModelAnswers::get_childs(viewer::PluginId, viewer::ObjectId id, viewer::ObjectId* buffer,
                                  uint32_t capacity) {
    const model::Object* object = model_->find(id);
    return object ? answer_list(object->children, buffer, capacity) : 0;
}

viewer::ObjectId ModelAnswers::get_parent(viewer::PluginId, viewer::ObjectId id) {
    const model::Object* object = model_->find(id);
    return object ? object->parent : 0;
}

viewer::ObjectId ModelAnswers::get_project(viewer::PluginId, viewer::ObjectId id) {
    const model::Object* object = model_->find(id);
    return object ? object->project : 0;
}

// The path of the file that holds the object (a project or any other object
// of the file); null for the root and for ids that name no object.
const char16_t* ModelAnswers::get_project_path(viewer::PluginId, viewer::ObjectId project) {
    const model::Object* object = model_->find(project);
    if (!object || object->kind == model::ObjectKind::AllObjects) return nullptr;
    if (object->file >= model_->files().size()) return nullptr;
    return c_text(model_->files()[object->file].path_text);
}

viewer::ObjectId ModelAnswers::calculate_object_id(viewer::PluginId, const char* guid) {
    return guid ? model_->find_by_guid(guid) : 0;
}

void ModelAnswers::get_object_info(viewer::PluginId, const viewer::ObjectId* ids,
                                   viewer::ObjectInfo* infos, uint32_t count) {
    if (!ids || !infos) return;
    for (uint32_t i = 0; i < count; ++i) {
        viewer::ObjectInfo& info = infos[i];
        // Reset before the lookup, so an unknown id leaves a default record in its slot and not
        // the caller's old content. Slot i always belongs to ids[i].
        info = viewer::ObjectInfo{};
        const model::Object* object = model_->find(ids[i]);
        if (!object) continue;
        info.kind = static_cast<int32_t>(object->kind);
        info.name = c_text(object->name);
        info.description = c_text(object->description);
        info.entity_type = c_text(object->entity);
        // Further type information: the entity name of the object's type
        // object, when it has one.
        if (object->type_object != model::kNoIndex)
            info.type_info = c_text(model_->type_objects()[object->type_object].entity);
    }
}

void ModelAnswers::get_object_info2(viewer::PluginId, const viewer::ObjectId* ids,
                                    viewer::ObjectInfo2* infos, uint32_t count) {
    if (!ids || !infos) return;
    for (uint32_t i = 0; i < count; ++i) {
        viewer::ObjectInfo2& info = infos[i];
        info = viewer::ObjectInfo2{};
        const model::Object* object = model_->find(ids[i]);
        if (!object) continue;
        info.storey = object->storey;
        // An object without a GUID gives null, not an empty text, so callers can tell the two
        // apart.
        info.guid = object->guid.empty() ? nullptr : c_text(object->guid);
    }
}

viewer::ObjectId ModelAnswers::get_storey(viewer::PluginId, viewer::ObjectId id) {
    const model::Object* object = model_->find(id);
    return object ? object->storey : 0;
}

viewer::ObjectId ModelAnswers::get_building(viewer::PluginId, viewer::ObjectId id) {
    const model::Object* object = model_->find(id);
    return object ? object->building : 0;
}

uint32_t ModelAnswers::get_object_materials(viewer::PluginId, viewer::ObjectId id,
                                            viewer::Material* buffer, uint32_t capacity) {
    const model::Object* object = model_->find(id);
    if (!object) return 0;
    std::vector<viewer::Material> list;
    list.reserve(object->materials.size());
    // By reference, so that c_text is given the name stored in the model and not a copy that dies
    // with the loop step. The list itself is temporary: its elements are copied into the caller's
    // buffer, three materials and a capacity of 2 giving the first two.
    for (const model::Material& material : object->materials)
        list.push_back(viewer::Material{0, c_text(material.name), 0});
    return answer_list(list, buffer, capacity);
}

// --- Per-object state and the view -------------------------------------------------

void ModelAnswers::set_object_color(viewer::PluginId, viewer::ObjectId id, viewer::Color color,
                                    bool children) {
    states_.set_color(*model_, id, color, children);
}

void ModelAnswers::set_object_default_color(viewer::PluginId, viewer::ObjectId id, bool children) {
    states_.set_default_color(*model_, id, children);
}

void ModelAnswers::set_default_color(viewer::PluginId, viewer::ObjectId id) {
    states_.set_default_color(*model_, id, false);
}

void ModelAnswers::set_object_visible(viewer::PluginId, viewer::ObjectId id, int32_t visibility,
                                      bool children) {
    // Only the value Hidden hides; any other visibility value shows the object.
    states_.set_visible(*model_, id, visibility != viewer::Hidden, children);
}

// The current object follows the selection as the viewer's does: an object
// selected on its own becomes it, the first object of a list selected while
// none is current becomes it, and an object that leaves the selection stops
// being it (the root's clearing leaves none).
void ModelAnswers::select(viewer::PluginId, viewer::ObjectId id, bool selected) {
    // The state has to change before the check at the end, which reads it. With 7 current,
    // selecting 9 makes 9 current; deselecting 9 then leaves none, even if 7 is still selected. An
    // unknown id or the root never becomes current.
    states_.select(*model_, id, selected);
    if (selected && id != model::kAllObjectsId && model_->find(id)) current_product_ = id;
    keep_current_selected();
}

bool ModelAnswers::is_selected(viewer::PluginId, viewer::ObjectId id) {
    return states_.get(id).selected;
}

// Adds to the selection and clears nothing. With 7 current and still selected, the list 9, 12
// leaves 7 current; with none current, 9 becomes it.
void ModelAnswers::select_many(viewer::PluginId, const viewer::ObjectId* ids, uint32_t count,
                               int32_t) {
    if (!ids) return;
    // Runs before the loop so that a current object no longer selected is dropped and the first
    // object of the list can take its place.
    keep_current_selected();
    for (uint32_t i = 0; i < count; ++i) {
        if (ids[i] == model::kAllObjectsId || !model_->find(ids[i])) continue;
        states_.select(*model_, ids[i], true);
        if (current_product_ == 0) current_product_ = ids[i];
    }
}

void ModelAnswers::keep_current_selected() {
    if (current_product_ != 0 && !states_.get(current_product_).selected) current_product_ = 0;
}

bool ModelAnswers::draw_view(int32_t width, int32_t height, uint8_t* pixels) {
    return draw_screenshot(*model_, states_, width, height, pixels, true);
}

// The position is looked up for a view of the given width and height with the present states, so
// the size should be that of the picture pointed at.
viewer::ObjectId ModelAnswers::view_object_at(int32_t width, int32_t height, int32_t x,
                                              int32_t y) const {
    return object_at(*model_, states_, width, height, x, y);
}

bool ModelAnswers::render_screenshot(viewer::PluginId, int32_t width, int32_t height,
                                     uint8_t* pixels) {
    return draw_screenshot(*model_, states_, width, height, pixels);
}

} // namespace orvana::api
