/*
 * Keeps ownership and lists over raw pointers: components and collection items enter a vector in
 * their constructor and leave it in their destructor, so a clearing loop frees the last entry
 * until the vector is empty. Free notification links are stored at both ends, so whichever
 * component ends first can take itself out of the other. TStrings builds on a few virtual
 * primitives, while TStringList keeps strings and objects in two parallel vectors and searches
 * them by CompareStrings order once sorted.
 */
#include "platform/vcl/core/classes.h"

#include <algorithm>

#include "platform/win/logical_compare.h"

namespace {

// Orders by lowered UTF-16 units; when one string is a prefix of the other the shorter comes
// first, so "ab" against "abc" gives -1.
int compare_ignoring_case(const std::u16string& a, const std::u16string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char16_t x = win::to_lower(a[i]), y = win::to_lower(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

[[noreturn]] void index_error(int index) {
    throw EVclError("List index out of bounds (" + std::to_string(index) + ")");
}

} // namespace

void TObject::Free() {
    // This virtual call has to come before delete: once the destructors run, overrides in derived
    // classes can no longer be reached.
    BeforeDestruction();
    delete this;
}

// Persistent objects.

const TClassInfo& TPersistent::StaticClassInfo() {
    static const TClassInfo info("TPersistent", nullptr);
    return info;
}

// The source gets the chance to write itself into this object. A TStringList assigned to a
// TCollection fails the cast there, comes here and ends in the AssignTo below, which throws.
void TPersistent::Assign(const TPersistent& source) {
    source.AssignTo(*this);
}

void TPersistent::AssignTo(TPersistent& destination) const {
    throw EVclError("Cannot assign a " + ClassName() + " to a " + destination.ClassName());
}

// Components.

const TClassInfo& TComponent::StaticClassInfo() {
    static const TClassInfo info = [] {
        TClassInfo i("TComponent", &TPersistent::StaticClassInfo());
        TClassRegistrar<TComponent> r(i);
        r.Integer("Tag",
                  {[](const TComponent& c) { return int32_t(c.Tag); },
                   [](TComponent& c, const int32_t& v) { c.Tag = v; }},
                  0);
        return i;
    }();
    return info;
}

TComponent::TComponent(TComponent* owner) : owner_(owner) {
    if (owner_) owner_->components_.push_back(this);
}

// Derived parts are already gone here, so a notice that comes back to this object, as from an
// owned component ending below, reaches TComponent's own Notification and no override.
TComponent::~TComponent() {
    // Those that asked hear of the end first, while the owned components
    // are still there.
    while (!freeNotifies_.empty()) {
        TComponent* other = freeNotifies_.back();
        // The link is dropped at both ends before the call, so the loop ends even if an override
        // of Notification does not call the inherited one.
        freeNotifies_.pop_back();
        auto& back = other->freeNotifies_;
        back.erase(std::remove(back.begin(), back.end(), this), back.end());
        other->Notification(this, opRemove);
    }
    while (!components_.empty())
        components_.back()->Free(); // leaves this list in its destructor
    // Leaving the list comes first, because the owner passes the notice on to its components and
    // this one must not be among them while it ends.
    if (owner_) {
        auto& list = owner_->components_;
        list.erase(std::find(list.begin(), list.end(), this));
        owner_->Notification(this, opRemove);
    }
}

// Asking twice adds nothing, as each side is searched first. A link to itself is refused, since
// the destructor would then notify the object that is ending.
void TComponent::FreeNotification(TComponent* component) {
    if (!component || component == this) return;
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end())
        freeNotifies_.push_back(component);
    auto& back = component->freeNotifies_;
    if (std::find(back.begin(), back.end(), this) == back.end()) back.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
    if (!component) return;
    freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), component),
                        freeNotifies_.end());
    auto& back = component->freeNotifies_;
    back.erase(std::remove(back.begin(), back.end(), this), back.end());
}

void TComponent::Notification(TComponent* component, TOperation operation) {
    // Does nothing when no link exists. In the loop below, if a handler shrinks the list from 5 to
    // 3 entries during the call at index 4, index 3 is skipped and the walk goes on at 2.
    if (operation == opRemove) RemoveFreeNotification(component);
    // The owned components hear of it too (a control of its form's menu);
    // by index, as a handler may end a component.
    for (size_t i = components_.size(); i-- > 0;)
        if (i < components_.size()) components_[i]->Notification(component, operation);
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount()) index_error(index);
    return components_[size_t(index)];
}

