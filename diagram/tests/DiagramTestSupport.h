#pragma once
// A main window of the shell with the engine, the node controls and the
// editor loaded from a temporary program folder, prompts answered by a
// CVScriptedPrompt, and the desktop's data folder redirected.
#include "CVScriptedPrompt.h"
#include "ShellTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class TfrmDiagram;
class TfrmMain;
class TCVTabSet;

void Spin(int ms = 0);
// Saves an own-format map of two sheets ("甲", "乙") at path, the first with
// the central topic "计划".
void WriteSavedMap(const QString &path);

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

    TempProgramFolder folder;
    CVScriptedPrompt prompt;
    QTemporaryDir dataHome;
    TfrmMain *main = nullptr;
};
