#pragma once
// The sharing module's user-interface part: at creation it appends a
// separator and the share button to the application toolbar; the button
// opens the sharing page of the maker's web site in the browser. Without the
// application service or a toolbar it adds nothing.

#include "ORBInterface.h"

#include <QIcon>
#include <QObject>
#include <QPointer>

class QAction;

class TCVDMUI : public QObject
{
    Q_OBJECT

public:
    // Makes the module's one instance (CVDMUI), owned by the application.
    static TCVDMUI *Create();

    explicit TCVDMUI(QObject *parent = nullptr);
    ~TCVDMUI() override;

    // Both nullptr when nothing was added.
    QAction *Separator() const { return FSeparator; }
    QAction *ShareButton() const { return FShareButton; }

    // The share button's 32 x 32 image.
    static QIcon ShareImage();

private:
    void DataModuleCreate();
    void OnShareClick();

    CVPtr<ICVApplication> FIntfApp;
    QAction *FSeparator = nullptr;
    QAction *FShareButton = nullptr;
};

extern QPointer<TCVDMUI> CVDMUI;
