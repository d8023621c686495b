#include "platform/LocaleText.h"

#include "platform/Utf8.h"

#include <iconv.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vcl {

namespace {

std::string Codeset() { return nl_langinfo(CODESET); }

// Converts all of in; false at bytes that are no text of from (invalid or
// cut short). With lossy, characters that to lacks become '?'.
bool Convert(const char* from, const char* to, std::string_view in, std::string& out, bool lossy) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    out.clear();
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char buffer[512];
    bool ok = true;
    while (srcLeft > 0) {
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        const std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (r != static_cast<std::size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        if (errno == EILSEQ && lossy) {
            // One character the target lacks: its UTF-8 bytes become '?'.
            out += '?';
            std::size_t skip = 1;
            while (skip < srcLeft && (static_cast<unsigned char>(src[skip]) & 0xC0) == 0x80) ++skip;
            src += skip;
            srcLeft -= skip;
            continue;
        }
        ok = false;
        break;
    }
    iconv_close(cd);
    return ok;
}

bool IsUtf8Codeset(const std::string& codeset) { return codeset == "UTF-8" || codeset == "ANSI_X3.4-1968"; }

// A stream over a descriptor that converts what is written; a character cut
// between two writes waits for the rest.
struct TConvertingStream {
    int fd;
    std::string pending;
};

ssize_t WriteConverted(void* cookie, const char* data, std::size_t size) {
    auto* stream = static_cast<TConvertingStream*>(cookie);
    stream->pending.append(data, size);
    std::size_t whole = stream->pending.size();
    // Back off an unfinished UTF-8 sequence at the end.
    for (std::size_t back = 1; back <= 3 && back <= whole; ++back) {
        const auto c = static_cast<unsigned char>(stream->pending[whole - back]);
        if ((c & 0xC0) == 0x80) continue;
        const std::size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (need > back) whole -= back;
        break;
    }
    const std::string text = LocaleFromUtf8(std::string_view(stream->pending).substr(0, whole));
    stream->pending.erase(0, whole);
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(stream->fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return -1;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(size);
}

FILE* ConvertingStream(int fd, int mode) {
    static TConvertingStream streams[2];
    TConvertingStream& s = streams[fd == STDERR_FILENO ? 1 : 0];
    s.fd = fd;
    cookie_io_functions_t functions{};
    functions.write = WriteConverted;
    FILE* f = fopencookie(&s, "w", functions);
    if (f) setvbuf(f, nullptr, mode, 0);
    return f;
}

} // namespace

bool LocaleIsUtf8() { return IsUtf8Codeset(Codeset()); }

std::optional<std::string> Utf8FromLocale(std::string_view bytes) {
    if (LocaleIsUtf8()) return std::string(bytes);
    std::string out;
    if (!Convert(Codeset().c_str(), "UTF-8", bytes, out, false)) return std::nullopt;
    return out;
}

std::string LocaleFromUtf8(std::string_view utf8) {
    if (LocaleIsUtf8()) return std::string(utf8);
    std::string out;
    Convert("UTF-8", Codeset().c_str(), utf8, out, true);
    return out;
}

namespace {

// Text of the locale's encoding as valid UTF-8, come what may.
std::string AsUtf8(std::string_view bytes) {
    if (!LocaleIsUtf8())
        if (const std::optional<std::string> utf8 = Utf8FromLocale(bytes)) return *utf8;
    return ValidUtf8(bytes);
}

} // namespace

std::string PathText(std::string_view path) { return IsUtf8(path) ? std::string(path) : AsUtf8(path); }

std::string SystemErrorText(int error) {
    char buffer[256];
    // The GNU form: the text is in buffer or a static string of the library.
    const char* text = strerror_r(error, buffer, sizeof buffer);
    return AsUtf8(text);
}

void WriteTerminalInLocaleEncoding() {
    if (LocaleIsUtf8()) return;
    std::fflush(stdout);
    std::fflush(stderr);
    if (FILE* out = ConvertingStream(STDOUT_FILENO, isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF)) stdout = out;
    if (FILE* err = ConvertingStream(STDERR_FILENO, _IONBF)) stderr = err;
}

} // namespace vcl