TComponent* TComponent::FindComponent(const std::u16string& name) const {
    // Unnamed components have an empty Name, so an empty search must not match the first of them.
    if (name.empty()) return nullptr;
    for (TComponent* c : components_)
        if (compare_ignoring_case(c->Name, name) == 0) return c;
    return nullptr;
}

// Collections.

TCollectionItem::TCollectionItem(TCollection* collection) : collection_(collection) {
    if (collection_) {
        // The item is in the list before the notice goes out, so a handler can find its index, but
        // the constructor of its derived class has not run yet.
        collection_->items_.push_back(this);
        collection_->Notify(this, cnAdded);
    }
}

TCollectionItem::~TCollectionItem() {
    if (collection_) {
        // The item still has its position during this notice, though its derived part is already
        // destroyed.
        collection_->Notify(this, cnDeleting);
        auto& list = collection_->items_;
        list.erase(std::find(list.begin(), list.end(), this));
    }
}

int TCollectionItem::Index() const {
    if (!collection_) return -1;
    const auto& list = collection_->items_;
    return int(std::find(list.begin(), list.end(), this) - list.begin());
}

void TCollectionItem::SetIndex(int index) {
    const int current = Index();
    if (current < 0 || index == current) return;
    auto& list = collection_->items_;
    // The index is the final position, counted after the item has been taken out: in A B C D,
    // moving A to 2 gives B C A D. Values out of range are clamped, so 9 here becomes 3, the end.
    index = std::clamp(index, 0, int(list.size()) - 1);
    list.erase(list.begin() + current);
    list.insert(list.begin() + index, this);
}

const TClassInfo& TCollection::StaticClassInfo() {
    static const TClassInfo info("TCollection", &TPersistent::StaticClassInfo());
    return info;
}

TCollection::TCollection(ItemFactory factory) : factory_(std::move(factory)) {}

TCollection::~TCollection() {
    // The items have to go while items_ still exists, since each one erases itself from it.
    Clear();
}

TCollectionItem* TCollection::Add() {
    TCollectionItem* item = factory_(this);
    if (item && item->collection_ != this) throw EVclError("Collection item of another collection");
    return item;
}

TCollectionItem* TCollection::Insert(int index) {
    TCollectionItem* item = Add();
    item->SetIndex(index);
    return item;
}

void TCollection::Delete(int index) {
    Items(index)->Free();
}

void TCollection::Clear() {
    while (!items_.empty())
        items_.back()->Free();
}

TCollectionItem* TCollection::Items(int index) const {
    if (index < 0 || index >= Count()) index_error(index);
    return items_[size_t(index)];
}

