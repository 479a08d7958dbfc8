// The byte buffer's readers on arbitrary bytes: typed values, zero-terminated
// and counted texts and sub-buffers must stay inside the data.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/qv_buff.h"
#include "base/qv_str.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the reads; the rest is the buffer's content, in a
    // block of exactly its size so that any read past it is caught.
    const uint8_t plan = data[0];
    std::vector<char> bytes(data + 1, data + size);
    QvBuff b;
    b.set_ext_buffer(bytes.data(), unsigned(bytes.size()));
    QvStr text;
    for (int step = 0; step < 64; ++step) {
        try {
            switch ((plan + step) % 12) {
            case 0:
                b.get_int(0);
                break;
            case 1:
                b.get_cstr();
                break;
            case 2:
                b.get_wstr();
                break;
            case 3:
                b.get_len_cstr();
                break;
            case 4:
                std::free(b.dup_len_wstr());
                break;
            case 5:
                b.set_qv_str(&text, "default");
                break;
            case 6: {
                QvBuff sub;
                b.set_sub_buff(&sub);
                break;
            }
            case 7: {
                std::string s;
                b.set_ansi_str(&s);
                break;
            }
            case 8:
                b.get_wide_str(u"");
                break;
            case 9:
                b.get_mem(int(plan));
                break;
            case 10: {
                char small[70000];
                b.set_len_cstr(small);
                break;
            }
            default:
                std::free(b.dup_cstr());
                break;
            }
        } catch (const QvReadException&) {
        }
    }
    text.destroy();
    return 0;
}
