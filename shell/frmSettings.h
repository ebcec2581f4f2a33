#pragma once
// The settings dialog "选项": every page of the settings-page registry as an
// entry of an owner-drawn list, the selected page's form beside it and its
// description under the list. OK stores every page, Cancel none. The page
// forms are borrowed: they go back to their owners when the dialog closes,
// when it is destroyed without closing, and when a page's ReadConfig throws
// while the dialog is being made (the exception then leaves the constructor).

#include "ORBInterface.h"

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QPointer>

class QLabel;
class QListWidget;
class QPushButton;
class QSplitter;
class QStackedLayout;

class TfrmSettings : public QDialog
{
    Q_OBJECT

public:
    // Lists the pages and lets each read its stored values.
    TfrmSettings(ICVConfigManager *configs, QWidget *mainWindow);
    ~TfrmSettings() override;

    QListWidget *ConfigList() const { return lbConfig; }
    const QPixmap &SelectionMark() const { return ilConfig; }

public slots:
    void btnOKClick();
    void btnCancelClick();
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void FormClose();
    void lbConfigClick();
    void SetTip(const QString &text);
    void ElideTip();

    struct BorrowedPage
    {
        QPointer<QWidget> form;
        QPointer<QWidget> owner;
    };

    CVPtr<ICVConfigManager> FConfigs;
    QList<BorrowedPage> FPages;
    QString FTip; // the selected page's description, whole
    QPixmap ilConfig;

    QListWidget *lbConfig;
    QSplitter *Splitter1;
    QWidget *Panel1;
    QLabel *lblTip;
    QPushButton *btnOK;
    QPushButton *btnCancel;
    QWidget *pnlConfig;
    QStackedLayout *FPageStack;
};
