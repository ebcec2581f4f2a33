#pragma once
// The ".cv" file association. Its keys, named as under HKEY_CLASSES_ROOT
// (".cv" = "cvfile", "cvfile\shell\open\command", "cvfile\DefaultIcon"), live
// in a small key/value store of our own, and the association takes effect on
// the desktop through its Linux form: a MIME type for "*.cv" in
// $XDG_DATA_HOME/mime/packages and a .desktop entry in
// $XDG_DATA_HOME/applications that opens a file with the program (its path
// quoted). Removing the association removes only entries we wrote; another
// program's file or extension key is never touched. Failures are skipped
// without a message.

#include <QString>
#include <QStringList>

class CVFileAssociation
{
public:
    static const QString ExtKey;     // ".cv"
    static const QString ProgId;     // "cvfile", the value of ".cv" and its own key
    static const QString CommandKey; // "cvfile\shell\open\command"
    static const QString IconKey;    // "cvfile\DefaultIcon"
    static const QString MimeType;   // "application/x-corvanta"

    // dataHome: the user's data folder; empty for $XDG_DATA_HOME (or
    // ~/.local/share when unset).
    explicit CVFileAssociation(const QString &dataHome = QString());

    // The key/value store. A key's value is its default (unnamed) value.
    bool KeyExists(const QString &key) const;
    QString ReadValue(const QString &key) const; // "" when absent
    bool IsExpandable(const QString &key) const; // written as an expandable string
    QStringList Keys() const;                    // in the order written
    bool WriteValue(const QString &key, const QString &value, bool expandable = false);
    bool DeleteKey(const QString &key); // with every key below it

    // Writes the three keys in order, then the MIME type and the desktop
    // entry. programPath: the program that opens the files; empty for the
    // running program.
    void Assign(const QString &programPath = QString());
    // Deletes ".cv" (while it names "cvfile") and "cvfile" with everything
    // below it, and our MIME type and desktop entry.
    void Remove();
    bool IsAssigned() const;

    QString StoreFile() const;
    QString MimeFile() const;
    QString DesktopFile() const;

    // After a change, refresh the desktop's MIME and application caches
    // (update-mime-database, update-desktop-database) when those tools exist.
    // On by default.
    void SetRefreshDesktopCaches(bool refresh) { m_refreshCaches = refresh; }

    // The text of the desktop entry's Exec key for a program path: quoted
    // and escaped as the Desktop Entry format wants; "" for a path that
    // cannot be written there.
    static QString DesktopExec(const QString &programPath);

private:
    void refreshCaches(bool mime, bool desktop) const;

    QString m_dataHome;
    bool m_refreshCaches = true;
};
