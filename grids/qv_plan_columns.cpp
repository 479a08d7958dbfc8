// The planning control's columns and the column layout kept in the user's
// settings file.
#include "grids/qv_plan_columns.h"

#include <QString>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "base/file_replace.h"
#include "grids/qv_column_dialog.h"
#include "grids/qv_plan.h"
#include "platform/win/known_folders.h"

namespace QV {

// --- TColumn --------------------------------------------------------------------

TColumn::TColumn(TColumns* columns) : columns_(columns) {}

// A linear search for this object's own address: no position is stored that could go stale after a
// move. The result is -1 while the column is not in the list, as during TColumns::Assign.
int TColumn::Index() const {
    const auto& items = columns_->items_;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == this) return int(i);
    return -1;
}

void TColumn::SetIndex(int index) {
    auto& items = columns_->items_;
    const int from = Index();
    index = std::clamp(index, 0, int(items.size()) - 1);
    if (from < 0 || from == index) return;
    std::unique_ptr<TColumn> self = std::move(items[size_t(from)]);
    // Taken out first, so index means the place in the finished order: with A B C D, moving A to 2
    // leaves B C D, and the insertion gives B C A D.
    items.erase(items.begin() + from);
    items.insert(items.begin() + index, std::move(self));
    Changed();
}

void TColumn::Assign(const TColumn& source) {
    if (&source == this) return;
    Caption = source.Caption;
    Mask = source.Mask;
    Width = source.Width;
    FixedWidth = source.FixedWidth;
    DrawTree = source.DrawTree;
    Visible = source.Visible;
    DefaultVisible = source.DefaultVisible;
    Editor = source.Editor;
    LinkedColumn = source.LinkedColumn;
    // The fields above bypass the setters, so TotalWidth and the Lefts match them again once
    // Update has run.
    Changed();
}

void TColumn::Changed() {
    columns_->changed();
}

void TColumn::UpdateWidth() {
    int w = FixedWidth;
    // The plan is asked to measure non-empty texts only. A mask 60 wide with a caption 42 wide
    // gives 64; two empty texts give 4.
    if (w == 0) {
        TPlan* plan = columns_->getPlan();
        const int mask = Mask.empty() ? 0 : plan->TextWidth(Mask);
        const int caption = Caption.empty() ? 0 : plan->TextWidth(Caption);
        w = std::max(mask, caption) + 4;
    }
    setWidth(w);
}

void TColumn::setWidth(int w) {
    if (w == Width) return;
    // Keeps the sum right even while updating_ holds back Update; a hidden column has no share in
    // it.
    if (Visible) columns_->TotalWidth += w - Width;
    Width = w;
    Changed();
}

void TColumn::setVisible(bool v) {
    if (v == Visible) return;
    // The width itself stays while the column is hidden, so showing it again adds the same amount
    // back.
    columns_->TotalWidth += v ? Width : -Width;
    Visible = v;
    Changed();
}

void TColumn::setDrawTree(bool v) {
    if (v == DrawTree) return;
    DrawTree = v;
    Changed();
}

void TColumn::setCaption(const std::u16string& caption) {
    if (caption == Caption) return;
    Caption = caption;
    UpdateWidth();
}

void TColumn::setMask(const std::u16string& mask) {
    if (mask == Mask) return;
    Mask = mask;
    UpdateWidth();
}

TColumn* TColumn::Next() const {
    for (int i = Index() + 1; i < columns_->Count(); ++i)
        if (columns_->getItem(i)->Visible) return columns_->getItem(i);
    return nullptr;
}

TColumn* TColumn::Prev(bool all) const {
    // With FixedCount 1, the column at index 1 has no predecessor unless all is set; then column 0
    // counts if visible.
    const int low = all ? 0 : columns_->FixedCount;
    for (int i = Index() - 1; i >= low; --i)
        if (columns_->getItem(i)->Visible) return columns_->getItem(i);
    return nullptr;
}

// --- TColumns -------------------------------------------------------------------

TColumns::TColumns(TPlan* plan) : plan_(plan) {}

