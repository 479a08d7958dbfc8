#pragma once
// Variables and errors of the expression interpreter (base/qv_interpret.h).
#include <cstdint>

#include "base/wide_string.h"

// An error inside the interpreter: its code, text and value (see the codes in
// base/qv_interpret.h).
struct QV_interp_error {
    int code;
    UnicodeString text;
    double value;
};

// A growable table of named numbers. Names compare exactly (case-sensitive,
// byte by byte) and keep at most 100 characters.
class QV_simp_intprt_var_list {
public:
    struct Entry {
        double value;
        char name[101];
    };

    // An empty list; `forbid_redefinition` makes setting an existing name an
    // error (code 10).
    explicit QV_simp_intprt_var_list(bool forbid_redefinition);
    QV_simp_intprt_var_list(const QV_simp_intprt_var_list&) = delete;
    QV_simp_intprt_var_list& operator=(const QV_simp_intprt_var_list&) = delete;
    ~QV_simp_intprt_var_list();

    // Count 0; the storage is kept.
    void clear_var_list();
    // Replaces the value of an existing name (or throws QV_interp_error 10
    // when redefinition is forbidden), else adds the name.
    void set_add_var(const char* name, double value);
    // Appends an entry; a full list triples. Ends the program when memory
    // runs out.
    void add_var(const char* name, double value);
    Entry* get_var_entry(const char* name);
    bool get_var_val(const char* name, double* value);

    uint64_t count() const { return n_entries; }
    uint64_t capacity() const { return n_capacity; }

private:
    bool redefinition_forbidden;
    Entry* entries = nullptr;
    uint64_t n_entries = 0;
    uint64_t n_capacity = 0;
    uint64_t first_step = 1;
};