void TCollection::Assign(const TPersistent& source) {
    const auto* other = dynamic_cast<const TCollection*>(&source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    // Clearing would empty the source too if it were this collection.
    if (other == this) return;
    Clear();
    for (const TCollectionItem* item : other->items_)
        Add()->Assign(*item);
}

// String lists.

const TClassInfo& TStrings::StaticClassInfo() {
    static const TClassInfo info("TStrings", &TPersistent::StaticClassInfo());
    return info;
}

int TStrings::Add(const std::u16string& text) {
    const int index = Count();
    Insert(index, text);
    return index;
}

int TStrings::AddObject(const std::u16string& text, TObject* object) {
    const int index = Add(text);
    PutObject(index, object);
    return index;
}

TObject* TStrings::GetObject(int) const {
    return nullptr;
}

void TStrings::PutObject(int, TObject*) {}

void TStrings::BeginUpdate() {
    // Only the step from 0 to 1 and the step back to 0 call SetUpdateState, so nested batches
    // count as one; an EndUpdate without a BeginUpdate is ignored.
    if (updateCount_++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
    if (updateCount_ > 0 && --updateCount_ == 0) SetUpdateState(false);
}

int TStrings::IndexOf(const std::u16string& text) const {
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(Get(i), text) == 0) return i;
    return -1;
}

int TStrings::CompareStrings(const std::u16string& a, const std::u16string& b) const {
    return compare_ignoring_case(a, b);
}

void TStrings::Assign(const TPersistent& source) {
    const auto* other = dynamic_cast<const TStrings*>(&source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    if (other == this) return;
    // The source is read to its end before anything is cleared, in case its contents depend on
    // this list. Objects are copied as pointers only.
    std::vector<std::pair<std::u16string, TObject*>> copy;
    for (int i = 0; i < other->Count(); ++i)
        copy.emplace_back(other->Get(i), other->GetObject(i));
    BeginUpdate();
    Clear();
    for (const auto& [text, object] : copy)
        AddObject(text, object);
    EndUpdate();
}

void TStrings::DefineProperties(TFiler& filer) {
    filer.DefineProperty(
        "Strings",
        [this](const TStreamValue& value) {
            if (value.type != TValueType::vaList) return false;
            Clear();
            for (const TStreamValue& item : value.list) {
                if (!item.is_string()) return false;
                Add(item.text);
            }
            return true;
        },
        [this] {
            TStreamValue list;
            list.type = TValueType::vaList;
            for (int i = 0; i < Count(); ++i)
                list.list.push_back(TStreamValue::String(Get(i)));
            return list;
        },
        Count() > 0);
}

const TClassInfo& TStringList::StaticClassInfo() {
    static const TClassInfo info("TStringList", &TStrings::StaticClassInfo());
    return info;
}

void TStringList::check(int index, int limit) const {
    // The limit is inclusive: with 3 strings, Insert passes 3 and may append, while the others
    // pass 2. On an empty list they pass -1 and no index fits.
    if (index < 0 || index > limit) index_error(index);
}

std::u16string TStringList::Get(int index) const {
    check(index, Count() - 1);
    return strings_[size_t(index)];
}

void TStringList::Put(int index, const std::u16string& text) {
    check(index, Count() - 1);
    strings_[size_t(index)] = text;
}

void TStringList::Insert(int index, const std::u16string& text) {
    check(index, Count());
    strings_.insert(strings_.begin() + index, text);
    // An empty slot keeps both vectors the same length, so one index serves both.
    objects_.insert(objects_.begin() + index, nullptr);
}

void TStringList::Delete(int index) {
    check(index, Count() - 1);
    strings_.erase(strings_.begin() + index);
    objects_.erase(objects_.begin() + index);
}

TObject* TStringList::GetObject(int index) const {
    check(index, Count() - 1);
    return objects_[size_t(index)];
}

void TStringList::PutObject(int index, TObject* object) {
    check(index, Count() - 1);
    objects_[size_t(index)] = object;
}

int TStringList::CompareStrings(const std::u16string& a, const std::u16string& b) const {
    if (!CaseSensitive) return compare_ignoring_case(a, b);
    return a == b ? 0 : a < b ? -1 : 1;
}

// Binary search for the first entry not below the text; an equal one moves high down, so the
// search goes on to its left. For "b" in a, b, b, d, middle 1 is equal and high becomes 0, then
// middle 0 is lower and low becomes 1: the result is 1 and true. For "c" it is 3 and false. The
// entries must already be in CompareStrings order.
bool TStringList::Find(const std::u16string& text, int& index) const {
    int low = 0, high = Count() - 1;
    bool found = false;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int order = CompareStrings(strings_[size_t(middle)], text);
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
            if (order == 0) found = true;
        }
    }
    index = low;
    return found;
}

int TStringList::Add(const std::u16string& text) {
    return AddObject(text, nullptr);
}

int TStringList::AddObject(const std::u16string& text, TObject* object) {
    int index = Count();
    if (!sorted_) {
        Insert(index, text);
        if (object) PutObject(index, object);
        return index;
    }
    // Find sets index to the insertion position either way. With dupAccept the new entry goes in
    // front of its equals; with dupIgnore the object passed in is not stored.
    if (Find(text, index)) {
        if (Duplicates == dupIgnore) return index;
        if (Duplicates == dupError) throw EVclError("String list does not allow duplicates");
    }
    strings_.insert(strings_.begin() + index, text);
    objects_.insert(objects_.begin() + index, object);
    return index;
}

int TStringList::IndexOf(const std::u16string& text) const {
    if (!sorted_) return TStrings::IndexOf(text);
    int index;
    return Find(text, index) ? index : -1;
}

void TStringList::SetSorted(bool sorted) {
    if (sorted && !sorted_) {
        // Each object goes with its string.
        std::vector<size_t> order(strings_.size());
        // Positions are sorted instead of strings, so one order serves both vectors: b, a gives
        // the order 1, 0. Equal strings keep their sequence, and duplicates already present stay.
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
            return CompareStrings(strings_[a], strings_[b]) < 0;
        });
        std::vector<std::u16string> strings;
        std::vector<TObject*> objects;
        for (size_t i : order) {
            strings.push_back(std::move(strings_[i]));
            objects.push_back(objects_[i]);
        }
        strings_ = std::move(strings);
        objects_ = std::move(objects);
    }
    sorted_ = sorted;
}
