// glib declares a member named "signals"; it must be read before Qt defines that word.
#include <glib.h>

#include "librarymessages.h"

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "devicelog.h"

namespace {

// Turned on as the last step of route and off by stopRouting. The hooks stay installed either way
// and ask this flag on each call.
std::atomic<bool> routing {false};

// Only the two standard streams are diverted, and only while the variable names a log. Whatever
// libgpod writes to another FILE goes through unchanged.
bool logged(FILE* stream)
{
    return routing.load(std::memory_order_acquire) && (stream == stdout || stream == stderr)
        && !qEnvironmentVariableIsEmpty("LOG_PATH_TRANSFER");
}

}  // namespace

// libgpod's own calls of the standard streams land here: they keep the functions' signatures and results.
namespace routed {

// The printf replacements all end here. The text is formatted in memory and the length returned,
// as the real function would do.
int vfprintfTo(FILE* stream, const char* format, va_list args)
{
    // This call doesn't come back here, since only libgpod's slots are redirected and not this
    // module's.
    if (!logged(stream))
        return std::vfprintf(stream, format, args);
    // Measuring uses up an argument list, so it works on a copy and leaves args for the second
    // pass.
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0)
        return length;
    // One byte more for the terminator, which the resize then drops: "hello\n" needs 7 bytes and
    // returns 6.
    QByteArray text(length + 1, Qt::Uninitialized);
    std::vsnprintf(text.data(), size_t(length) + 1, format, args);
    text.resize(length);
    LibraryMessages::deliver("libgpod", QString::fromLocal8Bit(text));
    return length;
}

int printfTo(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = vfprintfTo(stdout, format, args);
    va_end(args);
    return length;
}

// glibc's checked variants carry an extra int flag. It must stay in the signature, or the
// arguments after it would be read from the wrong places.
int printfChecked(int, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = vfprintfTo(stdout, format, args);
    va_end(args);
    return length;
}

int fprintfTo(FILE* stream, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = vfprintfTo(stream, format, args);
    va_end(args);
    return length;
}

// Here the flag comes after the stream, as in glibc.
int fprintfChecked(FILE* stream, int, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = vfprintfTo(stream, format, args);
    va_end(args);
    return length;
}

int vprintfTo(const char* format, va_list args)
{
    return vfprintfTo(stdout, format, args);
}

int vprintfChecked(int, const char* format, va_list args)
{
    return vfprintfTo(stdout, format, args);
}

int vfprintfChecked(FILE* stream, int, const char* format, va_list args)
{
    return vfprintfTo(stream, format, args);
}

// The newline that puts would add is left out, because deliver makes whole lines anyway. Any
// non-negative result means success.
int putsTo(const char* text)
{
    if (!logged(stdout))
        return std::puts(text);
    LibraryMessages::deliver("libgpod", QString::fromLocal8Bit(text));
    return 1;
}

int fputsTo(const char* text, FILE* stream)
{
    if (!logged(stream))
        return std::fputs(text, stream);
    LibraryMessages::deliver("libgpod", QString::fromLocal8Bit(text));
    return 1;
}

size_t fwriteTo(const void* data, size_t size, size_t count, FILE* stream)
{
    if (!logged(stream))
        return std::fwrite(data, size, count, stream);
    // The data need not end in a zero byte, so its length is passed along. The result counts
    // items, not bytes, as fwrite does.
    LibraryMessages::deliver("libgpod",
                             QString::fromLocal8Bit(static_cast<const char*>(data), qsizetype(size * count)));
    return count;
}

}  // namespace routed

