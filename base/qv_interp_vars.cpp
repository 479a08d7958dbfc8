/*
 * Keeps named numbers in one growing array and finds them by a linear search from the front.
 * Setting a variable looks it up first and then either overwrites it, throws when redefinition is
 * forbidden, or appends it. Clearing keeps the memory for reuse.
 */
#include "base/qv_interp_vars.h"

#include <cstdlib>
#include <cstring>

#include "base/error_exit.h"
#include "base/str_copy.h"
#include "platform/win/code_page.h"

QV_simp_intprt_var_list::QV_simp_intprt_var_list(bool forbid_redefinition)
    : redefinition_forbidden(forbid_redefinition) {}

QV_simp_intprt_var_list::~QV_simp_intprt_var_list() {
    std::free(entries);
}

void QV_simp_intprt_var_list::clear_var_list() {
    n_entries = 0;
}

void QV_simp_intprt_var_list::set_add_var(const char* name, double value) {
    if (Entry* entry = get_var_entry(name)) {
        // Even setting the same value again throws; after clear_var_list the name is free once
        // more.
        if (redefinition_forbidden)
            throw QV_interp_error{10, win::cp1250_to_wide(name ? name : ""), 0.0};
        entry->value = value;
        return;
    }
    add_var(name, value);
}

void QV_simp_intprt_var_list::add_var(const char* name, double value) {
    if (n_entries >= n_capacity) {
        // A full list triples: 10 entries grow by 20 to 30. realloc may move the array, so an
        // Entry pointer taken before adding must not be used afterwards.
        const uint64_t grown = n_capacity + (n_entries ? 2 * n_entries : first_step);
        auto* more = static_cast<Entry*>(std::realloc(entries, size_t(grown) * sizeof(Entry)));
        if (!more) dispaly_out_of_memory_and_exit();
        std::memset(static_cast<void*>(more + n_capacity), 0,
                    size_t(grown - n_capacity) * sizeof(Entry));
        entries = more;
        n_capacity = grown;
    }
    Entry& entry = entries[n_entries++];
    entry.value = value;
    str_n_cpy(entry.name, name, sizeof entry.name);
}

QV_simp_intprt_var_list::Entry* QV_simp_intprt_var_list::get_var_entry(const char* name) {
    if (!name) return nullptr;
    // Compares only as many characters as an entry can store, so long names that agree that far
    // are one variable.
    for (uint64_t i = 0; i < n_entries; ++i)
        if (std::strncmp(entries[i].name, name, sizeof entries[i].name - 1) == 0)
            return &entries[i];
    return nullptr;
}

bool QV_simp_intprt_var_list::get_var_val(const char* name, double* value) {
    const Entry* entry = get_var_entry(name);
    if (entry && value) *value = entry->value;
    return entry != nullptr;
}
