#pragma once
// The sharing plug-in's only visible part: a share button, after a separator,
// at the end of the application toolbar, which opens the web site's sharing
// page in the browser. The toolbar belongs to the editor plug-in, so when it
// or the application service is missing the button is simply left out.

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
