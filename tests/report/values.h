#pragma once
// Report cell values for the report model's tests: a text, a number or a
// truth value, each as one occurrence added to an empty value.
#include "report/xls/value.h"

namespace report_test {

inline xls::Value text(const char16_t* t) {
    xls::Value v;
    v.add(t);
    return v;
}

inline xls::Value number(double x) {
    xls::Value v;
    v.add(x);
    return v;
}

inline xls::Value truth(bool b) {
    xls::Value v;
    v.add(b);
    return v;
}

} // namespace report_test
