// Export of the current sheet as a PNG, JPEG or BMP image.
#include "CVError.h"
#include "CVPrompt.h"
#include "DiagramFileNames.h"
#include "FDiagram.h"
#include "ORBDiagramUI.h"
#include "ORBGraphicFrame.h"

#include <QDir>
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
        DialogParent(), QStringLiteral("导出图片"), ProposedPictureName(w, entry),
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
    ShowTip(QStringLiteral("图片已导出到 %1").arg(QDir::toNativeSeparators(target)));
}

QString TDMUI::ProposedPictureName(TfrmDiagram *w, int entry) const
{
    // The map's own name in the map's folder; a map never saved takes the
    // name its first topic proposes, in the folder of the last export or
    // save.
    static const char *const kSuffixes[] = {".png", ".jpg", ".bmp"};
    const char *suffix = kSuffixes[entry >= 0 && entry < 3 ? entry : 0];
    QString folder;
    QString base;
    if (!w->FileName().isEmpty()) {
        const QFileInfo map(w->FileName());
        folder = map.absolutePath();
        base = map.completeBaseName();
    } else {
        base = DiagramFileNames::ProposedMapName(w->GetFirstDocName());
        if (base.endsWith(QLatin1String(".cv")))
            base.chop(3);
        const QString last = !FSavePicName.isEmpty() ? FSavePicName : FSaveDlgName;
        if (!last.isEmpty())
            folder = QFileInfo(last).absolutePath();
    }
    if (base.isEmpty())
        return FSavePicName;
    const QString name = base + QLatin1String(suffix);
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}
