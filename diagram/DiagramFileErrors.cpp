/*
 * Turns a failure to open or save a map into the error the user reads, with the technical text
 * kept as the error's detail. ImportInstead detects a file's kind by its content, and for another
 * program's map it names the import command to use instead. OpenFailed passes the editor's fixed
 * messages through unchanged; for other failures it picks a cause and advice from the file's
 * permissions, the exception's type and the message's pattern. SaveFailed works the cause out from
 * the path and its folder alone. Because the caught message is read as text, which branch is taken
 * depends on the readers' exact wording.
 */
#include "DiagramFileErrors.h"

#include "CVFileValidators.h"
#include "CVOpenFileType.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace DiagramFileErrors {

namespace {

// The limits the readers and importers enforce, as their messages give
// them: "（超过 1000 个）", "（超过 64 层）", "文件太大", "过大".
bool IsLimitMessage(const QString &message)
{
    // Matches either the full-width parenthesis with the count phrase and its digits, or "太大，无法" /
    // "过大，无法". Being static, it is compiled only once for all calls.
    static const QRegularExpression limit(QStringLiteral("（超过 \\d+|[太过]大，无法"));
    return limit.match(message).hasMatch();
}

// The import command that brings in a map of that kind, as the File
// menu's "导入" shows it; empty for the own format and folders.
QString ImportCommandOf(TCVOpenFileType kind)
{
    // The own format and folders fall through to the empty string, which ImportInstead takes to
    // mean that no import is needed.
    switch (kind) {
    case oftFreeMind:
        return QStringLiteral("导入FreeMind文件");
    case oftXMind:
        return QStringLiteral("导入XMind文件");
    case oftConceptMind:
        return QStringLiteral("导入ConceptDraw文件");
    case oftMangerMind:
        return QStringLiteral("导入MindManager文件");
    case oftCorvanta:
    case oftFolder:
        break;
    }
    return QString();
}

} // namespace

std::optional<CVError> ImportInstead(const QString &path)
{
    // Given a value before the try so that the variable is always initialised.
    TCVOpenFileType kind = oftCorvanta;
    try {
        kind = DetectOpenFileType(path);
    } catch (...) {
        return std::nullopt; // not a kind that can be told
    }
    const QString command = ImportCommandOf(kind);
    if (command.isEmpty())
        return std::nullopt;
    // The two-argument arg fills %1 with the path and %2 with the command in a single pass.
    return CVError(QStringLiteral("[ %1 ] 是其他思维导图软件的文件，请用“文件 › 导入 › %2”把它导入。")
                       .arg(path, command));
}

