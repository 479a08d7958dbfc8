// Pseudo-random steps on the shared-string table and its text hash, checked
// against a plain model: a list of slots and a list of {text, value} entries,
// newest first.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <vector>

#include "workbook/model/Xc12DataSST5.h"
#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook/model/Xc12XFEditor5.h"

namespace {

// Texts that differ in one code unit at any position, in length only, in a
// high byte only, or not at all, for lengths around the hash's and the
// comparison's 2-, 4- and 8-byte steps.
std::vector<UnicodeString> Texts() {
    // The empty text and the two made of null characters differ in length alone. U+0161 has the
    // low byte of "a" (0x61) and U+0100 that of a null character, so a comparison of low bytes
    // would mix them up.
    std::vector<UnicodeString> texts = {
        u"", UnicodeString(1, u'\0'), UnicodeString(2, u'\0'), u"a", u"\u0161", u"\u0100"};
    for (size_t n : {1, 2, 3, 4, 5, 7, 8, 9, 12, 13, 16, 17, 33}) {
        UnicodeString base;
        for (size_t i = 0; i < n; ++i)
            base += char16_t(u'a' + i % 26);
        texts.push_back(base);
        // For short lengths these positions coincide: with n = 1 all three are 0, and with n = 2
        // they are 0, 1, 1. The repeated texts this makes are dropped at the end.
        for (size_t at : {size_t(0), n / 2, n - 1}) {
            UnicodeString t = base;
            t[at] = u'Z';
            texts.push_back(t);
            // For example, "a" is 0x61 and becomes 0x161. This starts from base again, so the Z
            // set above is overwritten.
            t[at] = char16_t(base[at] | 0x100); // the same low byte
            texts.push_back(t);
        }
        texts.push_back(base + u'\u0000');
    }
    for (int i = 0; i < 40; ++i)
        texts.push_back(u"Wall type " + XLSIntToStr(i));
    // std::unique drops neighbouring equals only, so the texts must be sorted first.
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    return texts;
}

// A hash that puts every text into one chain: look-ups rest on comparing
// the texts alone.
class OneChainHash : public TStringHash {
public:
    using TStringHash::TStringHash;
    uint32_t HashOf(UnicodeStringView) const override { return 5; }
};

struct EntryModel {
    UnicodeString Text;
    int32_t Value;
};

// The first match from the front is the newest entry, which is the one the hash must answer with.
// The -1 for a missing text is the hash's own answer too, so stored values have to stay at 0 or
// above.
int32_t ModelValueOf(const std::vector<EntryModel>& entries, const UnicodeString& text) {
    for (const EntryModel& e : entries)
        if (e.Text == text) return e.Value;
    return -1;
}

// Applies one random operation at a time to the hash and to the model, then compares them. The
// fixed seed makes a failing step number repeatable, as long as the number and order of the rng
// calls stay the same.
void RandomHashSteps(TStringHash& hash, uint32_t seed) {
    const std::vector<UnicodeString> texts = Texts();
    std::mt19937 rng(seed);
    std::vector<EntryModel> model; // newest first
    auto pick = [&] { return texts[rng() % texts.size()]; };
    for (int step = 0; step < 6000; ++step) {
        const UnicodeString text = pick();
        switch (rng() % 8) {
        case 0:
        case 1:
        case 2: {
            // With just 50 values the same text and value pair can be stored more than once, so
            // removing a pair must take one entry and leave its twins.
            int32_t value = int32_t(rng() % 50);
            hash.Add(text, value);
            model.insert(model.begin(), {text, value});
            break;
        }
        case 3: {
            // Remove an exact entry (mostly one that exists).
            int32_t value = int32_t(rng() % 50);
            // Three times in four the pair comes from the model and surely exists. Otherwise it is
            // a random pair that is often missing, and removing it must then change nothing.
            if (!model.empty() && rng() % 4 != 0) {
                const EntryModel& e = model[rng() % model.size()];
                value = e.Value;
                // A copy, like value: the erase below invalidates e.
                const UnicodeString t = e.Text;
                hash.Remove(t, value);
                for (auto it = model.begin(); it != model.end(); ++it)
                    if (it->Text == t && it->Value == value) {
                        model.erase(it);
                        break;
                    }
            } else {
                hash.Remove(text, value);
                for (auto it = model.begin(); it != model.end(); ++it)
                    if (it->Text == text && it->Value == value) {
                        model.erase(it);
                        break;
                    }
            }
            break;
        }
        case 4: {
            // Without a value the newest entry of the text goes, and an older one, if there is
            // one, becomes visible again.
            hash.Remove(text);
            for (auto it = model.begin(); it != model.end(); ++it)
                if (it->Text == text) {
                    model.erase(it);
                    break;
                }
            break;
        }
        case 5: {
            int32_t value = int32_t(rng() % 50);
            bool had = false;
            for (EntryModel& e : model)
                if (e.Text == text) {
                    // The value changes in place. The entry keeps its position, so older entries
                    // of the same text stay hidden behind it.
                    e.Value = value;
                    had = true;
                    break;
                }
            EXPECT_EQ(hash.Modify(text, value), had);
            break;
        }
        case 6:
            // Together with the case this is about one step in 1600, or some four times in a run,
            // which leaves the chains time to grow long.
            if (rng() % 200 == 0) {
                hash.Clear();
                model.clear();
            }
            break;
        default:
            break;
        }
        ASSERT_EQ(hash.ValueOf(text), ModelValueOf(model, text)) << "step " << step;
        // The check above covers the text drawn for this step, but case 3 may have removed another
        // one. The full sweep catches damage to texts the step did not name.
        if (step % 97 == 0) {
            for (const UnicodeString& t : texts)
                ASSERT_EQ(hash.ValueOf(t), ModelValueOf(model, t)) << "step " << step;
        }
    }
}

TEST(SharedStringsRandom, TextHashMatchesAListOfEntries) {
    {
        TStringHash hash(1); // grows from one bucket
        RandomHashSteps(hash, 11);
    }
    {
        OneChainHash hash(4);
        RandomHashSteps(hash, 12);
    }
}

// The table as a plain model: slots (nullopt = free), uses and the hash's
// entries, newest first.
struct TableModel {
    struct Slot {
        UnicodeString Text;
        int32_t Uses = 0;
        bool Formatted = false;
    };
    std::vector<std::optional<Slot>> Slots;
    std::vector<EntryModel> Entries;
    bool HashValid = false;

