#pragma once
// Modal "属性" dialog for one topic: shape (central topics only), line width,
// style and colour, and background, with a preview. The attributes
// command sets SelectNode and runs Execute; "确定" writes the choices into
// the topic, "取消" leaves it as it was. A width or style the lists do not
// hold (from a damaged file) stays as the topic has it unless the user
// picks another.

#include "ORBDiagramForm.h"

#include "CVGraphicStyle.h"

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class TCVColorBox;
class TCVSampleComboBox;
class TShapePreview;

class TfrmNodeAttributes : public TORBDiagramForm
{
    Q_OBJECT

public:
    explicit TfrmNodeAttributes(QWidget *parent = nullptr);

    // Loads the controls from the topic and shows the dialog modally.
    int Execute();

    bool IsMainNode() const { return FIsMainNode; }
    // What the preview shows: shape item (0 ellipse, 1 rectangle, 2 rounded),
    // pen and brush colour.
    int PreviewShape() const;
    TCVPen PreviewPen() const;
    TColor PreviewBrush() const;

protected:
    void DoSetSelectNode(TORBGraphicNode *Node) override;

private:
    void SetIsMainNode(bool Value);
    void FormShow();
    void cbbNodeStyleChange(int item);
    void cbbLineWidthChange(int item);
    void cbbLineStyleChange(int item);
    void btnOKClick();

    bool FIsMainNode = false;
    QGroupBox *GroupBox1;
    TCVSampleComboBox *cbbNodeStyle;
    QGroupBox *GroupBox2;
    TCVSampleComboBox *cbbLineWidth;
    TCVSampleComboBox *cbbLineStyle;
    QGroupBox *GroupBox3;
    TCVColorBox *cbbLineColor;
    TCVColorBox *cbbBackColor;
    QFrame *Bevel1;
    QPushButton *btnOK;
    QPushButton *btnCancel;
    QGroupBox *GroupBox4;
    TShapePreview *shpPreview;
    QLabel *lblPreview;
};
