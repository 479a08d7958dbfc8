/*
 * Supplies the program's display texts, by number or by key. A number is first turned into its
 * table entry, and the entry's key and built-in Polish text then go to the lookup by key. There a
 * callback, if one is set, decides the text alone; without one the built-in text is returned. Both
 * text lookups return an empty string rather than null when they have nothing to give, whereas the
 * key lookup returns null.
 */
#include "base/localization.h"

namespace {

// One row of the table, whose position is its TextId value. A number without a text keeps its row,
// with both pointers null, so that the rows after it stay in place.
struct TextEntry {
    // The name handed to the callback; entry() takes a null key as the sign that the number has no
    // text.
    const char* key;
    // The text used while no callback is set. Some texts hold printf fields such as %d or parts
    // divided by '|'; they are returned unprocessed, so filling in or splitting is left to the
    // caller. A translation has to keep the same fields in the same order.
    const char16_t* text;
};

// In TextId order.
constexpr TextEntry kTexts[] = {
    {"common.close", u"Zamknij"},                               // 0
    {"common.name", u"Nazwa"},                                  // 1
    {"grid.choose_columns", u"Wybierz kolumny"},                // 2
    {"grid.export_into_file", u"Eksportuj zawartość do pliku"}, // 3
    {"grid.one_row_list", u"Lista jednowierszowa"},             // 4
    {"grid.adjust_col_size", u"Dopasuj szerokości kolumn"},     // 5
    {"grid.print", u"Wydrukuj"},                                // 6
    {"grid.selection", u"Zaznaczenie"},                         // 7
    {"grid.calc_column", u"Dolicz kolumnę"},                    // 8
    {"grid.calc_columns", u"Doliczaj kolumny"},                 // 9
    {"grid.move_up", u"Przenieś w górę"},                       // 10
    {"grid.move_down", u"Przenieś w dół"},                      // 11
    {"grid.get_defaults", u"Przywróć domyślne"},                // 12
    {"grid.expand_all", u"Rozwiń wszystkie"},                   // 13
    {"grid.collapse_all", u"Zwiń wszystkie"},                   // 14
    {"grid.cant_write_file",
     u"Nie można zapisać pliku. Plik może być używany przez inny program."},       // 15
    {"editor.too_high_value", u"Zbyt duża wartość.\n\nMaksymalna wartość to %lf"}, // 16
    {"editor.too_low_value", u"Zbyt mała wartość.\n\nMinimalna wartość to %lf"},   // 17
    {"warning.ok", u"OK"},                                                         // 18
    {"warning.cancel", u"Anuluj"},                                                 // 19
    {"warning.ok_cancel", u"OK|Anuluj"},                                           // 20
    {"warning.abort_retry_ignore", u"Porzuć|Ponów|Ignoruj"},                       // 21
    {"warning.yes_no_cancel", u"Tak|Nie|Anuluj"},                                  // 22
    {"warning.yes_no", u"Tak|Nie"},                                                // 23
    {"warning.retry_cancel", u"Ponów|Anuluj"},                                     // 24
    {"warning.fatal_error", u"Błąd Fatalny"},                                      // 25
    {"warning.error", u"Błąd"},                                                    // 26
    {"warning.warning", u"Ostrzeżenie"},                                           // 27
    {"warning.message", u"Wiadomość"},                                             // 28
    {"warning.question", u"Pytanie"},                                              // 29
    {"warning.attention", u"Uwaga"},                                               // 30
    {"warning.auto_safe", u"Autozapis - Tobra"},                                   // 31
    {"progress.please_wait", u"Proszę czekać ..."},                                // 32
    {"progress.in_progress", u"operacja w toku"},                                  // 33
    {"progress.break", u"&Przerwij"},                                              // 34
    {"download.minutes_left", u"Pozostało %d m %d s"},                             // 35
    {"download.kbytes_downloaded", u"Ściągnięto %d z %d KB"},                      // 36
    {"print.zoom", u"Powiększenie"},                                               // 37
    {"print.page", u"Strona"},                                                     // 38
    {"print.index", u"Spis treści"},                                               // 39
    {"print.index_hint", u"Spis treści|Pokazuje panel ze spisem treści"},          // 40
    {"print.first_page", u"Pierwsza strona|Wyświetlaj od pierwszej strony"},       // 41
    {"print.prev_page", u"Poprzednia strona|Wyświetlaj poprzednią stronę"},        // 42
    {"print.next_page", u"Następna strona|Wyświetlaj następną stronę"},            // 43
    {"print.last_page", u"Ostatnia strona|Wyświetlaj ostatnią stronę"},            // 44
    {"print.preview", u"Podgląd wydruku"},                                         // 45
    {"print.page_width", u"szerokość strony"},                                     // 46
    {"print.whole_page", u"cała strona"},                                          // 47
    {"print.page_range", u"Zakres stron"},                                         // 48
    {"combo.show_menu", u"Wysuń menu"},                                            // 49
    {"check.dont_show_again", u"Nie pokazuj więcej komunikatu"},                   // 50
    {"error.out_of_memory", u"Brak dostępnej pamięci."},                           // 51
    {nullptr, nullptr},                                                            // 52: no text
    {nullptr, nullptr},                                                            // 53: no text
    {nullptr, nullptr},                                                            // 54: no text
    {"day.mo", u"Pn"},                                                             // 55
    {"day.tu", u"Wt"},                                                             // 56
    {"day.we", u"Śr"},                                                             // 57
    {"day.th", u"Cz"},                                                             // 58
    {"day.fr", u"Pt"},                                                             // 59
    {"day.sa", u"So"},                                                             // 60
    {"day.su", u"N"},                                                              // 61
    {"schedule.day_no_short", u"%d. dzień"},                                       // 62
    {"schedule.week_no_short", u"%d. tyd."},                                       // 63
    {"schedule.week_no_long", u"%d. tydzień"},                                     // 64
    {"schedule.month_no_short", u"%d. m-c"},                                       // 65
    {"schedule.month_no_long", u"%d. miesiąc"},                                    // 66
    {"schedule.quarter_no_short", u"%d. kw."},                                     // 67
    {"schedule.quarter_no_long", u"%d. kwartał"},                                  // 68
    {"schedule.quarter_year_short", u"%s kw. %d"},                                 // 69
    {"month.january", u"Styczeń"},                                                 // 70
    {"month.february", u"Luty"},                                                   // 71
    {"month.march", u"Marzec"},                                                    // 72
    {"month.april", u"Kwiecień"},                                                  // 73
    {"month.may", u"Maj"},                                                         // 74
    {"month.june", u"Czerwiec"},                                                   // 75
    {"month.july", u"Lipiec"},                                                     // 76
    {"month.august", u"Sierpień"},                                                 // 77
    {"month.september", u"Wrzesień"},                                              // 78
    {"month.october", u"Październik"},                                             // 79
    {"month.november", u"Listopad"},                                               // 80
    {"month.december", u"Grudzień"},                                               // 81
    {"number.first", u"I"},                                                        // 82
    {"number.second", u"II"},                                                      // 83
    {"number.third", u"III"},                                                      // 84
    {"number.fourth", u"IV"},                                                      // 85
    {"open.open_in_default_app", u"Otwórz w domyślnym programie"},                 // 86
};

// Taken from the array itself, and an int so that it compares with the signed number in entry().
constexpr int kTextCount = sizeof kTexts / sizeof kTexts[0];
// Stops the build when a row is added or dropped without changing this number. It can't notice two
// rows swapped: that compiles, and both numbers then give each other's text. A new row therefore
// has to go in at the position of its TextId value.
static_assert(kTextCount == 87);

// One callback for the whole program; null means the built-in texts. It is a plain pointer without
// a lock, so set it before other threads ask for texts.
LocalizationEvent g_callback = nullptr;

// Finds the row of a number, or null when there is none. Both functions that take a TextId go
// through here, so they agree on which numbers have a text.
const TextEntry* entry(TextId id) {
    const int n = static_cast<int>(id);
    // The range tests must stand before the key test, since || stops at the first true part and
    // kTexts[n] may be read only for a valid n. For example, 87 is stopped by the range, while 53
    // passes it and is stopped by its null key.
    if (n < 0 || n >= kTextCount || !kTexts[n].key) return nullptr;
    return &kTexts[n];
}

} // namespace

