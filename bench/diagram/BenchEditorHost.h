#pragma once
// A main window of the shell (offscreen, 1600 x 1000) whose program folder
// lists the built engine and node controls, with the palette and command
// pictures as the build lays them out. The editor module this program links
// is the one the host would load; its entry is called by StartEditor.

#include <QTemporaryDir>

class ICVServices;
class TfrmMain;

class TBenchEditorHost
{
public:
    TBenchEditorHost();

    void StartEditor();
    // Closes the map windows and ends the editor module's user interface.
    void StopEditor();

    QTemporaryDir Dir;
    TfrmMain *Main = nullptr;

private:
    void (*m_diagramInit)(ICVServices *) = nullptr;
};
