#pragma once
// The host's per-object state: selection, visibility, active flag and a
// colour of the object's own, by object id. Changes made through the
// all-objects root apply to every object; with `children` they apply to the
// object's descendants too.
#include <cstdint>
#include <vector>

#include "host/api/automation.h"
#include "host/model/model.h"

namespace orvana::api {

class ObjectStates {
public:
    // Every object of the model visible, active, unselected, in its default
    // colour. Objects added to the model later get the same.
    void reset(const orvana::model::Model& model);
    void grow(const orvana::model::Model& model);

    // The state of one object; a default state with exists false for an id
    // that names none.
    ObjectState get(viewer::ObjectId id) const;

    void select(const orvana::model::Model& model, viewer::ObjectId id, bool selected);
    void set_visible(const orvana::model::Model& model, viewer::ObjectId id, bool visible,
                     bool children);
    void set_color(const orvana::model::Model& model, viewer::ObjectId id, viewer::Color color,
                   bool children);
    void set_default_color(const orvana::model::Model& model, viewer::ObjectId id, bool children);
    void set_active_only(const std::vector<viewer::ObjectId>& ids);

    // Counts the changes of what the view shows (selection, visibility,
    // colours, objects added or reset); every call above that may change it
    // counts.
    uint64_t changes() const { return changes_; }

    // The ids whose flag is set, in model order.
    std::vector<viewer::ObjectId> selected() const;
    std::vector<viewer::ObjectId> active() const;

private:
    struct State {
        bool selected = false;
        bool visible = true;
        bool active = true;
        bool coloured = false;
        viewer::Color color{0, 0, 0, 0};
    };
    // Calls change for the object (every object for the root) and, with
    // children, for its descendants.
    template <class Change>
    void apply(const orvana::model::Model& model, viewer::ObjectId id, bool children,
               Change&& change);

    std::vector<State> states_; // by id; index 0 unused, 1 the root
    uint64_t changes_ = 0;
};

} // namespace orvana::api