TColumn* TColumns::Add() {
    auto c = std::make_unique<TColumn>(this);
    // IDs run from 0 without gaps, which LayoutBytes and ApplyLayout rely on when they walk the
    // IDs from 0 to Count - 1.
    c->id_ = nextId_++;
    items_.push_back(std::move(c));
    changed();
    return items_.back().get();
}

TColumn* TColumns::Add(const std::u16string& caption, const std::u16string& mask, bool visible) {
    TColumn* c = Add();
    c->Caption = caption;
    c->Mask = mask;
    // Set before the width is: the new column is still 0 wide, so TotalWidth needs no correction
    // here, and setWidth then sees the final visibility.
    c->Visible = c->DefaultVisible = visible;
    c->UpdateWidth();
    return c;
}

TColumn* TColumns::Add(const std::u16string& caption, int fixedWidth, bool visible) {
    TColumn* c = Add();
    c->Caption = caption;
    c->FixedWidth = fixedWidth;
    c->Visible = c->DefaultVisible = visible;
    c->UpdateWidth();
    return c;
}

TColumn* TColumns::Add(const std::u16string& caption, bool visible) {
    return Add(caption, std::u16string(), visible);
}

TColumn* TColumns::getItem(int index) const {
    return index >= 0 && index < Count() ? items_[size_t(index)].get() : nullptr;
}

void TColumns::setItem(int index, TColumn* value) {
    if (TColumn* c = getItem(index); c && value) c->Assign(*value);
}

void TColumns::Assign(const TColumns& source) {
    if (&source == this) return;
    // Copied first: the source may hold columns that Clear would free.
    std::vector<const TColumn*> from;
    for (const auto& c : source.items_)
        from.push_back(c.get());
    std::vector<std::unique_ptr<TColumn>> made;
    int id = 0;
    for (const TColumn* c : from) {
        auto column = std::make_unique<TColumn>(this);
        // Numbered in the source's display order, so Default on the copy returns to that order,
        // not to the source's order of creation.
        column->id_ = id++;
        column->Assign(*c);
        made.push_back(std::move(column));
    }
    // Frees the former columns; pointers to them obtained earlier from Add or getItem end here.
    items_ = std::move(made);
    nextId_ = id;
    Update();
}

TColumn* TColumns::getId(int id) const {
    for (const auto& c : items_)
        if (c->id_ == id) return c.get();
    return nullptr;
}

TColumn* TColumns::First(bool all) const {
    for (int i = all ? 0 : FixedCount; i < Count(); ++i)
        if (items_[size_t(i)]->Visible) return items_[size_t(i)].get();
    return nullptr;
}

TColumn* TColumns::Last(bool all) const {
    for (int i = Count() - 1; i >= (all ? 0 : FixedCount); --i)
        if (items_[size_t(i)]->Visible) return items_[size_t(i)].get();
    return nullptr;
}

void TColumns::changed() {
    // ApplyLayout raises updating_ around its many moves and runs Update once itself.
    if (updating_ == 0) Update();
}

void TColumns::Update() {
    int total = 0;
    for (const auto& c : items_) {
        // A hidden column keeps its old Left and takes no room: widths 30, 50 (hidden) and 40 give
        // Lefts 0 and 30 and a total of 70.
        if (!c->Visible) continue;
        c->Left = total;
        total += c->Width;
    }
    TotalWidth = total;
    if (plan_) {
        plan_->markDirty();
        plan_->Invalidate();
    }
}

void TColumns::Sort(int (*compare)(const TColumn*, const TColumn*)) {
    // Columns that compare equal keep their present order. The callback returns a negative number
    // when its first column belongs earlier, and has to be a consistent ordering, as
    // std::stable_sort requires.
    std::stable_sort(items_.begin(), items_.end(), [compare](const auto& a, const auto& b) {
        return compare(a.get(), b.get()) < 0;
    });
    Update();
}

int TColumns::compareId(const TColumn* a, const TColumn* b) {
    return a->ID() - b->ID();
}

void TColumns::Default() {
    Sort(compareId);
}

void TColumns::Clear() {
    items_.clear();
    // Numbering starts over with the list; going on from the old count would leave ID 0 missing
    // and make LayoutBytes return nothing.
    nextId_ = 0;
    Update();
}

