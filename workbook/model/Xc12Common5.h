#pragma once
// Style objects: reference-counted, lockable records that know their position
// in an owning style list. The position is the id written in the styles part
// (the font at position 3 is font id 3); cells store cell-format positions.
// Nothing is ever freed by a count reaching zero: compaction decides.
#include <cstdint>

#include "base/wide_string.h"
#include "workbook/api/XLSUtils5.h"

class TXLSStyleObjectList;

class TXLSStyleObject : public TIndexObject {
public:
    TXLSStyleObject() = default;
    explicit TXLSStyleObject(TXLSStyleObjectList* owner) : FOwner(owner) {}

    // Computes FHash from the value.
    virtual void CalcHash() = 0;
    // Value equality with another item of the same class.
    virtual bool Equal(const TXLSStyleObject& other) const = 0;
    // Multi-line diagnostic text at the given indent.
    virtual UnicodeString AsString(int32_t /*indent*/) const { return {}; }

    void IncRef() { ++FRefCount; }
    void DecRef() { --FRefCount; }
    int32_t GetRefCount() const { return FRefCount; }
    bool GetLocked() const { return FLocked; }
    void SetLocked(bool value) { FLocked = value; }
    TXLSStyleObjectList* GetOwner() const { return FOwner; }
    // The hash, computed first when it is not valid.
    uint32_t GetHash();

    int32_t FRefCount = 0;
    bool FHashvalid = false;
    uint32_t FHash = 0;
    bool FLocked = false;
    TXLSStyleObjectList* FOwner = nullptr;
};

// An owning list of index objects that keeps every item's position.
class TXLSIndexObjectList : public TIndexObjectList {};

// A list of style objects; every concrete list appends its built-in default
// items in SetIsDefault.
class TXLSStyleObjectList : public TXLSIndexObjectList {
public:
    // Number of leading locked items (the defaults after Clear).
    int32_t DefaultCount() const;
    TXLSStyleObject* GetItems(int32_t index) const {
        return static_cast<TXLSStyleObject*>(Get(index));
    }
    // The first item equal by value, or nullptr (linear, list order).
    TXLSStyleObject* FindEqual(const TXLSStyleObject& item) const;

protected:
    virtual void SetIsDefault() = 0;
};
