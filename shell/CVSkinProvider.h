#pragma once
// Binds one form to the skin: owned by the form (so it goes with it), it
// gives the form the skin's style sheet in front of the form's own.

#include <QObject>

class QWidget;
class TCVSkinManager;

class TCVSkinProvider : public QObject
{
    Q_OBJECT

public:
    TCVSkinProvider(QWidget *form, TCVSkinManager *skin);
};
