#pragma once
// Keeps hostile markup away from gumbo's tree builder. The builder walks its
// stack of open elements (and its list of open formatting elements) for most
// tokens, so deeply nested or explosively misnested markup costs it quadratic
// time, and reopened formatting elements can multiply the number of nodes.
//
// gumbo also aborts the program on some markup with svg or math in tables
// (a failed assertion of its own), and frees its tree recursively.
//
// Check() reads the markup once, in linear time, and follows the open
// elements the way the tree builder will, leaning towards more depth, never
// less; it refuses svg, math, framesets, templates and anything but options
// inside a select box, none of which a note needs. When a limit would be
// passed, Flatten() gives the markup to parse instead: the same text with
// paragraph and line breaks only, which gumbo parses in linear time at a
// constant depth.

#include <QByteArray>

class TCVHtmlInputGuard
{
public:
    struct TLimits
    {
        int MaxDepth = 512;           // open elements at one time
        int MaxNodes = 300000;        // elements, text runs and comments made
        int MaxAttributes = 64;       // on one tag (duplicates are searched linearly)
        int MaxAllAttributes = 600000;
        int MaxFormatting = 64;       // open or reopenable formatting elements
        // Bytes of text times the depth they stand at: the builder looks
        // through its open elements for every character.
        qint64 MaxTextWork = 400000000;
    };

    // True when the UTF-8 markup stays within the limits.
    static bool Check(const QByteArray &html, const TLimits &limits);
    static bool Check(const QByteArray &html) { return Check(html, TLimits()); }

    // The markup reduced to text, <p> for block edges and <br> (at most
    // maxBreaks of both; later ones become spaces).
    static QByteArray Flatten(const QByteArray &html, int maxBreaks);
};
