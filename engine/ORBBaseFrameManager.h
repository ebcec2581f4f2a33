#pragma once
// The sheets of one document, in tab order, with their captions. It owns the
// sheets and the widgets showing them. Each file format derives from it and
// supplies DoOpen and DoSave.

#include <QList>
#include <QPair>
#include <QString>

class TORBGraphicFrame;

class TORBBaseFrameManager
{
public:
    TORBBaseFrameManager();
    // Frees every sheet still listed.
    virtual ~TORBBaseFrameManager();

    TORBBaseFrameManager(const TORBBaseFrameManager &) = delete;
    TORBBaseFrameManager &operator=(const TORBBaseFrameManager &) = delete;

    // Where Save writes; left empty, the editor asks for a name first.
    QString FileName;

    // Appends the sheet under Name (Frame.Caption := Name); takes ownership.
    void Add(const QString &Name, TORBGraphicFrame *Frame);
    // Frees the Index-th sheet's widget, then the sheet, then drops the
    // entry. Raises CVError for an index out of range.
    void Remove(int Index);
    void Clear();
    int Count() const { return int(m_sheets.size()); }
    // The Index-th sheet, or none out of range.
    TORBGraphicFrame *GetItem(int Index) const;
    // Raise CVError for an index out of range.
    QString GetItemText(int Index) const;
    void SetItemText(int Index, const QString &Value);
    int IndexOf(const TORBGraphicFrame *Frame) const;

    void Open(const QString &FileName, TORBGraphicFrame *Frame);
    void Open();
    void Save();

    virtual void DoOpen();
    virtual void DoOpen(const QString &FileName, TORBGraphicFrame *Frame);
    virtual void DoSave();

private:
    void CheckIndex(int Index) const;
    static void FreeSheet(TORBGraphicFrame *frame);

    QList<QPair<QString, TORBGraphicFrame *>> m_sheets;
};

// The class a document picks its manager by (own format or an importer),
// created through Create().
class TCVFrameManagerClasses
{
public:
    using Factory = TORBBaseFrameManager *(*)();

    TCVFrameManagerClasses() = default;
    TCVFrameManagerClasses(Factory factory, const char *className)
        : m_factory(factory), m_className(className) {}

    template <typename T> static TCVFrameManagerClasses Of(const char *className)
    {
        return TCVFrameManagerClasses([]() -> TORBBaseFrameManager * { return new T; },
                                      className);
    }

    bool IsNull() const { return m_factory == nullptr; }
    // A new manager of the class (null for an empty class reference).
    TORBBaseFrameManager *Create() const { return m_factory ? m_factory() : nullptr; }
    QString ClassName() const { return QString::fromLatin1(m_className); }
    bool operator==(const TCVFrameManagerClasses &o) const { return m_factory == o.m_factory; }
    bool operator!=(const TCVFrameManagerClasses &o) const { return m_factory != o.m_factory; }

private:
    Factory m_factory = nullptr;
    const char *m_className = "";
};
