#pragma once
// The VCL's class model without a toolkit: objects with a two-step life cycle,
// persistent objects with published properties, components with owner, name
// and tag, collections of items and string lists. The GUI layer builds its
// controls on these classes; the base library's settings objects are
// components.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/vcl/core/stream_values.h"
#include "platform/vcl/core/typinfo.h"

// The class library's error for an operation an object doesn't support (an
// assignment between unrelated classes, an index out of range).
class EVclError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    // Runs once the most derived constructor has finished (vcl_create).
    virtual void AfterConstruction() {}
    // Runs before any destructor (Free).
    virtual void BeforeDestruction() {}
    // BeforeDestruction, then delete.
    void Free();
};

// Creates an object and runs its AfterConstruction: the way to create every
// object whose class relies on it (settings objects load their file there).
template <class T, class... Args> T* vcl_create(Args&&... args) {
    std::unique_ptr<T> object(new T(std::forward<Args>(args)...));
    object->AfterConstruction();
    return object.release();
}
// Owns an object and ends it with Free (settings objects save their file in
// BeforeDestruction).
struct TObjectFree {
    void operator()(TObject* object) const {
        if (object) object->Free();
    }
};
template <class T> using vcl_ptr = std::unique_ptr<T, TObjectFree>;
template <class T, class... Args> vcl_ptr<T> vcl_make(Args&&... args) {
    return vcl_ptr<T>(vcl_create<T>(std::forward<Args>(args)...));
}

class TPersistent : public TObject {
public:
    // The class's published properties. Every class with published
    // properties overrides both.
    static const TClassInfo& StaticClassInfo();
    virtual const TClassInfo& ClassInfo() const { return StaticClassInfo(); }
    std::string ClassName() const { return ClassInfo().name; }

    // Copies another object's state: here the source's AssignTo; a class that
    // can take the source's state overrides it. Throws EVclError when neither
    // side knows the other.
    virtual void Assign(const TPersistent& source);
    // Streams values that are not published properties (TFiler).
    virtual void DefineProperties(TFiler& filer) { (void)filer; }

protected:
    virtual void AssignTo(TPersistent& destination) const;
};

// A component's state while the streaming reads it: csLoading until its
// Loaded runs, csReading while its properties are read. csDesigning is never
// set here (there is no form designer); windows built in code may set
// csLoading themselves while they build.
using TComponentState = uint32_t;
constexpr TComponentState csLoading = 0x1;
constexpr TComponentState csReading = 0x2;
constexpr TComponentState csDesigning = 0x10;

// What a component is told of another (Notification).
enum TOperation { opInsert, opRemove };

class TComponent : public TPersistent {
public:
    // Joins the owner's components; the owner ends it (Free).
    explicit TComponent(TComponent* owner = nullptr);
    // Ends the owned components (Free) and leaves the owner.
    ~TComponent() override;

    static const TClassInfo& StaticClassInfo();
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return int(components_.size()); }
    TComponent* Components(int index) const;
    // An owned component by name (ignoring ASCII case), or null.
    TComponent* FindComponent(const std::u16string& name) const;
    // The components the streaming writes with this one: none here.
    virtual void GetChildren(std::vector<TComponent*>& children) { (void)children; }
    // Runs after the streaming has read the component.
    virtual void Loaded() {}

    // Free notifications: a component that points at another it does not
    // own (a control at its popup menu, a menu at its image list) asks to
    // hear when the other ends, and forgets it then. The link goes both
    // ways and goes away when either ends.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

    std::u16string Name;
    int64_t Tag = 0;
    TComponentState ComponentState = 0;

protected:
    // Tells the component of another: opRemove when the other is ending
    // (a component it asked to hear of, or one of its owner's); here it
    // drops the link and tells the components it owns in turn. A class that
    // keeps pointers to other components overrides it and forgets them.
    virtual void Notification(TComponent* component, TOperation operation);

private:
    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> freeNotifies_; // both ways
};

class TCollection;

class TCollectionItem : public TPersistent {
public:
    // Joins the collection (at its end) when one is given.
    explicit TCollectionItem(TCollection* collection);
    // Leaves its collection.
    ~TCollectionItem() override;

