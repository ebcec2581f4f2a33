// A small ConceptDraw MINDMAP document: no public file of the format exists.
#include "ArchiveTestSupport.h"

// Writes an archive at path holding CDDocument.xml, with one main topic named mainTopic and one
// child branch; returns WriteArchive's result.
bool WriteConceptDrawDocument(const QString &path, const QString &mainTopic)
{
    // mainTopic is HTML-escaped before it is inserted, so markup characters in it keep the XML
    // well formed.
    const QString xml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Document><Projects><Project>"
                       "<Project>P</Project><Name>%1</Name><MTask><OutlineNumber>0</OutlineNumber>"
                       "<BranchPos PreferedWidth=\"120\"><Position x=\"0\" y=\"0\"/></BranchPos></MTask>"
                       "<Task><OutlineNumber>1</OutlineNumber><Name>分支</Name><Hyperlinks></Hyperlinks></Task>"
                       "</Project></Projects></Document>")
            .arg(mainTopic.toHtmlEscaped());
    return WriteArchive(path, {{QStringLiteral("CDDocument.xml"), xml.toUtf8()}});
}
