#pragma once
// What reading a stored note found: whether the editor may treat the
// document it shows as the note.

#include <QString>

enum TCVNotesVerdict {
    // Everything in the note is in the document: the editor's form may
    // replace it.
    nvModelled,
    // The note holds what the document does not model (tables, lists,
    // fields, footnotes, drawing shapes): it stays as stored until the user
    // changes its content or format.
    nvNotFullyModelled,
    // The note passed a limit (size, nesting, binary data longer than the
    // note): shown read-only, as far as it was read, and never written back.
    nvOverLimit,
};

struct TCVNotesLoad
{
    TCVNotesVerdict Verdict = nvModelled;
    // For nvOverLimit: the message the pane shows above the note.
    QString Message;

    bool ReadOnly() const { return Verdict == nvOverLimit; }
    // Whether the editor may write its own form back without an edit.
    bool FullyModelled() const { return Verdict == nvModelled; }
};
