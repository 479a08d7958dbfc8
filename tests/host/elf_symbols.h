#pragma once
// The names of the symbols an ELF shared object exports: the defined entries
// of its dynamic symbol table that other modules can bind to (global, weak or
// unique). A local entry some linkers leave in the table (a constant of the
// standard library) is nobody's to bind and is not counted.
#include <elf.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/common/temp_dir.h"

inline std::set<std::string> defined_dynamic_symbols(const std::string& path) {
    const std::string bytes = read_file(path);
    std::set<std::string> names;
    auto fits = [&](uint64_t offset, uint64_t size) {
        return offset <= bytes.size() && size <= bytes.size() - offset;
    };
    Elf64_Ehdr header;
    if (!fits(0, sizeof header)) return names;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return names;
    if (header.e_shentsize != sizeof(Elf64_Shdr) ||
        !fits(header.e_shoff, uint64_t(header.e_shnum) * sizeof(Elf64_Shdr)))
        return names;
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    std::memcpy(sections.data(), bytes.data() + header.e_shoff,
                header.e_shnum * sizeof(Elf64_Shdr));
    for (const Elf64_Shdr& section : sections) {
        if (section.sh_type != SHT_DYNSYM || section.sh_link >= sections.size()) continue;
        const Elf64_Shdr& strings = sections[section.sh_link];
        if (!fits(section.sh_offset, section.sh_size) || !fits(strings.sh_offset, strings.sh_size))
            continue;
        for (uint64_t at = sizeof(Elf64_Sym); at + sizeof(Elf64_Sym) <= section.sh_size;
             at += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, bytes.data() + section.sh_offset + at, sizeof symbol);
            if (symbol.st_shndx == SHN_UNDEF || symbol.st_name >= strings.sh_size) continue;
            if (ELF64_ST_BIND(symbol.st_info) == STB_LOCAL) continue;
            const char* name = bytes.data() + strings.sh_offset + symbol.st_name;
            names.insert(std::string(name, strnlen(name, strings.sh_size - symbol.st_name)));
        }
    }
    return names;
}
