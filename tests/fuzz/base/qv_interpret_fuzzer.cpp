// The expression interpreter on arbitrary text: it must never read past the
// text, and every result it calls a success must be a finite number.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/qv_interpret.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    QV_simp_interpret interpreter(nullptr, "{}");
    double value = 0;
    if (interpreter.interpret(text.c_str(), &value) && !std::isfinite(value)) std::abort();
    interpreter.get_error_str();
    interpreter.get_warning_str();
    char(*names)[101] = nullptr;
    if (interpreter.get_var_names(text.c_str(), &names) > 10) std::abort();
    return 0;
}