CVError OpenFailed(const QString &path, const std::exception &failure)
{
    // Only a CVError carries a separate message and detail. For any other exception, what() is
    // decoded in the local 8-bit encoding and serves as both.
    const auto *own = dynamic_cast<const CVError *>(&failure);
    const QString message = own ? own->message() : QString::fromLocal8Bit(failure.what());
    QString detail = own ? own->detail() : message;

    // The validity message is compared with this path filled in, so the same sentence built for a
    // different path does not count as fixed.
    const bool fixed = message == QStringLiteral("无法打开 [ %1 ] 文件，请确认该文件的有效性").arg(path)
                       || message == CVXmindReadFailedMessage() || message == CVConceptMindReadFailedMessage()
                       || message == CVMangerMindReadFailedMessage();
    // A plain std::exception with one of these texts is not passed through: it has no own, so it
    // goes to the internal-error branch.
    if (own && fixed)
        return *own;

    // Native separators are used only in the text shown to the user; QFileInfo below still works
    // on the path as given.
    const QString file = QDir::toNativeSeparators(path);
    QString cause;
    QString advice = QStringLiteral("请确认该文件完整无损，或改用它的备份。");
    // Captures the line and the column from the XML message's prefix. For example, "XML 文件格式错误（第
    // 12 行，第 5 列）…" gives captured(1) "12" and captured(2) "5", which are reworded as a
    // corrupted-content cause.
    static const QRegularExpression xmlPosition(QStringLiteral("^XML 文件格式错误（第 (\\d+) 行，第 (\\d+) 列）"));
    const QRegularExpressionMatch position = xmlPosition.match(message);
    const QFileInfo info(path);
    // The permission check comes first, so an unreadable existing file is reported this way
    // whatever the exception says.
    if (info.exists() && !info.isReadable()) {
        cause = QStringLiteral("没有读取该文件的权限");
        advice = QStringLiteral("请检查该文件的访问权限。");
    } else if (!own) {
        cause = QStringLiteral("读取时发生内部错误");
        advice = QStringLiteral("请重新打开；如果问题仍然存在，请改用该文件的备份。");
    } else if (message.startsWith(QStringLiteral("无法读取文件 ["))) {
        // The system's reason is in English: the log takes it.
        cause = QStringLiteral("无法读取该文件");
        advice = QStringLiteral("请确认该文件存在、没有被其他程序占用，并且可以读取。");
        // The system's wording moves into the detail, so the message shows only the generic cause.
        detail = message;
    } else if (IsLimitMessage(message)) {
        // A limit message is shown as the cause with no advice appended, because the file itself
        // is not to blame. Its trailing "。" or "！" is trimmed so that the single "。" added below
        // does not double it.
        cause = message;
        while (cause.endsWith(u'。') || cause.endsWith(u'！'))
            cause.chop(1);
        return CVError(QStringLiteral("无法打开文件 [ %1 ]：%2。").arg(file, cause), detail);
    } else if (position.hasMatch()) {
        cause = QStringLiteral("文件内容已损坏或不完整（第 %1 行第 %2 列处不符合 XML 格式）")
                    .arg(position.captured(1), position.captured(2));
    } else {
        // Unlike the limit branch, an ASCII full stop is trimmed here too, because the message
        // ends in "。" below.
        cause = message;
        // The reader's own sentence may end in a full stop already.
        while (cause.endsWith(u'。') || cause.endsWith(u'！') || cause.endsWith(u'.'))
            cause.chop(1);
    }
    // The first line names the file and the cause, and the second line gives the advice.
    return CVError(QStringLiteral("无法打开文件 [ %1 ]：%2。\n%3").arg(file, cause, advice), detail);
}

CVError SaveFailed(const QString &path, const std::exception &failure)
{
    const auto *own = dynamic_cast<const CVError *>(&failure);
    const QString message = own ? own->message() : QString::fromLocal8Bit(failure.what());
    // An empty own detail falls back to the message, so the detail is never emptier than what was
    // caught.
    const QString detail = own && !own->detail().isEmpty() ? own->detail() : message;
    const QFileInfo file(path);
    // The folder is made absolute, so a relative path is checked against the working directory.
    const QFileInfo folder(file.absolutePath());
    QString cause;
    // The same advice goes with every cause.
    QString advice = QStringLiteral("请另选一个位置保存，原来的文件没有改动。");
    // The checks run from the most to the least specific, and the first that holds wins. The last
    // one is a catch-all for a writable place where the write still failed.
    if (path.isEmpty()) {
        cause = QStringLiteral("没有文件名");
    } else if (!folder.isDir()) {
        cause = QStringLiteral("文件夹不存在");
    } else if (file.isDir()) {
        cause = QStringLiteral("已有同名的文件夹");
    } else if (!folder.isWritable() || (file.exists() && !file.isWritable())) {
        cause = QStringLiteral("没有写入权限");
    } else {
        cause = QStringLiteral("写入失败（磁盘可能已满，或该位置不允许写入）");
    }
    return CVError(QStringLiteral("无法保存文件 [ %1 ]：%2。\n%3").arg(QDir::toNativeSeparators(path), cause, advice),
                   detail);
}

} // namespace DiagramFileErrors
