/*
 * Implements the shared test helpers: an event log that hooks a sheet's event callbacks and
 * appends one text line per event, a scope guard that fakes held modifier keys through CVKeyState,
 * and the start of the test program, which builds the application before running the tests.
 */
#include "TestKit.h"

#include "CVKeyState.h"
#include "ORBGraphicNode.h"

#include <QApplication>

#include <gtest/gtest.h>

EventLog::EventLog(TORBGraphicFrame &frame)
{
    // Topics are logged by their text and a null topic as "-", so "click:-" is a click with no
    // topic.
    auto name = [](TORBGraphicNode *n) { return n ? n->Text() : QStringLiteral("-"); };
    frame.OnNodeClick = [this, name](TORBGraphicNode *n) { Lines << "click:" + name(n); };
    frame.OnNodeDeactivate = [this, name](TORBGraphicNode *n) { Lines << "deactivate:" + name(n); };
    frame.OnNodeChanged = [this, name](TORBGraphicNode *n) { Lines << "changed:" + name(n); };
    frame.OnNodeDelete = [this, name](TORBGraphicNode *n) { Lines << "delete:" + name(n); };
    frame.OnLinkLineChanged = [this, name](TCVGraphic *g) {
        // A link change reports either a topic or a line; only a topic has a name, so any other
        // graphic logs as "link:line".
        if (g->Kind() == gkNode)
            Lines << "link:" + name(static_cast<TORBGraphicNode *>(g));
        else
            Lines << QStringLiteral("link:line");
    };
    frame.OnFrameClick = [this](TORBGraphicFrame *) { Lines << QStringLiteral("frameclick"); };
    frame.OnFrameActive = [this](TORBGraphicFrame *f) { Lines << "active:" + f->Caption; };
    frame.OnNodeDrag = [this, name](TORBGraphicNode *s, TORBGraphicNode *d) {
        Lines << "drag:" + name(s) + ">" + name(d);
    };
    frame.OnIconClick = [this, name](TORBGraphicNode *n) { Lines << "icon:" + name(n); };
}

// Empties the log, so the next check sees only the events that come after it.
QStringList EventLog::Take()
{
    QStringList out = Lines;
    Lines.clear();
    return out;
}

QStringList EventLog::Only(const QString &prefix) const
{
    QStringList out;
    for (const QString &l : Lines)
        if (l.startsWith(prefix))
            out << l;
    return out;
}

HeldKeys::HeldKeys(Qt::KeyboardModifiers mods)
{
    CVKeyState::SetSource([mods] { return mods; });
}

HeldKeys::~HeldKeys()
{
    // Sets the no-key source again rather than the previous one, so nested HeldKeys scopes do not
    // restore each other.
    CVKeyState::SetSource([] { return Qt::KeyboardModifiers(); });
}

int RunTests(int argc, char **argv, void (*setUp)())
{
    // The application must exist before any test builds a widget or window.
    QApplication app(argc, argv);
    // No real keyboard in tests: nothing is held unless a test says so.
    CVKeyState::SetSource([] { return Qt::KeyboardModifiers(); });
    if (setUp)
        setUp();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
