#pragma once
// A main window of the shell with the engine, the node controls and the
// editor loaded from a temporary program folder, prompts answered by a
// CVScriptedPrompt, and the desktop's data folder redirected.
#include "CVScriptedPrompt.h"
#include "ShellTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class QAction;
class TfrmDiagram;
class TfrmMain;
class TCVTabSet;

// Runs posted events, deferred deletions included, then waits ms.
void Spin(int ms = 0);
// An own-format map of two sheets "甲" and "乙", the first with one central
// topic (text firstTopic) at (1400, 1300).
void WriteMap(const QString &path, const QString &firstTopic = QStringLiteral("计划"));

class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates, shows and activates the main window, whose start step opens
    // a new map (or the command-line file set with TDMUI::SetStartArguments).
    TfrmMain *CreateMain();
    // The document windows in the registry's order.
    QList<TfrmDiagram *> Windows() const;
    TfrmDiagram *NewMap();
    // Writes a file into the temporary folder; answers its path.
    QString WriteFile(const QString &name, const QByteArray &content) const;
    // Runs a command from the event loop, as a menu or a key does: a
    // failure reaches the default handler (prompt.exceptions()).
    void Run(QAction *action);

    TempProgramFolder folder;
    CVScriptedPrompt prompt;
    QTemporaryDir dataHome;
    TfrmMain *main = nullptr;
};
