/*
 * Keeps one state per object in a vector indexed directly by object id, so a lookup is a bounds
 * check and an access. The vector must match the model: reset follows a fresh load and grow
 * follows an addition, or newer ids count as unknown. The setters for selection, visibility and
 * colour all pass through apply, which picks the objects and advances the change counter.
 */
#include "host/api/object_states.h"

namespace orvana::api {

namespace {

// Ids are taken to run without gaps: 10 objects give 12 entries, with the objects at 2 to 11.
size_t id_count(const orvana::model::Model& model) {
    return model.all_objects().size() + 2; // 0 unused, 1 the root
}

} // namespace

void ObjectStates::reset(const orvana::model::Model& model) {
    states_.assign(id_count(model), State{});
    ++changes_;
}

// Existing entries keep their selection and colours; only the added ones start with the defaults.
void ObjectStates::grow(const orvana::model::Model& model) {
    states_.resize(id_count(model));
    ++changes_;
}

ObjectState ObjectStates::get(viewer::ObjectId id) const {
    ObjectState state;
    if (id == orvana::model::kNoObject || id >= states_.size()) return state;
    const State& own = states_[id];
    state.exists = true;
    state.selected = own.selected;
    state.visible = own.visible;
    state.active = own.active;
    state.coloured = own.coloured;
    state.color = own.color;
    return state;
}

template <class Change>
void ObjectStates::apply(const orvana::model::Model& model, viewer::ObjectId id, bool children,
                         Change&& change) {
    // Counted before the id is checked, so a call that changes nothing still advances the counter.
    ++changes_;
    if (id == orvana::model::kAllObjectsId) {
        for (size_t i = 1; i < states_.size(); ++i)
            change(states_[i]);
        return;
    }
    if (id == orvana::model::kNoObject || id >= states_.size()) return;
    // An explicit stack replaces recursion, so a deep hierarchy cannot exhaust the call stack.
    // Children are visited last to first, which is harmless as each gets the same change.
    std::vector<viewer::ObjectId> pending{id};
    while (!pending.empty()) {
        const viewer::ObjectId next = pending.back();
        pending.pop_back();
        if (next >= states_.size()) continue;
        change(states_[next]);
        if (!children) continue;
        if (const orvana::model::Object* object = model.find(next))
            pending.insert(pending.end(), object->children.begin(), object->children.end());
    }
}

void ObjectStates::select(const orvana::model::Model& model, viewer::ObjectId id, bool selected) {
    apply(model, id, false, [selected](State& state) { state.selected = selected; });
}

void ObjectStates::set_visible(const orvana::model::Model& model, viewer::ObjectId id, bool visible,
                               bool children) {
    apply(model, id, children, [visible](State& state) { state.visible = visible; });
}

void ObjectStates::set_color(const orvana::model::Model& model, viewer::ObjectId id,
                             viewer::Color color, bool children) {
    apply(model, id, children, [color](State& state) {
        state.coloured = true;
        state.color = color;
    });
}

void ObjectStates::set_default_color(const orvana::model::Model& model, viewer::ObjectId id,
                                     bool children) {
    apply(model, id, children, [](State& state) {
        state.coloured = false;
        state.color = {0, 0, 0, 0};
    });
}

// Leaves changes_ alone, since the active flag is not part of what it counts.
void ObjectStates::set_active_only(const std::vector<viewer::ObjectId>& ids) {
    for (State& state : states_)
        state.active = false;
    for (viewer::ObjectId id : ids)
        if (id != orvana::model::kNoObject && id < states_.size()) states_[id].active = true;
}

std::vector<viewer::ObjectId> ObjectStates::selected() const {
    std::vector<viewer::ObjectId> ids;
    // Starts past the root, whose own flag is set too when a change goes through it.
    for (size_t id = 2; id < states_.size(); ++id)
        if (states_[id].selected) ids.push_back(id);
    return ids;
}

std::vector<viewer::ObjectId> ObjectStates::active() const {
    std::vector<viewer::ObjectId> ids;
    for (size_t id = 2; id < states_.size(); ++id)
        if (states_[id].active) ids.push_back(id);
    return ids;
}

} // namespace orvana::api
