#pragma once
// How pictures and objects of a note stand in its QTextDocument: each is one
// object replacement character with a QTextImageFormat. Its name is a
// document image resource (what is shown); the properties below say what is
// written back.
//
// - A picture or object read from a note keeps its whole RTF group, byte for
//   byte, in kCVNotesGroupProperty; the writer gives that group back as is.
// - A picture inserted or pasted in the editor holds its PNG or JPEG file in
//   kCVNotesPictureDataProperty and "png"/"jpeg" in
//   kCVNotesPictureTypeProperty; the writer encodes it as \pngblip or
//   \jpegblip.

#include <QTextFormat>

constexpr int kCVNotesGroupProperty = QTextFormat::UserProperty + 0x4E01;
constexpr int kCVNotesPictureDataProperty = QTextFormat::UserProperty + 0x4E02;
constexpr int kCVNotesPictureTypeProperty = QTextFormat::UserProperty + 0x4E03;
