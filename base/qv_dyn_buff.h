#pragma once
// Qv_Dyn_Buff: a scratch block that only ever grows.
#include <cstdint>

class Qv_Dyn_Buff {
public:
    Qv_Dyn_Buff() = default;
    Qv_Dyn_Buff(const Qv_Dyn_Buff&) = delete;
    Qv_Dyn_Buff& operator=(const Qv_Dyn_Buff&) = delete;
    ~Qv_Dyn_Buff();

    // Frees the block; size 0.
    void reset();
    // A block of at least that many bytes: a smaller one is reallocated to
    // exactly the size, keeping its contents; a larger one is returned as it
    // is. Ends the program when memory runs out.
    char* make_space(unsigned int size);

    uint32_t size = 0;
    char* data = nullptr;
};