void TColumns::setHeight(int h) {
    if (h == Height) return;
    // Neither Left nor TotalWidth depends on the height, so the plan is told directly, without
    // Update.
    Height = h;
    if (plan_) {
        plan_->markDirty();
        plan_->Invalidate();
    }
}

void TColumns::ShowDialog() {
    TColumnDialog dialog;
    // The plan is used here without a null test, so the collection must have been created with
    // one.
    dialog.setImages(plan_->Images());
    dialog.setCheckImages(plan_->CheckImages());
    dialog.LoadColumns(this);
    if (dialog.Execute()) {
        dialog.SaveColumns();
        plan_->markDirty();
        plan_->Invalidate();
    }
}

// --- The stored layout --------------------------------------------------------------

namespace {

void plan_put32(std::vector<uint8_t>& out, int32_t v) {
    // Split by shifts on the unsigned value, so the bytes come out the same on any host: 300
    // becomes 2C 01 00 00.
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(u >> (8 * i)));
}

int32_t plan_get32(const uint8_t* p) {
    // Each byte is widened to unsigned before its shift, as a high byte shifted by 24 would not
    // fit a signed int. The caller guarantees four readable bytes.
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                   uint32_t(p[3]) << 24);
}

// The settings file: one line per layout, "<name>=<hex bytes>"; in the
// name a backslash, '=', CR and LF are escaped as \\, \e, \r and \n.
// Lines of more than a megabyte and files of more than 16 MB are not read.
constexpr size_t plan_layout_max_file = 16u << 20;
constexpr size_t plan_layout_max_line = 1u << 20;

std::string plan_escape(const std::u16string& name) {
    const std::string utf8 = QString::fromStdU16String(name).toStdString();
    std::string out;
    for (char c : utf8) {
        // Escaping '=' makes the first one in a line the separator, and escaping the backslash
        // keeps names distinct: a=b becomes a\eb, while a name spelled a\eb becomes a\\eb. Names
        // are compared in this form, so nothing has to be unescaped.
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '=':
            out += "\\e";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool plan_hex(const std::string& text, std::vector<uint8_t>& out) {
    // Empty text is valid and gives no bytes, the layout of a plan without columns. After a
    // failure out may hold the bytes decoded so far.
    if (text.size() % 2) return false;
    out.clear();
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = digit(text[i]), lo = digit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(uint8_t(hi << 4 | lo));
    }
    return true;
}

// The lines of the file as (escaped name, hex) pairs; false when the file
// exists but cannot be read whole.
bool plan_read_layouts(const std::filesystem::path& path,
                       std::vector<std::pair<std::string, std::string>>& lines,
                       std::string* error) {
    lines.clear();
    std::error_code ec;
    // No file yet means no layouts, which lets the first Save create it.
    if (!std::filesystem::exists(path, ec)) return true;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > plan_layout_max_file) {
        if (error) *error = "the file is too large or cannot be read";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        // The file is opened in binary mode, so a CR before the line feed is still there; left in
        // place it would spoil the hex digits.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > plan_layout_max_line) continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        lines.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
    return true;
}

} // namespace

std::u16string TColumns::LayoutFile() {
    const std::u16string folder = win::SHGetFolderPathW(win::CSIDL_APPDATA);
    if (folder.empty()) return {};
    return folder + u"/Kelmora/Common/plan_layouts.ini";
}

std::vector<uint8_t> TColumns::LayoutBytes() const {
    std::vector<uint8_t> out;
    for (int id = 0; id < Count(); ++id) {
        const TColumn* c = getId(id);
        // A gap in the IDs gives an empty result. Save tells this from a plan without columns by
        // the size: 0 bytes fit 0 columns, but not 3, which need 36.
        if (!c) return {};
        plan_put32(out, c->Index());
        plan_put32(out, c->Width);
        plan_put32(out, c->Visible ? 1 : 0);
    }
    return out;
}

