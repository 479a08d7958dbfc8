// The object cache's bridge to the host's view: the objects of a selector,
// and selecting, showing and colouring objects.
#include "plugin_sdk/object_tree.h"
#include "plugin_sdk/viewer.h"
#include "plugin_sdk/viewer_lists.h"
#include "report/objects/info.h"
#include "report/predicate/selector.h"

namespace objects {

namespace {

// The host's selection call takes a 32-bit count. A longer list is cut to the largest such count,
// because a plain conversion would wrap round to a much smaller one.
uint32_t count_of(const std::vector<uint64_t>& ids) {
    return uint32_t(std::min<size_t>(ids.size(), UINT32_MAX));
}

} // namespace

Info::Batch::~Batch() {
    // Batches nest through the shared counter: one that ends inside another leaves it above zero,
    // so only the outermost draws the view.
    if (--info.updateCounter == 0) invalidate(info.pluginId);
}

void Info::redrawUnlessUpdating() {
    // Within a batch the request is simply dropped, since the end of the outermost batch
    // invalidates the view anyway.
    if (updateCounter == 0) invalidate(pluginId);
}

void Info::getObjects(std::vector<uint64_t>& ids, const predicate::Selector& selector) {
    ids.clear();
    switch (selector.mode) {
    case predicate::Mode::All:
        ids = allObjects;
        return;
    case predicate::Mode::Active:
        ids = viewer::read_list<uint64_t>([&](uint64_t* buffer, uint32_t capacity) {
            return get_active(pluginId, buffer, capacity);
        });
        return;
    case predicate::Mode::Selected:
        ids = viewer::read_list<uint64_t>([&](uint64_t* buffer, uint32_t capacity) {
            return get_selected(pluginId, buffer, capacity);
        });
        return;
    case predicate::Mode::List:
        // The stored ids are taken as they are, without a check against allObjects.
        ids.assign(selector.list.ids.begin(), selector.list.ids.end());
        return;
    case predicate::Mode::Custom:
    default:
        // An unknown mode is treated like Custom. The result keeps the order of allObjects.
        for (uint64_t id : allObjects)
            if (selector.evaluate(id)) ids.push_back(id);
        return;
    }
}

void Info::selectObjects(const std::vector<uint64_t>& ids) {
    // Everything is deselected first, so the ids replace the old selection instead of joining it.
    select(pluginId, get_all_objects_id(pluginId), false);
    select_many(pluginId, ids.data(), count_of(ids), 2);
    // The rules are applied after both selection calls, so they work on the finished selection.
    apply_select_rules(pluginId);
    redrawUnlessUpdating();
}

void Info::showObjects(const std::vector<uint64_t>& ids) {
    // Without this return an empty list would hide the whole model and show nothing in its place.
    if (ids.empty()) return;
    // Hiding must come before the loop; the other way round it would undo the showing of the
    // listed objects.
    set_object_visible(pluginId, get_all_objects_id(pluginId), viewer::Hidden, false);
    for (uint64_t id : ids)
        set_object_visible(pluginId, id, viewer::Shown, false);
    redrawUnlessUpdating();
}

void Info::setObjectColor(const uint64_t& id, const predicate::Color& color) {
    // "No colour" here means going back to the default colour, whereas setObjectsColor leaves such
    // an object untouched.
    if (!predicate::isNoColor(color.color))
        set_object_color(pluginId, id, color.color, false);
    else
        set_object_default_color(pluginId, id, false);
    redrawUnlessUpdating();
}

void Info::setObjectsColor(const std::vector<uint64_t>& ids, const predicate::Gradient& gradient,
                           const UnicodeString& property) {
    const Batch batch(*this);
    property::FastIterator walk(pluginId);
    for (uint64_t id : ids) {
        walk.begin(id, 0);
        for (const viewer::PropertySetData* row = walk.first(); row; row = walk.next()) {
            if (!row->name || property != row->name) continue;
            viewer::Color color = predicate::NoColor;
            // A list gradient is matched by text, so the row goes through Value to get the same
            // form that getListColorForValue looks up: a real is rounded to six decimals, a truth
            // value becomes yes or no.
            if (gradient.type == predicate::GradientType::List) {
                Value value;
                value.internalSetValue(int32_t(row->value_type), row->number, row->text);
                color = gradient.getListColorForText(value.text);
            } else if (row->value_type == viewer::RealValue ||
                       row->value_type == viewer::IntegerValue) {
                if (gradient.type == predicate::GradientType::Discreet)
                    color = gradient.getDiscreetColorForValue(row->number);
                else if (gradient.type == predicate::GradientType::Continuous)
                    color = gradient.getContinuousColorForValue(row->number);
            } else {
                continue; // a text or truth value: a later property may colour it
            }
            if (!predicate::isNoColor(color)) set_object_color(pluginId, id, color, false);
            // The first usable row of that name settles the object, even when the gradient has no
            // colour for it; later rows of the same name are not tried.
            break;
        }
    }
}

void Info::setObjectsColor(const predicate::Selector& selector, const predicate::Gradient& gradient,
                           const UnicodeString& property) {
    // The view is drawn once, after the colouring.
    const Batch colouring(*this);
    // The reset covers all objects, not just those of the selector, so colours from an earlier
    // call do not linger on objects that no longer match.
    set_object_default_color(pluginId, get_all_objects_id(pluginId), false);
    std::vector<uint64_t> ids;
    getObjects(ids, selector);
    // The called overload opens a batch of its own, which ends inside this one and therefore does
    // not draw.
    setObjectsColor(ids, gradient, property);
}

void Info::setObjectsColorWithFunction(const predicate::Multi& group,
                                       const ColorCallback& callback) {
    const Batch batch(*this);
    using Tree = cpp::ObjectTree<predicate::Color>;
    Tree tree(pluginId);
    Tree::Node* root = tree.root();
    // Both walks begin at the root's children and never visit the root, yet the ancestor search
    // below can reach it, so its value is set here.
    root->value = predicate::Color();

    // The last active coloured condition that the object matches gives its
    // colour; every object gets its default colour back first.
    Tree::BFS_iterator walk;
    for (walk.beginChildren(root); !walk.end(); walk.next()) {
        Tree::Node* node = walk.current();
        node->value = predicate::Color();
        // Counts down without going below zero: three conditions are tried as 2, 1, 0, and an
        // empty group is not entered.
        for (size_t i = group.children.size(); i-- > 0;) {
            const predicate::Predicate& condition = *group.children[i];
            if (predicate::isNoColor(condition.color.color) || !condition.isActive(false) ||
                !condition.evaluate(node->id))
                continue;
            node->value.color = condition.color.color;
            node->value.withChildren = condition.color.withChildren;
            break;
        }
        // The default colours are all restored in this first walk, so none of them can overwrite a
        // colour that the callback sets in the second.
        set_default_color(pluginId, node->id);
        walk.queueChildren(node);
    }

    // An object without a colour of its own takes that of the nearest
    // ancestor that passes its colour on.
    for (walk.beginChildren(root); !walk.end(); walk.next()) {
        Tree::Node* node = walk.current();
        // Children are queued before the continue statements below; otherwise everything under a
        // coloured object would be left out.
        walk.queueChildren(node);
        if (!predicate::isNoColor(node->value.color)) {
            callback(node->id, node->value);
            continue;
        }
        const Tree::Node* ancestor = node->parent;
        // Ancestors that keep their colour to themselves are passed over. If A is red and passes
        // it on, and its child B is blue and does not, an uncoloured child of B becomes red.
        while (ancestor && !ancestor->value.withChildren)
            ancestor = ancestor->parent;
        if (!ancestor) continue;
        // The inherited value is stored in the node because the walk goes level by level:
        // descendants visited later find it already settled here.
        node->value.color = ancestor->value.color;
        node->value.withChildren = ancestor->value.withChildren;
        // The ancestor found may have no colour either, and then the object keeps its default one.
        if (!predicate::isNoColor(node->value.color)) callback(node->id, node->value);
    }
}

} // namespace objects
