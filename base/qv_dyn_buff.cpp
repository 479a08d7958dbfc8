/*
 * Keeps one heap block for reuse, so requests no larger than its size allocate nothing.
 */
#include "base/qv_dyn_buff.h"

#include <cstdlib>

#include "base/error_exit.h"

Qv_Dyn_Buff::~Qv_Dyn_Buff() {
    reset();
}

void Qv_Dyn_Buff::reset() {
    std::free(data);
    data = nullptr;
    size = 0;
}

char* Qv_Dyn_Buff::make_space(unsigned int wanted) {
    if (size < wanted) {
        // realloc may move the block, so pointers from earlier calls are invalid after growth.
        auto* grown = static_cast<char*>(std::realloc(data, wanted));
        if (!grown) dispaly_out_of_memory_and_exit();
        data = grown;
        size = wanted;
    }
    return data;
}