    // Slots are taken in rising order and each goes to the front, so of equal texts the one with
    // the highest index is found. Formatted strings stay out, so a plain look-up can not return
    // one.
    void BuildHash() {
        Entries.clear();
        for (size_t i = 0; i < Slots.size(); ++i)
            if (Slots[i] && !Slots[i]->Formatted)
                Entries.insert(Entries.begin(), {Slots[i]->Text, int32_t(i)});
        HashValid = true;
    }
    int32_t AddString(const UnicodeString& text) {
        // Appended texts are unknown to the entries until this rebuild, which is put off to the
        // next look-up.
        if (!HashValid) BuildHash();
        int32_t found = ModelValueOf(Entries, text);
        // An existing text gives its index without adding a use; the caller takes uses separately.
        if (found >= 0) return found;
        size_t index = Slots.size();
        // The lowest free slot is filled first: with slots x, free, y the new text gets index 1.
        // With no free slot it goes to the end.
        for (size_t i = 0; i < Slots.size(); ++i)
            if (!Slots[i]) {
                index = i;
                break;
            }
        if (index == Slots.size()) Slots.emplace_back();
        Slots[index] = Slot{text, 0, false};
        Entries.insert(Entries.begin(), {text, int32_t(index)});
        return int32_t(index);
    }
    int32_t Append(const UnicodeString& text, bool formatted) {
        Slots.push_back(Slot{text, 0, formatted});
        // Appending passes over free slots. A formatted string does not touch the hash, so the
        // entries stay valid.
        if (!formatted) HashValid = false;
        return int32_t(Slots.size() - 1);
    }
    // The slot must be live and have at least one use; the slot is freed when the last use goes.
    void Release(int32_t index) {
        Slot& s = *Slots[size_t(index)];
        if (--s.Uses > 0) return;
        if (!s.Formatted)
            for (auto it = Entries.begin(); it != Entries.end(); ++it)
                if (it->Text == s.Text && it->Value == index) {
                    Entries.erase(it);
                    break;
                }
        Slots[size_t(index)].reset();
        // Free slots at the end are cut off, so the last slot is a live one. With x, free, y,
        // releasing y leaves x alone and the count falls from 3 to 1.
        while (!Slots.empty() && !Slots.back())
            Slots.pop_back();
    }
    int32_t FreeCount() const {
        return int32_t(std::count(Slots.begin(), Slots.end(), std::nullopt));
    }
};

TEST(SharedStringsRandom, TableMatchesAPlainModel) {
    const std::vector<UnicodeString> texts = Texts();
    // Declared before the table, which keeps a pointer to it, so that it is destroyed after the
    // table.
    TXc12DataStyleSheet styles;
    TXc12DataSST sst(&styles);
    TableModel model;
    std::mt19937 rng(2026);
    auto live = [&](bool formatted) {
        std::vector<int32_t> out;
        for (size_t i = 0; i < model.Slots.size(); ++i)
            if (model.Slots[i] && model.Slots[i]->Formatted == formatted) out.push_back(int32_t(i));
        return out;
    };
    for (int step = 0; step < 8000; ++step) {
        const UnicodeString text = texts[rng() % texts.size()];
        switch (rng() % 10) {
        case 0:
        case 1:
        case 2:
        case 3:
            ASSERT_EQ(sst.AddString(text), model.AddString(text)) << "step " << step;
            break;
        case 4:
        case 5: {
            // A use for a live plain string, as a cell takes one.
            std::vector<int32_t> plain = live(false);
            if (plain.empty()) break;
            int32_t i = plain[rng() % plain.size()];
            sst.UsesString(i);
            ++model.Slots[size_t(i)]->Uses;
            break;
        }
        case 6:
        case 7: {
            std::vector<int32_t> any = live(false), rich = live(true);
            any.insert(any.end(), rich.begin(), rich.end());
            if (any.empty()) break;
            int32_t i = any[rng() % any.size()];
            // A release needs a use to give back. A string without one gets it here and is freed
            // at once, while a string with several merely loses one.
            if (model.Slots[size_t(i)]->Uses == 0) {
                sst.UsesString(i);
                ++model.Slots[size_t(i)]->Uses;
            }
            sst.ReleaseString(i);
            model.Release(i);
            break;
        }
        case 8:
            // Read-like appends: duplicates of live texts come in this way.
            if (rng() % 3 == 0) {
                TXc12FontRun run;
                run.Font = styles.FFonts->GetItems(0);
                // The formatted string holds one use of its font and gives it back when it is
                // freed, so the use is taken before the string is added.
                styles.XFEditor().UseFont(run.Font);
                ASSERT_EQ(sst.AddFormattedString(text, &run, 1), model.Append(text, true));
            } else {
                ASSERT_EQ(sst.FileAddString(text), model.Append(text, false));
                // Half of the plain appends rebuild the hash right away; after the others the next
                // AddString has to do it. Both ways must give the same indexes.
                if (rng() % 2 == 0) {
                    sst.AfterRead();
                    model.BuildHash();
                }
            }
            break;
        default:
            // About one step in 3000, so two or three times in a run.
            if (rng() % 300 == 0) {
                sst.Clear();
                model = TableModel();
            }
            break;
        }
        ASSERT_EQ(sst.GetTotalCount(), int32_t(model.Slots.size())) << "step " << step;
        ASSERT_EQ(sst.GetFreeCount(), model.FreeCount()) << "step " << step;
        if (step % 50 == 0) {
            for (size_t i = 0; i < model.Slots.size(); ++i) {
                const auto& slot = model.Slots[i];
                // A free slot inside the range gives null, unlike an index outside it.
                ASSERT_EQ(sst.GetItems(int32_t(i)) != nullptr, slot.has_value());
                if (!slot) continue;
                ASSERT_EQ(sst.GetItemText(int32_t(i)), slot->Text);
                ASSERT_EQ(sst.GetRefCount(int32_t(i)), slot->Uses);
                ASSERT_EQ(sst.GetIsFormatted(int32_t(i)), slot->Formatted);
            }
        }
    }
    sst.Clear(); // gives the formatted strings' fonts back before the styles go
}

} // namespace
