#include "QtText.h"

#include "platform/SysUtils.h"

namespace vcl {

QString FromLatin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToLatin1(const QString& text, const std::string& what) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() <= 0xFF) continue;
        // A character beyond the basic plane comes as two halves; name it whole.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        // Named by its code, which shows whatever font the message meets.
        throw EConvertError(Format("%s holds the character U+%04X, which is not in ISO 8859-1: labels cannot carry it",
                                   what.c_str(), static_cast<unsigned>(code)));
    }
    return text.toLatin1().toStdString();
}

std::string ToLatin1Lossy(const QString& text) { return text.toLatin1().toStdString(); }

} // namespace vcl