namespace {

struct Replacement
{
    const char* name;
    void* function;
};

// Fortified builds call the _chk names, and compilers may turn a plain printf or fprintf into puts
// or fwrite, so one message can arrive by several of these.
const Replacement replacements[] = {
    {"printf", reinterpret_cast<void*>(&routed::printfTo)},
    {"__printf_chk", reinterpret_cast<void*>(&routed::printfChecked)},
    {"fprintf", reinterpret_cast<void*>(&routed::fprintfTo)},
    {"__fprintf_chk", reinterpret_cast<void*>(&routed::fprintfChecked)},
    {"vprintf", reinterpret_cast<void*>(&routed::vprintfTo)},
    {"__vprintf_chk", reinterpret_cast<void*>(&routed::vprintfChecked)},
    {"vfprintf", reinterpret_cast<void*>(&routed::vfprintfTo)},
    {"__vfprintf_chk", reinterpret_cast<void*>(&routed::vfprintfChecked)},
    {"puts", reinterpret_cast<void*>(&routed::putsTo)},
    {"fputs", reinterpret_cast<void*>(&routed::fputsTo)},
    {"fwrite", reinterpret_cast<void*>(&routed::fwriteTo)},
};

#if defined(__x86_64__)
// The slot type for calls that go through the procedure linkage table.
constexpr unsigned kJumpSlot = R_X86_64_JUMP_SLOT;
// The slot type for a function's address kept in the global offset table, another way by which a
// library can reach it.
constexpr unsigned kGlobalData = R_X86_64_GLOB_DAT;
#elif defined(__aarch64__)
constexpr unsigned kJumpSlot = R_AARCH64_JUMP_SLOT;
constexpr unsigned kGlobalData = R_AARCH64_GLOB_DAT;
#endif

#if defined(__x86_64__) || defined(__aarch64__)

// The base goes in, the bounds come out. If no range is found both bounds stay 0, and writeSlot
// then treats every address as lying outside.
struct RelroRange
{
    ElfW(Addr) base = 0;
    ElfW(Addr) start = 0;
    ElfW(Addr) end = 0;
};

int findRelro(dl_phdr_info* info, size_t, void* data)
{
    auto* range = static_cast<RelroRange*>(data);
    // Objects are told apart by their load address. Returning 0 continues the walk of
    // dl_iterate_phdr, returning 1 ends it.
    if (info->dlpi_addr != range->base)
        return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type == PT_GNU_RELRO) {
            range->start = info->dlpi_addr + info->dlpi_phdr[i].p_vaddr;
            range->end = range->start + info->dlpi_phdr[i].p_memsz;
        }
    }
    return 1;
}

// A slot the loader made read-only after relocating it is opened for the one write.
void writeSlot(void** slot, void* function, const RelroRange& relro)
{
    const auto address = reinterpret_cast<ElfW(Addr)>(slot);
    if (address < relro.start || address >= relro.end) {
        // Stored atomically, since another thread may be calling through the slot at this moment.
        __atomic_store_n(slot, function, __ATOMIC_RELEASE);
        return;
    }
    const auto page = static_cast<ElfW(Addr)>(sysconf(_SC_PAGESIZE));
    // mprotect wants a page boundary: with pages of 4096 bytes, 0x12345678 becomes 0x12345000. An
    // aligned pointer never crosses into the next page.
    void* start = reinterpret_cast<void*>(address & ~(page - 1));
    // If the page can't be opened, the slot keeps its function and that call goes on printing as
    // before.
    if (mprotect(start, page, PROT_READ | PROT_WRITE) != 0)
        return;
    __atomic_store_n(slot, function, __ATOMIC_RELEASE);
    mprotect(start, page, PROT_READ);
}

// The library's calls of the functions replaced go through its own relocation slots: only those are
// redirected, so the rest of the process keeps its standard streams as they are.
void redirectCallsOf(const char* soname)
{
    // RTLD_NOLOAD finds the library only if it is already in the process. The handle still counts
    // as a reference, hence the dlclose on each way out.
    void* handle = dlopen(soname, RTLD_LAZY | RTLD_NOLOAD);
    if (!handle)
        return;
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map) {
        dlclose(handle);
        return;
    }
    // The distance between the library's own addresses and those in memory. With a base of
    // 0x7f0000000000 an entry of 0x3c8 becomes 0x7f00000003c8.
    const ElfW(Addr) base = map->l_addr;
    // The loader relocates the table's addresses in place on these machines; a value under the base is not.
    auto address = [base](ElfW(Addr) value) { return value < base ? value + base : value; };
    const ElfW(Sym)* symbols = nullptr;
    const char* names = nullptr;
    const ElfW(Rela)* plt = nullptr;
    size_t pltSize = 0;
    const ElfW(Rela)* other = nullptr;
    size_t otherSize = 0;
    // The entries come in no fixed order, so all the tables and sizes are collected before any is
    // used.
    for (const ElfW(Dyn)* entry = map->l_ld; entry->d_tag != DT_NULL; ++entry) {
        switch (entry->d_tag) {
        case DT_SYMTAB:
            symbols = reinterpret_cast<const ElfW(Sym)*>(address(entry->d_un.d_ptr));
            break;
        case DT_STRTAB:
            names = reinterpret_cast<const char*>(address(entry->d_un.d_ptr));
            break;
        case DT_JMPREL:
            plt = reinterpret_cast<const ElfW(Rela)*>(address(entry->d_un.d_ptr));
            break;
        case DT_PLTRELSZ:
            pltSize = entry->d_un.d_val;
            break;
        case DT_RELA:
            other = reinterpret_cast<const ElfW(Rela)*>(address(entry->d_un.d_ptr));
            break;
        case DT_RELASZ:
            otherSize = entry->d_un.d_val;
            break;
        default:
            break;
        }
    }
    RelroRange relro;
    relro.base = base;
    dl_iterate_phdr(&findRelro, &relro);
    const auto redirect = [&](const ElfW(Rela) * table, size_t bytes) {
        // The size is given in bytes: 240 bytes at 24 for each entry make 10 relocations. A table
        // that was not found is passed over.
        for (size_t i = 0; table && symbols && names && i < bytes / sizeof(ElfW(Rela)); ++i) {
            const ElfW(Rela)& relocation = table[i];
            const auto type = unsigned(ELF64_R_TYPE(relocation.r_info));
            if (type != kJumpSlot && type != kGlobalData)
                continue;
            // The relocation holds a symbol's index, and the symbol holds its name's offset in the
            // string table.
            const char* name = names + symbols[ELF64_R_SYM(relocation.r_info)].st_name;
            for (const Replacement& replacement : replacements) {
                if (std::strcmp(name, replacement.name) == 0)
                    writeSlot(reinterpret_cast<void**>(base + relocation.r_offset), replacement.function, relro);
            }
        }
    };
    redirect(plt, pltSize);
    // Address slots lie in the general table rather than the one for calls, so both are walked.
    redirect(other, otherSize);
    dlclose(handle);
}