    TCollection* Collection() const { return collection_; }
    // The position in the collection (-1 outside one); setting it moves the
    // item.
    int Index() const;
    void SetIndex(int index);

private:
    friend class TCollection;
    TCollection* collection_ = nullptr;
};

enum TCollectionNotification { cnAdded, cnDeleting };

class TCollection : public TPersistent {
public:
    using ItemFactory = std::function<TCollectionItem*(TCollection*)>;
    // The factory makes one item of the collection's item class (the item's
    // constructor adds it).
    explicit TCollection(ItemFactory factory);
    ~TCollection() override;

    static const TClassInfo& StaticClassInfo();
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    TCollectionItem* Add();
    TCollectionItem* Insert(int index);
    void Delete(int index);
    void Clear();
    int Count() const { return int(items_.size()); }
    TCollectionItem* Items(int index) const;
    // Clear, then a new item assigned from each item of another collection.
    void Assign(const TPersistent& source) override;

protected:
    // Told when an item joins the collection and when it is about to leave.
    virtual void Notify(TCollectionItem* item, TCollectionNotification action) {
        (void)item, (void)action;
    }

private:
    friend class TCollectionItem;
    ItemFactory factory_;
    std::vector<TCollectionItem*> items_;
};

class TStrings : public TPersistent {
public:
    static const TClassInfo& StaticClassInfo();
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    virtual int Count() const = 0;
    virtual std::u16string Get(int index) const = 0;
    virtual void Put(int index, const std::u16string& text) = 0;
    virtual void Insert(int index, const std::u16string& text) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    // Appends (a sorted list inserts in order); the new index.
    virtual int Add(const std::u16string& text);
    // The first index of an equal string (CompareStrings), or -1.
    virtual int IndexOf(const std::u16string& text) const;
    // Compares without regard to case here; a list may care for case.
    virtual int CompareStrings(const std::u16string& a, const std::u16string& b) const;

    std::u16string operator[](int index) const { return Get(index); }
    // Appends the text with an object of the caller's kept beside it (a
    // sorted list that ignores a duplicate keeps the entry it has): the
    // index.
    virtual int AddObject(const std::u16string& text, TObject* object);
    // The object beside a string; null where none was given, and in lists
    // that keep no objects.
    virtual TObject* GetObject(int index) const;
    virtual void PutObject(int index, TObject* object);
    TObject* Objects(int index) const { return GetObject(index); }
    // A batch of changes: SetUpdateState(true) at the outermost BeginUpdate,
    // SetUpdateState(false) at its EndUpdate; a list shown on screen is
    // redrawn once, after the batch.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }
    // The strings of another list, with their objects.
    void Assign(const TPersistent& source) override;
    // Streams the strings as the list "Strings" when there are any.
    void DefineProperties(TFiler& filer) override;

protected:
    virtual void SetUpdateState(bool updating) { (void)updating; }

private:
    int updateCount_ = 0;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
public:
    static const TClassInfo& StaticClassInfo();
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    int Count() const override { return int(strings_.size()); }
    std::u16string Get(int index) const override;
    void Put(int index, const std::u16string& text) override;
    void Insert(int index, const std::u16string& text) override;
    void Delete(int index) override;
    void Clear() override {
        strings_.clear();
        objects_.clear();
    }
    // Unsorted lists append; sorted ones insert in order and handle an equal
    // string by Duplicates (ignored: its index is returned).
    int Add(const std::u16string& text) override;
    int AddObject(const std::u16string& text, TObject* object) override;
    TObject* GetObject(int index) const override;
    void PutObject(int index, TObject* object) override;
    int IndexOf(const std::u16string& text) const override;
    int CompareStrings(const std::u16string& a, const std::u16string& b) const override;
    // Sorted lists: where the string is or belongs; true when it is there.
    bool Find(const std::u16string& text, int& index) const;

    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    bool CaseSensitive = false;
    TDuplicates Duplicates = dupIgnore;

private:
    void check(int index, int limit) const;
    std::vector<std::u16string> strings_;
    std::vector<TObject*> objects_; // beside strings_, one each
    bool sorted_ = false;
};
