// libFuzzer target: the notes' RTF reader on arbitrary bytes, both as a
// stored description (UTF-8 text from the map file) and as RTF bytes from a
// file; what was read is written back, and the written form must read and
// write back to the same bytes.
// Links: CVNotesCodec, Qt6::Gui.

#include "CVNotesCodec.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void CheckStable(const QTextDocument &first)
{
    const QByteArray once = TCVNotesCodec::ToRtf(&first);
    QTextDocument second;
    TCVNotesCodec::Load(QString::fromLatin1(once), &second);
    const QByteArray twice = TCVNotesCodec::ToRtf(&second);
    if (twice != once) {
        fprintf(stderr, "notes not stable:\n--- written once\n%s\n--- written again\n%s\n", once.constData(),
                twice.constData());
        abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QGuiApplication *app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "notes_rtf_reader";
        static char *argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    Q_UNUSED(app);
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    QTextDocument fromText;
    TCVNotesCodec::Load(QString::fromUtf8(bytes), &fromText);
    CheckStable(fromText);

    QTextDocument fromBytes;
    TCVNotesCodec::LoadRtf(bytes, &fromBytes);
    CheckStable(fromBytes);
    return 0;
}
