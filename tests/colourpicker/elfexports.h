/*
 * Reads a whole file into memory and walks its 64-bit ELF section headers to find the dynamic
 * symbol tables. From them it collects the names of defined symbols that have global or weak
 * binding and default visibility, demangled where possible. Every offset and size taken from the
 * file is checked against the file's length by the `at` helper before a pointer is formed from it.
 * A file that cannot be opened, is not ELF64, or has a table out of range yields an empty list.
 */
#pragma once
// What a shared library offers other modules: its dynamic symbols, read from the ELF file.
#include <QFile>
#include <QStringList>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <elf.h>
#include <memory>

// The symbols a 64-bit ELF shared library defines for other modules, demangled.
inline QStringList exportedSymbols(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = file.readAll();
    auto at = [&](qint64 offset, qint64 size) {
        // Offsets and sizes come from the file itself, so each is bounds-checked before use:
        // offset 100 with size 20 in a 110-byte file fails because 120 > 110.
        return offset >= 0 && size >= 0 && offset + size <= data.size();
    };
    if (!at(0, sizeof(Elf64_Ehdr))) return {};
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(data.constData());
    if (memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != ELFCLASS64)
        return {};
    if (!at(qint64(header->e_shoff), qint64(header->e_shnum) * sizeof(Elf64_Shdr))) return {};
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(data.constData() + header->e_shoff);
    QStringList out;
    for (int i = 0; i < header->e_shnum; ++i) {
        // sh_link names the string table holding this table's symbol names; an index at or past
        // e_shnum would lie outside the section headers checked above.
        if (sections[i].sh_type != SHT_DYNSYM || sections[i].sh_link >= header->e_shnum) continue;
        const Elf64_Shdr& strings = sections[sections[i].sh_link];
        if (!at(qint64(sections[i].sh_offset), qint64(sections[i].sh_size)) ||
            !at(qint64(strings.sh_offset), qint64(strings.sh_size)))
            return {};
        const auto* symbols =
            reinterpret_cast<const Elf64_Sym*>(data.constData() + sections[i].sh_offset);
        const qint64 count = qint64(sections[i].sh_size / sizeof(Elf64_Sym));
        for (qint64 k = 0; k < count; ++k) {
            const Elf64_Sym& sym = symbols[k];
            const int binding = ELF64_ST_BIND(sym.st_info);
            // Skips imports (undefined section), local symbols, hidden or protected ones, and any
            // name offset that lies past the string table.
            if (sym.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK) ||
                ELF64_ST_VISIBILITY(sym.st_other) != STV_DEFAULT || sym.st_name >= strings.sh_size)
                continue;
            const char* name = data.constData() + strings.sh_offset + sym.st_name;
            int status = 0;
            std::unique_ptr<char, void (*)(void*)> demangled(
                abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
            out << QString::fromLatin1(status == 0 ? demangled.get() : name);
        }
    }
    return out;
}