// Affects later lookups only: texts already fetched, say for labels on show, stay as they are
// until asked for again. Passing null brings the built-in texts back.
void SetLocalizationEvent(LocalizationEvent callback) {
    g_callback = callback;
}

// Number 55, for example, finds the row "day.mo" and, with no callback set, returns "Pn".
const char16_t* GetLocalizationText(TextId id) {
    const TextEntry* e = entry(id);
    // The callback isn't asked here, as there is no key to give it.
    if (!e) return u"";
    return GetLocalizationText(e->key, e->text);
}

// Also serves callers whose key isn't in the table: the key is never looked up there, so without a
// callback the result depends on default_text alone.
const char16_t* GetLocalizationText(const char* key, const char16_t* default_text) {
    if (g_callback) {
        // A null key is passed as an empty string, so the callback needn't handle null.
        const char16_t* answer = g_callback(key ? key : "");
        // A null answer becomes an empty text, not default_text. The callback receives only the
        // key, so one that knows just some of the keys leaves the others blank. The answer's
        // pointer is returned as it is, so its text must stay alive while callers use it.
        return answer ? answer : u"";
    }
    // Returns the caller's own pointer, not a copy; the result lasts only as long as default_text
    // does.
    return default_text ? default_text : u"";
}

// Returns null for a number without a text, unlike the text lookups, so callers must test the
// result before using it as a string. The callback plays no part: the key is the same whichever
// texts are shown.
const char* GetLocalizationKey(TextId id) {
    const TextEntry* e = entry(id);
    return e ? e->key : nullptr;
}
