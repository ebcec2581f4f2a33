// An XMind workbook of as many sheets as asked, each a central topic only.
#include "ArchiveTestSupport.h"

bool WriteXmindWorkbook(const QString &path, int sheets)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>"
                                 "<xmap-content xmlns=\"urn:xmind:xmap:xmlns:content:2.0\" version=\"2.0\">");
    for (int i = 0; i < sheets; ++i)
        xml += QStringLiteral("<sheet id=\"s%1\"><topic><title>中心</title></topic><title>页%1</title></sheet>").arg(i);
    xml += QStringLiteral("</xmap-content>");
    return WriteArchive(path, {{QStringLiteral("content.xml"), xml.toUtf8()}});
}
