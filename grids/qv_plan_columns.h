#pragma once
// The columns of the planning control's grid area (QV::TColumn, QV::TColumns):
// widths, visibility, display order, the automatic width from the caption
// and mask texts, the column dialog entry and the column layout stored per
// plan.
//
// - A column's Index is its display position, its ID the creation number
//   (0, 1, ...); the collection keeps the columns in display order.
// - TotalWidth is the sum of the widths of the visible columns, the width of
//   the plan's grid area; Update gives every visible column its Left.
// - The stored layout is one 12-byte record per column, in the order of the
//   IDs: position, width and visibility (1 or 0), each a 32-bit
//   little-endian integer. It is kept under the layout's name in the
//   settings file of the user's configuration folder
//   (`$XDG_CONFIG_HOME/Kelmora/Common/plan_layouts.ini`, written through a
//   temporary file and a rename). A stored value of another size than
//   Count x 12 bytes is refused on loading; a layout that cannot be stored
//   is reported (Save's error text).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/graphics/canvas.h"

namespace QV {

class TPlan;
class TColumns;

// The in-place editor of a column's cells.
enum TEditorType : int { etNone, etText, etMultiLine, etNumber, etDateTime, etBool };

class TColumn {
public:
    explicit TColumn(TColumns* columns);
    virtual ~TColumn() = default;
    TColumn(const TColumn&) = delete;
    TColumn& operator=(const TColumn&) = delete;

    std::u16string GetDisplayName() const { return Caption; }
    // Takes the other column's settings (caption, mask, widths, tree,
    // visibility, editor, linked column); its place and ID stay.
    void Assign(const TColumn& source);
    // FixedWidth when it is not 0, else the wider of the mask and caption
    // texts (on the plan's canvas) plus 4, set as by setWidth.
    virtual void UpdateWidth();

    void setWidth(int w);
    void setVisible(bool v);
    void setDrawTree(bool v);
    void setCaption(const std::u16string& caption);
    void setMask(const std::u16string& mask);

    // The next visible column after this one, else null.
    TColumn* Next() const;
    // The nearest visible column before this one whose index is not below
    // 0 (all) or the fixed count, else null.
    TColumn* Prev(bool all) const;
    TColumns* getColumns() const { return columns_; }

    // The display position; setting it moves the column (the ones between
    // shift), then Update.
    int Index() const;
    void SetIndex(int index);
    int ID() const { return id_; }

    std::u16string Caption;
    std::u16string Mask;
    int Left = 0;
    int Width = 0;
    int FixedWidth = 0;
    bool DrawTree = false;
    bool Visible = true;
    bool DefaultVisible = true;
    TEditorType Editor = etNone;
    int LinkedColumn = -1;

private:
    friend class TColumns;
    void Changed();
    TColumns* columns_;
    int id_ = 0;
};

class TColumns {
public:
    explicit TColumns(TPlan* plan);
    TColumns(const TColumns&) = delete;
    TColumns& operator=(const TColumns&) = delete;

    TColumn* Add();
    TColumn* Add(const std::u16string& caption, const std::u16string& mask, bool visible);
    TColumn* Add(const std::u16string& caption, int fixedWidth, bool visible);
    TColumn* Add(const std::u16string& caption, bool visible);
    int Count() const { return int(items_.size()); }
    TColumn* getItem(int index) const;
    // The column at the index takes the settings of the given one (nothing
    // for an index out of range or no column).
    void setItem(int index, TColumn* value);
    // The same columns as the source's, in its order, each with its
    // settings (new IDs from 0); then Update.
    void Assign(const TColumns& source);
    // The column with that ID, or null.
    TColumn* getId(int id) const;
    // The first or last visible column among the indexes from 0 (all) or
    // FixedCount (not all); null when none.
    TColumn* First(bool all) const;
    TColumn* Last(bool all) const;
    // Lefts and TotalWidth from the visible columns in display order.
    void Update();
    // Creation order again (widths and visibility stay), then Update.
    void Default();
    // The order of creation: the first column's ID less the second's.
    static int compareId(const TColumn* a, const TColumn* b);
    void Sort(int (*compare)(const TColumn*, const TColumn*));
    void Clear();

    TPlan* getPlan() const { return plan_; }
    void setHeight(int h);
    // Opens the column dialog; on OK the changes are written back and the
    // plan repaints.
    void ShowDialog();

    // The layout under a name: false when it could not be stored, with the
    // reason in error (when given).
    bool Save(const std::u16string& name, std::u16string* error = nullptr) const;
    // False, and nothing changed, when there is no stored layout of the
    // name or its size is not Count x 12 bytes.
    bool Load(const std::u16string& name);
    // The layout's bytes as stored; and applied from bytes (false for a
    // wrong size).
    std::vector<uint8_t> LayoutBytes() const;
    bool ApplyLayout(const std::vector<uint8_t>& bytes);
    // The settings file of the stored layouts.
    static std::u16string LayoutFile();

    int TotalWidth = 0;
    int Height = 50;
    int MinWidth = 15;
    int FixedCount = 1;

private:
    friend class TColumn;
    void changed();
    TPlan* plan_;
    std::vector<std::unique_ptr<TColumn>> items_; // display order
    int nextId_ = 0;
    int updating_ = 0;
};

} // namespace QV
