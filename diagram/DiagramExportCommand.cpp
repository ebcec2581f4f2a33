// Export of the current sheet as a PNG, JPEG or BMP image.
#include "CVError.h"
#include "CVPrompt.h"
#include "DiagramFileNames.h"
#include "FDiagram.h"
#include "ORBDiagramUI.h"
#include "ORBGraphicFrame.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

void TDMUI::actExportBmpExecute()
{
    TfrmDiagram *w = CurrentWindow();
    if (!w || !w->CurrentFrame())
        return;
    int entry = FSavePicFilter;
    const QString typed = CVPrompt::GetSaveFileName(
        DialogParent(), QStringLiteral("导出图片"), FSavePicName,
        QStringLiteral("Png文件|*.png|Jpg文件|*.jpg|Bmp文件|*.bmp"), QStringLiteral("png"), &entry);
    if (typed.isEmpty())
        return;
    FSavePicName = typed;
    FSavePicFilter = entry;

    // The typed suffix decides the format, so "x.png" never holds JPEG data.
    QByteArray format;
    const QString target = DiagramFileNames::ImageFileName(typed, entry, &format);
    if (target != typed && QFileInfo::exists(target)
        && CVPrompt::MessageBox(DialogParent(), QStringLiteral("%1 已存在。\n要替换它吗？").arg(target),
                                QStringLiteral("导出图片"), CVPrompt::MB_YESNO, CVPrompt::MB_ICONWARNING)
               != CVPrompt::IDYES)
        return;

    const QImage image = w->CurrentFrame()->ExportBitmap(); // raises the size message
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        throw CVError(QStringLiteral("无法保存文件 [ %1 ]：%2").arg(target, file.errorString()));
    QImageWriter writer(&file, format);
    if (!writer.write(image)) {
        file.cancelWriting();
        throw CVError(QStringLiteral("无法保存文件 [ %1 ]：%2").arg(target, writer.errorString()));
    }
    if (!file.commit())
        throw CVError(QStringLiteral("无法保存文件 [ %1 ]：%2").arg(target, file.errorString()));
}
