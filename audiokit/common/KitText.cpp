/*
 * Shares text helpers that leave their arguments untouched and hand back new strings. Error texts
 * lose their line end, formatting retries with a growing buffer, and file names are cleaned
 * through the general character replacement.
 */
#include "KitText.h"

#include "Registry.h"

#include <cstdarg>
#include <cwchar>
#include <vector>

QString KitText::systemErrorText(int code)
{
    // The line feed goes first, since only then is the carriage return last: "Failed\r\n" becomes
    // "Failed".
    QString text = Registry::errorText(code);
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

QString KitText::formatWString(const wchar_t* format, ...)
{
    if (!format)
        return QString();
    // vswprintf cannot measure: the buffer grows until the text fits, up to a
    // bound no message of the kit comes near.
    constexpr std::size_t Largest = 1 << 20;
    for (std::size_t size = 256; size <= Largest; size *= 2) {
        std::vector<wchar_t> buffer(size);
        va_list arguments;
        // Each pass restarts the argument list, because vswprintf consumes it. A text of 300
        // characters fails at 256 and fits at 512.
        va_start(arguments, format);
        const int length = std::vswprintf(buffer.data(), size, format, arguments);
        va_end(arguments);
        if (length >= 0)
            return length == 0 ? QString() : QString::fromWCharArray(buffer.data(), length);
    }
    return QString();
}

QString KitText::toLowerCopy(const QString& text)
{
    return text.toLower();
}

QString KitText::toUpperCopy(const QString& text)
{
    return text.toUpper();
}

QString KitText::replaceChars(const QString& text, const QString& characters, const QString& replacement)
{
    QString result;
    result.reserve(text.size());
    // Inserted replacements are not scanned again, and an empty one deletes the character.
    for (const QChar c : text) {
        if (characters.contains(c))
            result += replacement;
        else
            result += c;
    }
    return result;
}

QString KitText::toSafeFileName(const QString& text)
{
    return replaceChars(text, QStringLiteral("<>:\"/\\|?*"), QStringLiteral("_"));
}
