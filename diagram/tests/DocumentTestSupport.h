#pragma once
// The document commands' tests: a main window with the editor, maps and
// other programs' files in a folder of their own, and the import dialogs
// answered as a user fills them.
#include "DiagramTestSupport.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

class TfrmDiagram;

// A ConceptDraw MINDMAP document (ConceptDrawFixture.cpp) with one project
// whose main topic is mainTopic and one task below it; false when it
// cannot be written.
bool WriteConceptDrawDocument(const QString &path, const QString &mainTopic);
// An XMind workbook (XmindFixture.cpp) of `sheets` sheets, each with its
// central topic only; false when it cannot be written.
bool WriteXmindWorkbook(const QString &path, int sheets);

class DocumentTest : public EditorTest
{
protected:
    void SetUp() override;

    // A path in the test's file folder.
    QString Path(const QString &name) const { return files.filePath(name); }
    static QByteArray Bytes(const QString &path);
    // A real map file of the other programs, or empty when the corpus does
    // not hold it.
    static QString Corpus(const QString &relative);
    // A ConceptDraw MINDMAP document with one project whose main topic is
    // mainTopic and one task below it.
    QString WriteConceptDraw(const QString &name, const QString &mainTopic);

    // The next import dialog: path typed, "创建新文档" set or cleared, 确定.
    void AnswerImport(const QString &typed, bool newDoc = true);
    // The window the commands act on.
    static TfrmDiagram *Current();
    static QStringList Tabs(TfrmDiagram *w);
    // Tab i, entry i and sheet i belong together.
    static void ExpectInStep(TfrmDiagram *w);
    // Texts of the status bar's tip panel.
    QString Tip() const;

    QTemporaryDir files;
};
