/*
 * Validates a stored entry name byte by byte, then as UTF-8 text one component at a time. It also
 * builds the case- and form-insensitive key used to find two entries that would land in one path.
 */
#include "ZipEntryPath.h"

#include <QStringDecoder>
#include <QStringList>

namespace {
constexpr int MaxComponentBytes = 255;

// Always returns false, so each check can fail in one line. reason may be null.
bool fail(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
    return false;
}

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
} // namespace

bool CheckEntryPath(const QByteArray &rawName, QString *relativePath, QString *reason)
{
    if (rawName.isEmpty())
        return fail(reason, QStringLiteral("名称为空"));
    // Tested before the control-byte loop, which would also catch NUL, to give the more specific
    // reason.
    if (rawName.contains('\0'))
        return fail(reason, QStringLiteral("名称中含有空字符"));
    if (rawName.contains('\\'))
        return fail(reason, QStringLiteral("名称中含有反斜杠"));
    for (const char c : rawName) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F)
            return fail(reason, QStringLiteral("名称中含有控制字符"));
    }
    if (rawName.startsWith('/'))
        return fail(reason, QStringLiteral("是绝对路径"));
    // Any ASCII letter followed by ':' is refused, e.g. "c:x", while "1:x" passes this check.
    if (rawName.size() >= 2 && isAsciiLetter(rawName.at(0)) && rawName.at(1) == ':')
        return fail(reason, QStringLiteral("带有盘符"));

    QByteArray path = rawName;
    // Only one slash is removed, so "dir//" leaves "dir/", whose empty last part is refused below.
    if (path.endsWith('/'))
        path.chop(1); // a folder entry

    // A stateless decoder carries nothing over between calls, and hasError reports any invalid
    // sequence in path.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(path);
    if (decoder.hasError())
        return fail(reason, QStringLiteral("名称不是有效的 UTF-8 文本"));

    const QStringList parts = text.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (part.isEmpty())
            return fail(reason, QStringLiteral("路径中有空的部分"));
        if (part == QLatin1String("."))
            return fail(reason, QStringLiteral("路径中含有“.”"));
        if (part == QLatin1String(".."))
            return fail(reason, QStringLiteral("路径中含有“..”"));
        // The length is measured in UTF-8 bytes: 100 three-byte characters make 300 bytes and are
        // refused.
        if (part.toUtf8().size() > MaxComponentBytes)
            return fail(reason, QStringLiteral("路径中某一部分过长"));
    }
    if (relativePath)
        *relativePath = text;
    return true;
}

QString EntryPathCollisionKey(const QString &relativePath)
{
    // NFC comes first so precomposed and decomposed forms meet, then case folding makes "README"
    // and "readme" meet.
    return relativePath.normalized(QString::NormalizationForm_C).toCaseFolded();
}
