#pragma once
// The option sets of the worksheet's structure edits: what a copy or move of
// cells carries with it, and what a delete of cells removes.
#include <cstdint>
#include <vector>

class TXLSCellMMU;

enum TCopyCellsOption : int32_t {
    ccoAdjustCells,
    ccoLockStartRow,
    ccoForceAdjust,
    ccoCopyValues,
    ccoCopyClearFormulas,
    ccoCopyShapes,
    ccoCopyNotes,
    ccoCopyCondFmt,
    ccoCopyValidations,
    ccoCopyMerged
};
using TCopyCellsOptions = uint16_t; // bit n = TCopyCellsOption n

constexpr TCopyCellsOptions CopyCellsBit(TCopyCellsOption option) {
    return TCopyCellsOptions(1u << option);
}
constexpr bool HasCopyOption(TCopyCellsOptions options, TCopyCellsOption option) {
    return (options & CopyCellsBit(option)) != 0;
}
// Values, shapes, notes, conditional formats, validations and merged cells:
// what row and column copies and moves carry.
constexpr TCopyCellsOptions XLS_COPY_ROWS_COLUMNS = 1000;
// The same with formulas adjusted: copies between sheets.
constexpr TCopyCellsOptions XLS_COPY_ALL = 1001;

enum TXLSDeleteOption : int32_t {
    xdoCellValues,
    xdoFormats,
    xdoComments,
    xdoDataValidations,
    xdoConditionalFormats,
    xdoAutofilters,
    xdoDrawing
};
using TXLSDeleteOptions = uint8_t; // bit n = TXLSDeleteOption n

constexpr TXLSDeleteOptions DeleteBit(TXLSDeleteOption option) {
    return TXLSDeleteOptions(1u << option);
}
constexpr bool HasDeleteOption(TXLSDeleteOptions options, TXLSDeleteOption option) {
    return (options & DeleteBit(option)) != 0;
}
constexpr TXLSDeleteOptions XLS_DELETE_ALL = 127;

struct TXLSCellPos {
    int32_t Col, Row;
};
// The positions of the cells stored within the block, rows ascending and the
// columns of a row ascending: walks the stored cells, never the empty
// positions of a block that may span the whole sheet.
std::vector<TXLSCellPos> XLSStoredCells(TXLSCellMMU& cells, int32_t col1, int32_t row1,
                                        int32_t col2, int32_t row2);
