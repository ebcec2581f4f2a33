#include "CVQtTextCatalogue.h"

#include <cstring>

namespace {

struct TEntry
{
    const char *Context;
    const char *Source;
    const char *Text;
};

// Context and source text as Qt writes them; the disambiguation does not
// matter for these entries.
const TEntry kEntries[] = {
    // The type column of the file dialogs and the explorer's file list.
    {"QAbstractFileIconProvider", "Folder", "文件夹"},
    {"QAbstractFileIconProvider", "File Folder", "文件夹"},
    {"QAbstractFileIconProvider", "Drive", "驱动器"},
    {"QAbstractFileIconProvider", "Alias", "替身"},
    {"QAbstractFileIconProvider", "Shortcut", "快捷方式"},
    {"QFileSystemModel", "Size", "大小"},
    {"QFileSystemModel", "Type", "类型"},
    {"QFileSystemModel", "Kind", "类型"},
    {"QFileDialog", "Directory", "目录"},
    {"QFileDialog", "&Cancel", "取消(&C)"},
    // Buttons some platforms give the discard answer of a save question.
    {"QPlatformTheme", "Close without Saving", "关闭但不保存"},
    {"QPlatformTheme", "Don't Save", "不保存"},
    // The tool bar's menu of hidden buttons.
    {"QToolBar", "Customize...", "自定义..."},
    {"QMainWindowLayout", "Extension", "更多"},
    {"QToolBarExtension", "Extension", "更多"},
};

} // namespace

CVQtTextCatalogue::CVQtTextCatalogue(QObject *parent)
    : QTranslator(parent)
{
}

QString CVQtTextCatalogue::translate(const char *context, const char *sourceText, const char *, int) const
{
    if (!context || !sourceText)
        return QString();
    for (const TEntry &entry : kEntries)
        if (std::strcmp(entry.Context, context) == 0 && std::strcmp(entry.Source, sourceText) == 0)
            return QString::fromUtf8(entry.Text);
    return QString();
}