bool TColumns::ApplyLayout(const std::vector<uint8_t>& bytes) {
    // The size rule alone decides: a layout of no columns (no bytes) loads
    // into a plan without columns.
    if (bytes.size() != size_t(Count()) * 12) return false;
    // Checked before anything is changed, so a refusal leaves the columns as they were and the
    // getId calls below cannot return null.
    for (int id = 0; id < Count(); ++id)
        if (!getId(id)) return false;
    // The columns by their stored positions (kept in range; equal ones by
    // ID), each put in place from the first position on: a column moved
    // later then only shifts columns not yet placed.
    std::vector<std::pair<int, int>> order; // position, ID
    // Stored positions 1, 1, 0 for the IDs 0, 1, 2 sort to the IDs 2, 0, 1. With no columns the
    // loop does not run, so clamp never sees an upper bound of -1.
    for (int id = 0; id < Count(); ++id)
        order.emplace_back(std::clamp(plan_get32(bytes.data() + size_t(id) * 12), 0, Count() - 1),
                           id);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Each SetIndex would otherwise recalculate and repaint the plan.
    ++updating_;
    for (int position = 0; position < Count(); ++position)
        getId(order[size_t(position)].second)->SetIndex(position);
    for (int id = 0; id < Count(); ++id) {
        TColumn* c = getId(id);
        const uint8_t* p = bytes.data() + size_t(id) * 12;
        // Written directly, leaving TotalWidth to the Update below. A stored -5 becomes 0 and
        // 40000 becomes 32767. FixedWidth is not part of the layout, so a later UpdateWidth
        // replaces the loaded width.
        c->Width = std::clamp(plan_get32(p + 4), 0, 32767);
        c->Visible = plan_get32(p + 8) != 0;
    }
    --updating_;
    Update();
    return true;
}

bool TColumns::Save(const std::u16string& name, std::u16string* error) const {
    auto fail = [&](const std::string& why) {
        if (error)
            *error = u"The column layout \"" + name + u"\" could not be stored: " +
                     QString::fromStdString(why).toStdU16String();
        return false;
    };
    const std::vector<uint8_t> bytes = LayoutBytes();
    if (bytes.size() != size_t(Count()) * 12) return fail("a column is missing");
    const std::u16string file = LayoutFile();
    if (file.empty()) return fail("there is no configuration folder");
    const std::filesystem::path path(QString::fromStdU16String(file).toStdString());
    std::error_code ec;
    // The error code is tested, not the return value, which is also false when the folder already
    // exists.
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return fail(path.parent_path().string() + ": " + ec.message());
    std::vector<std::pair<std::string, std::string>> lines;
    std::string why;
    // The whole file is rewritten below, so the other layouts must be read first; if that fails,
    // Save stops rather than replace them with this one alone.
    if (!plan_read_layouts(path, lines, &why)) return fail(path.string() + ": " + why);
    static const char hexDigits[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t b : bytes) {
        hex += hexDigits[b >> 4];
        hex += hexDigits[b & 15];
    }
    const std::string key = plan_escape(name);
    bool found = false;
    // Goes on after a match, so repeated lines of one name all get the new bytes; Load takes the
    // first.
    for (auto& l : lines)
        if (l.first == key) {
            l.second = hex;
            found = true;
        }
    if (!found) lines.emplace_back(key, hex);
    std::string text;
    for (const auto& l : lines)
        text += l.first + "=" + l.second + "\n";
    // EIO stands in when errno is 0, so that the message does not report success as the reason.
    if (!replace_file(file.c_str(), text.data(), text.size()))
        return fail(path.string() + ": " + std::strerror(errno ? errno : EIO));
    return true;
}

bool TColumns::Load(const std::u16string& name) {
    const std::u16string file = LayoutFile();
    if (file.empty()) return false;
    const std::filesystem::path path(QString::fromStdU16String(file).toStdString());
    std::vector<std::pair<std::string, std::string>> lines;
    if (!plan_read_layouts(path, lines, nullptr)) return false;
    const std::string key = plan_escape(name);
    for (const auto& l : lines) {
        // The first line with the name decides: if its hex is malformed or its size does not fit,
        // Load returns false without trying later ones.
        if (l.first != key) continue;
        std::vector<uint8_t> bytes;
        if (!plan_hex(l.second, bytes)) return false;
        return ApplyLayout(bytes);
    }
    return false;
}

} // namespace QV
