#include "CVRtfCodePages.h"

#include <QByteArray>
#include <QHash>
#include <QTextCodec>

int TCVRtfCodePages::FromCharset(int charset, int documentCodePage)
{
    switch (charset) {
    case 0: return 1252;   // ANSI
    case 2: return 1252;   // symbol fonts: bytes stand for themselves
    case 77: return 10000; // Mac Roman
    case 128: return 932;  // Shift-JIS
    case 129: return 949;  // Hangul
    case 134: return 936;  // GB2312 (written by GBK programs)
    case 136: return 950;  // Big5
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: case 255: return 437; // OEM
    default: return documentCodePage;
    }
}

QTextCodec *TCVRtfCodePages::Codec(int codePage)
{
    // Only the user-interface thread reads notes; the table is filled once
    // per code page.
    static QHash<int, QTextCodec *> codecs;
    const auto found = codecs.constFind(codePage);
    if (found != codecs.constEnd())
        return *found;
    QList<QByteArray> names;
    switch (codePage) {
    case 936: names = {"GB18030", "GBK"}; break; // GB18030 reads every GBK byte pair
    case 950: names = {"Big5", "Big5-HKSCS"}; break;
    case 932: names = {"Shift_JIS", "windows-31j"}; break;
    case 949: names = {"windows-949", "CP949", "EUC-KR"}; break;
    case 874: names = {"windows-874", "TIS-620"}; break;
    case 437: names = {"IBM437", "cp437"}; break;
    case 10000: names = {"macintosh", "Apple Roman"}; break;
    case 65001: names = {"UTF-8"}; break;
    default: names = {"windows-" + QByteArray::number(codePage)}; break;
    }
    QTextCodec *codec = nullptr;
    for (const QByteArray &name : names) {
        if ((codec = QTextCodec::codecForName(name)))
            break;
    }
    if (!codec)
        codec = codePage == 1252 ? QTextCodec::codecForName("ISO-8859-1") : Codec(1252);
    codecs.insert(codePage, codec);
    return codec;
}