#else

// On other machines libgpod's direct prints stay on the terminal; the GLib handlers set in route
// work there too.
void redirectCallsOf(const char*)
{
}

#endif

// Tests bits from the gravest down, because the value can carry the fatal and recursion flags
// beside its level. Whatever matches none of them counts as info.
const char* levelName(GLogLevelFlags level)
{
    if (level & G_LOG_LEVEL_ERROR)
        return "error";
    if (level & G_LOG_LEVEL_CRITICAL)
        return "critical";
    if (level & G_LOG_LEVEL_WARNING)
        return "warning";
    if (level & G_LOG_LEVEL_MESSAGE)
        return "message";
    return "info";
}

void logHandler(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer)
{
    // Debug messages stay as quiet as GLib keeps them.
    if (!logged(stderr) || (level & G_LOG_LEVEL_DEBUG)) {
        // The default handler decides whether a debug message is shown, and it also serves when
        // nothing is being logged.
        g_log_default_handler(domain, level, message, nullptr);
        return;
    }
    // libgpod logs without a domain of its own.
    const QByteArray source = domain ? QByteArray(domain) : QByteArray("libgpod");
    LibraryMessages::deliver(source.constData(),
                             QString::fromLatin1(levelName(level)) + QStringLiteral(": ") + QString::fromUtf8(message));
}

// The handlers that were in place before route, kept so that text can still reach the terminal
// while logging is off.
GPrintFunc terminalPrint = nullptr;
GPrintFunc terminalPrintErr = nullptr;

void printTo(FILE* stream, GPrintFunc terminal, const gchar* text)
{
    if (logged(stream))
        LibraryMessages::deliver("libgpod", QString::fromUtf8(text));
    else if (terminal)
        terminal(text);
    else {
        // Used when there was no earlier handler. The flush makes the text appear at once even on
        // a buffered stream.
        std::fputs(text, stream);
        std::fflush(stream);
    }
}

}  // namespace

// Installs the hooks once per process. libgpod must be loaded by then, because a later call does
// not look for it again.
void LibraryMessages::route()
{
    static std::once_flag once;
    std::call_once(once, [] {
        redirectCallsOf("libgpod.so.4");
        // The mask alone would miss messages marked fatal or recursive, so both flags are added.
        const auto levels = GLogLevelFlags(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION);
        // libgpod's own messages carry no domain; the others are of the libraries it calls.
        for (const char* domain : {static_cast<const char*>(nullptr), "GLib", "GLib-GObject", "GdkPixbuf", "GModule"})
            g_log_set_handler(domain, levels, &logHandler, nullptr);
        // Until the assignment is done terminalPrint is null, and printTo writes to the stream
        // itself.
        terminalPrint = g_set_print_handler([](const gchar* text) { printTo(stdout, terminalPrint, text); });
        terminalPrintErr = g_set_printerr_handler([](const gchar* text) { printTo(stderr, terminalPrintErr, text); });
        // Set last, with release order: a thread that sees true through logged also sees the saved
        // handlers.
        routing.store(true, std::memory_order_release);
    });
}

// Output passes straight through again from here. Calling route afterwards does not turn it back
// on, as its body runs only once.
void LibraryMessages::stopRouting()
{
    routing.store(false, std::memory_order_release);
}

// Writes one log entry for each line that holds text: "a\n\n  b\n" from libgpod becomes "libgpod:
// a" and "libgpod: b". Nothing is held back between calls, so a line printed in two pieces makes
// two entries.
void LibraryMessages::deliver(const char* source, const QString& text)
{
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        DeviceLog::write(QString::fromLatin1(source) + QStringLiteral(": ") + trimmed);
    }
}
