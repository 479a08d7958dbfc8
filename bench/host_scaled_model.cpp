#include "bench/host_scaled_model.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace orvana::bench {

namespace {

const char kGuidAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";

int guid_digit(char c) {
    const char* at = std::strchr(kGuidAlphabet, c);
    return c && at ? int(at - kGuidAlphabet) : -1;
}

bool is_guid(std::string_view text) {
    if (text.size() != 22) return false;
    for (char c : text) {
        if (guid_digit(c) < 0) return false;
    }
    return true;
}

// The records of the DATA section: [begin, end) of the text.
void data_section(const std::string& ifc, std::size_t& begin, std::size_t& end) {
    begin = ifc.find("DATA;");
    end = ifc.rfind("ENDSEC;");
    if (begin == std::string::npos || end == std::string::npos || end < begin) {
        throw std::runtime_error("the model has no DATA section");
    }
    begin += 5;
}

// A GlobalId of its own for the record numbered `id` in the output: the
// number in base 64 behind a first character of 4, which a 128-bit GlobalId
// (first character 0 to 3) never has.
void made_guid(std::uint64_t id, std::string& out) {
    char guid[22];
    guid[0] = kGuidAlphabet[4];
    for (int i = 21; i >= 1; --i) {
        guid[i] = kGuidAlphabet[id % 64];
        id /= 64;
    }
    out.append(guid, sizeof guid);
}

// Copies the data with every record number moved by `offset`; for copies
// after the first, the GlobalId (a 22-character first argument) of each
// record is made from its new number.
void copy_data(std::string_view data, std::uint64_t offset, int copy, std::string& out) {
    enum { Plain, AfterEquals, FirstArgument } state = Plain;
    std::uint64_t record = 0; // the new number of the record being copied
    std::size_t i = 0;
    while (i < data.size()) {
        char c = data[i];
        if (c == '\'') {
            std::size_t end = i + 1;
            while (end < data.size()) {
                if (data[end] != '\'') {
                    ++end;
                } else if (end + 1 < data.size() && data[end + 1] == '\'') {
                    end += 2;
                } else {
                    break;
                }
            }
            std::string_view text = data.substr(i + 1, end - i - 1);
            out += '\'';
            if (state == FirstArgument && copy > 0 && is_guid(text)) {
                made_guid(record, out);
            } else {
                out.append(text);
            }
            out += '\'';
            state = Plain;
            i = end + 1;
            continue;
        }
        if (c == '#' && i + 1 < data.size() && data[i + 1] >= '0' && data[i + 1] <= '9') {
            std::uint64_t id = 0;
            ++i;
            while (i < data.size() && data[i] >= '0' && data[i] <= '9')
                id = id * 10 + std::uint64_t(data[i++] - '0');
            out += '#';
            out += std::to_string(id + offset);
            if (state == Plain) record = id + offset; // "#id=" starts a record
            continue;
        }
        if (c == '=') {
            state = AfterEquals;
        } else if (c == '(' && state == AfterEquals) {
            state = FirstArgument;
        } else if (state == FirstArgument && c != ' ') {
            state = Plain;
        }
        out += c;
        ++i;
    }
}

} // namespace

std::string scale_model(const std::string& ifc, int copies) {
    if (copies < 1 || copies > 1000) throw std::runtime_error("from 1 to 1000 copies");
    std::size_t begin = 0, end = 0;
    data_section(ifc, begin, end);
    std::string_view data(ifc.data() + begin, end - begin);
    // Record numbers of copy k start above those of all copies before it.
    std::uint64_t largest = 0;
    for (std::size_t i = 0; i + 1 < data.size(); ++i) {
        if (data[i] != '#' || data[i + 1] < '0' || data[i + 1] > '9') continue;
        std::uint64_t id = 0;
        std::size_t j = i + 1;
        while (j < data.size() && data[j] >= '0' && data[j] <= '9')
            id = id * 10 + std::uint64_t(data[j++] - '0');
        if (id > largest) largest = id;
    }
    const std::uint64_t stride = largest;
    std::string out;
    out.reserve(ifc.size() * std::size_t(copies) + 1024);
    out.append(ifc, 0, begin);
    for (int k = 0; k < copies; ++k)
        copy_data(data, stride * std::uint64_t(k), k, out);
    out.append(ifc, end, std::string::npos);
    return out;
}

} // namespace orvana::bench
