#pragma once
// Debug data of a formula compilation: for every token the encoder made,
// where in the formula text it came from and where it landed in the token
// string; and, for a step-by-step evaluator, the intermediate results.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/wide_string.h"
#include "workbook/api/XLSUtils5.h"

// A made token is named by its handle: its number in the order the encoder
// made the tokens of one formula.
struct TFmlaDebugItem {
    uint32_t P1 = 0; // 1-based text positions
    uint32_t P2 = 0;
    int32_t Ptgs = -1;     // token handle
    int32_t PtgsOffs = -1; // offset in the token string, -1 until copied
    int32_t Index = -1;    // place in the postfix order
};

// An evaluator's result of one step; its value is the evaluator's own.
struct TFmlaDebugFmlaItem {
    int32_t Steps = 0;
    int32_t PtgsOffset = 0;
    int32_t Ptgs = -1;
    UnicodeString Result;
};

class TFmlaDebugFmlaItems {
public:
    void Add(int32_t steps, int32_t offset, int32_t ptgs, UnicodeString result);
    int32_t Count() const { return int32_t(FItems.size()); }
    const TFmlaDebugFmlaItem& GetItems(int32_t i) const { return FItems.at(size_t(i)); }
    void Clear() { FItems.clear(); }

private:
    std::vector<TFmlaDebugFmlaItem> FItems;
};

class TFmlaDebugItems {
public:
    TFmlaDebugItem& Add(int32_t ptgs, uint32_t p1, uint32_t p2);
    // The first item with that token handle or offset; nullptr when none.
    TFmlaDebugItem* Find(int32_t ptgs);
    TFmlaDebugItem* FindOffs(int32_t offset);
    void UpdatePos(int32_t ptgs, uint32_t p2);
    void UpdateOffs(int32_t ptgs, int32_t offset, int32_t index);
    int32_t Count() const { return int32_t(FItems.size()); }
    const TFmlaDebugItem& GetItems(int32_t i) const { return FItems.at(size_t(i)); }
    void Clear();

    int32_t Steps = 0;
    TFmlaDebugFmlaItems FmlaItems;
    int32_t CurrPtgs = -1;
    int32_t CurrPtgsOffs = -1;
    bool CollectFormulas = false;
    TIntegerStack TempPosStack;

private:
    std::vector<TFmlaDebugItem> FItems;
};
