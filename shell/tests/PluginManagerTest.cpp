// Loading the modules of "CVPlugin.ini": file order, each entry called before
// the next section is read, the failure rules, and the exits in load order.

#include "CVError.h"
#include "ORBPluginManager.h"
#include "ORBServices.h"
#include "ShellTestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

struct ExpectedItem
{
    // Expected as both the item's Name and, joined to the program folder by folder.File, its Path,
    // so every listed item must sit directly in the program folder.
    const char *name;
    // Compared with Handle != nullptr; when false, both entry pointers must also be null, not just
    // the handle.
    bool loaded;
    // Expected IsPackaged; in the cases it is false only for "IsPackaged=0", while "1", "yes" and
    // a missing key all give true.
    bool packaged;
};

// One row of the parameterized load test: the list text, the failures the test modules act on, the
// expected error fragment, and the exact log and item list in order.
struct LoadCase
{
    const char *title;
    const char *list;       // CVPlugin.ini; %BROKEN% is a file no loader accepts
    // Module name, a colon, then the hook to fail; the cases use init, initstd, initother and
    // uninit.
    const char *failures;   // CV_TEST_PLUGIN_FAIL
    // Only the first character is tested, so any non-empty text means Load must throw a CVError
    // whose message contains it.
    const char *error;      // part of the expected message, "" for none
    // The whole log in order, so a skipped module that still got loaded, or an entry called twice,
    // shows up as a mismatch.
    std::vector<const char *> log;
    std::vector<ExpectedItem> items;
};

// gtest prints a parameter through this overload when a case fails, so failures show only the case
// title.
void PrintTo(const LoadCase &c, std::ostream *os) { *os << c.title; }

// Empty fixture; it exists only so TEST_P and INSTANTIATE_TEST_SUITE_P can bind LoadCase.
class PluginLoad : public ::testing::TestWithParam<LoadCase>
{
};

} // namespace

TEST_P(PluginLoad, FollowsTheListAndItsFailureRules)
{
    const LoadCase &c = GetParam();
    TempProgramFolder folder;
    // Every case gets the same four modules and the broken file, so its outcome depends only on
    // which names its list names.
    for (char letter : {'A', 'B', 'C', 'U'})
        folder.CopyPlugin(letter);
    // libBroken.so exists but is never loaded, which separates "cannot load" from a missing file
    // (libMissing.so): the first is listed, the second is not.
    folder.WriteBrokenModule();
    // A module beside the program folder, which no list may reach with "..".
    QFile::copy(folder.File(QStringLiteral("libTestPluginA.so")), folder.File(QStringLiteral("../libOutside.so")));
    folder.WriteFile(QStringLiteral("CVPlugin.ini"), c.list);
    // Set before Load so the modules see their failures when they are loaded and their entries
    // called.
    folder.SetFailures(QString::fromLatin1(c.failures));

    CVPtr<TORBServices> services(new TORBServices);
    TORBPluginManager manager;
    QString error;
    // Only CVError is caught; any other exception escaping Load fails the test, so the "anything
    // else" case also requires a CVError naming the file.
    try {
        manager.Load(services.get());
    } catch (const CVError &e) {
        error = e.message();
    }

    // contains rather than equality: the case gives only a fragment of the message, such as the
    // file name.
    if (*c.error)
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
    else
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();

    QStringList expectedLog;
    for (const char *line : c.log)
        expectedLog << QString::fromLatin1(line);
    EXPECT_EQ(folder.Log(), expectedLog);

    // ASSERT rather than EXPECT because the loop below indexes c.items by the manager's count.
    ASSERT_EQ(manager.Count(), int(c.items.size()));
    for (int i = 0; i < manager.Count(); ++i) {
        const TORBPluginItem &item = manager.GetItem(i);
        const ExpectedItem &expected = c.items[i];
        EXPECT_EQ(item.Name, QString::fromLatin1(expected.name));
        // For "../libOutside.so" no item is expected at all, so a path outside the program folder
        // is dropped rather than listed.
        EXPECT_EQ(item.Path, folder.File(QString::fromLatin1(expected.name)));
        EXPECT_EQ(item.Handle != nullptr, expected.loaded) << expected.name;
        EXPECT_EQ(item.IsPackaged, expected.packaged) << expected.name;
        // A module that failed to load must leave no entry pointers behind.
        if (!expected.loaded) {
            EXPECT_EQ(item.InitEntry, nullptr);
            EXPECT_EQ(item.UninitEntry, nullptr);
        }
    }
    CVServices = nullptr;
}

// In the first case the sections run Second, First, Third, so B, A, C load in that order and each
// init is logged before the next load: file order, not section names. A failing package ends
// loading with its file named in the error, stays listed, and the sections after it are neither
// loaded nor listed.
INSTANTIATE_TEST_SUITE_P(
    Cases, PluginLoad,
    ::testing::Values(
        LoadCase{"FileOrderEachEntryBeforeTheNextLoad",
                 "[Second]\nName=libTestPluginB.so\n[First]\nName=libTestPluginA.so\nDescription=A\n"
                 "[Third]\nName=libTestPluginC.so\n",
                 "", "",
                 {"load TestPluginB", "init TestPluginB", "load TestPluginA", "init TestPluginA",
                  "load TestPluginC", "init TestPluginC"},
                 {{"libTestPluginB.so", true, true}, {"libTestPluginA.so", true, true},
                  {"libTestPluginC.so", true, true}}},
        LoadCase{"EmptyListLoadsNothing", "", "", "", {}, {}},
        LoadCase{"MissingFilesNamelessSectionsAndOutsideNamesAreSkippedSilently",
                 "[1]\nName=libMissing.so\n[2]\nDescription=no name\n[3]\nName=../libOutside.so\n"
                 "[4]\nName=libTestPluginA.so\n",
                 "", "",
                 {"load TestPluginA", "init TestPluginA"},
                 {{"libTestPluginA.so", true, true}}},
        LoadCase{"PlainLibraryThatFailsStaysListedAndLoadingGoesOn",
                 "[1]\nName=libBroken.so\nIsPackaged=0\n[2]\nName=libTestPluginA.so\nIsPackaged=0\n",
                 "", "",
                 {"load TestPluginA", "init TestPluginA"},
                 {{"libBroken.so", false, false}, {"libTestPluginA.so", true, false}}},
        LoadCase{"PlainLibraryWithAnUnresolvedSymbolFailsToLoadRatherThanCrashLater",
                 "[1]\nName=libTestPluginU.so\nIsPackaged=0\n[2]\nName=libTestPluginA.so\n",
                 "", "",
                 {"load TestPluginA", "init TestPluginA"},
                 {{"libTestPluginU.so", false, false}, {"libTestPluginA.so", true, true}}},
        LoadCase{"PackageThatFailsEndsLoading_IsPackaged1",
                 "[1]\nName=libTestPluginA.so\n[2]\nName=libBroken.so\nIsPackaged=1\n[3]\nName=libTestPluginB.so\n",
                 "", "libBroken.so",
                 {"load TestPluginA", "init TestPluginA"},
                 {{"libTestPluginA.so", true, true}, {"libBroken.so", false, true}}},
        LoadCase{"PackageThatFailsEndsLoading_IsPackagedNotANumber",
                 "[1]\nName=libTestPluginA.so\n[2]\nName=libBroken.so\nIsPackaged=yes\n[3]\nName=libTestPluginB.so\n",
                 "", "libBroken.so",
                 {"load TestPluginA", "init TestPluginA"},
                 {{"libTestPluginA.so", true, true}, {"libBroken.so", false, true}}},
        LoadCase{"PackageThatFailsEndsLoading_IsPackagedMissing",
                 "[1]\nName=libTestPluginA.so\n[2]\nName=libBroken.so\n[3]\nName=libTestPluginB.so\n",
                 "", "libBroken.so",
                 {"load TestPluginA", "init TestPluginA"},
                 {{"libTestPluginA.so", true, true}, {"libBroken.so", false, true}}},
        LoadCase{"EntryThrowingTheSystemErrorEndsLoading",
                 "[1]\nName=libTestPluginA.so\n[2]\nName=libTestPluginB.so\n[3]\nName=libTestPluginC.so\n",
                 "TestPluginB:init", "模块故障 TestPluginB",
                 {"load TestPluginA", "init TestPluginA", "load TestPluginB", "init TestPluginB"},
                 {{"libTestPluginA.so", true, true}, {"libTestPluginB.so", true, true}}},
        LoadCase{"EntryThrowingAStandardExceptionEndsLoading",
                 "[1]\nName=libTestPluginA.so\n[2]\nName=libTestPluginB.so\n[3]\nName=libTestPluginC.so\n",
                 "TestPluginB:initstd", "standard failure",
                 {"load TestPluginA", "init TestPluginA", "load TestPluginB", "init TestPluginB"},
                 {{"libTestPluginA.so", true, true}, {"libTestPluginB.so", true, true}}},
        LoadCase{"EntryThrowingAnythingElseEndsLoading",
                 "[1]\nName=libTestPluginA.so\n[2]\nName=libTestPluginB.so\n[3]\nName=libTestPluginC.so\n",
                 "TestPluginB:initother", "libTestPluginB.so",
                 {"load TestPluginA", "init TestPluginA", "load TestPluginB", "init TestPluginB"},
                 {{"libTestPluginA.so", true, true}, {"libTestPluginB.so", true, true}}}),
    [](const ::testing::TestParamInfo<LoadCase> &info) { return std::string(info.param.title); });

// Without CVPlugin.ini, Load throws at once: no module is loaded, nothing is listed and the log
// stays empty.
TEST(PluginManager, MissingListRaisesBeforeAnythingLoads)
{
    TempProgramFolder folder;
    folder.CopyPlugin('A');
    TORBPluginManager manager;
    EXPECT_EQ(manager.FileName(), folder.File(QStringLiteral("CVPlugin.ini")));
    try {
        // A null registry is enough because the error comes before any module could need it.
        manager.Load(nullptr);
        // Reached only if Load returns normally.
        FAIL() << "no error";
    } catch (const CVError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("INI配置插件文件不存在"));
    }
    EXPECT_EQ(manager.Count(), 0);
    EXPECT_TRUE(folder.Log().isEmpty());
    // An out-of-range index throws CVError rather than reading past the empty list.
    EXPECT_THROW(manager.GetItem(0), CVError);
}

// Prepare walks the list like Load, loading each module and calling its prepare hook with the
// program's arguments; the broken plain library is passed over.
TEST(PluginManager, PrepareHandsTheArgumentsToEachListedModuleBeforeItsStart)
{
    TempProgramFolder folder;
    for (char letter : {'A', 'C'})
        folder.CopyPlugin(letter);
    folder.WriteBrokenModule();
    folder.WriteFile(QStringLiteral("CVPlugin.ini"),
                     "[1]\nName=libTestPluginC.so\n[2]\nName=libBroken.so\nIsPackaged=0\n"
                     "[3]\nName=libTestPluginA.so\n");
    // QByteArray keeps writable storage for argv's char pointers; the non-ASCII path checks that
    // the argument reaches the hook unchanged.
    QByteArray program("Corvanta"), map("/home/user/地图.cv");
    // Null-terminated like main's argv; argc below is 2, so the program name plus one argument.
    char *argv[] = {program.data(), map.data(), nullptr};
    TORBPluginManager().Prepare(2, argv);
    EXPECT_EQ(folder.Log(), QStringList({QStringLiteral("load TestPluginC"), QStringLiteral("prepare TestPluginC /home/user/地图.cv"),
                                         QStringLiteral("load TestPluginA"), QStringLiteral("prepare TestPluginA /home/user/地图.cv")}));

    // The start that follows finds the modules loaded: each is started, none loaded twice.
    CVPtr<TORBServices> services(new TORBServices);
    TORBPluginManager manager;
    manager.Load(services.get());
    // Substring filter: still only the two load lines written during Prepare.
    EXPECT_EQ(folder.Log().filter(QStringLiteral("load ")).size(), 2);
    // The entries run in list order, C then A, even though both were loaded earlier.
    EXPECT_EQ(folder.Log().filter(QStringLiteral("init ")), QStringList({QStringLiteral("init TestPluginC"), QStringLiteral("init TestPluginA")}));
    CVServices = nullptr;
}

namespace {

// One preparation case: the list and the module names whose load and prepare lines are expected,
// in order.
struct PrepareCase
{
    const char *title;
    const char *list;                   // CVPlugin.ini
    std::vector<const char *> prepared; // the modules prepared, in order
};

void PrintTo(const PrepareCase &c, std::ostream *os) { *os << c.title; }

class PluginPrepare : public ::testing::TestWithParam<PrepareCase>
{
};

} // namespace

// Preparation loads no module that the start's loading never reaches: it
// ends at the same failing package, and the start loads nothing it did not.
TEST_P(PluginPrepare, StopsWhereLoadingStops)
{
    const PrepareCase &c = GetParam();
    TempProgramFolder folder;
    for (char letter : {'A', 'B', 'C', 'U'})
        folder.CopyPlugin(letter);
    folder.WriteBrokenModule();
    folder.WriteFile(QStringLiteral("CVPlugin.ini"), c.list);
    QByteArray program("Corvanta");
    char *argv[] = {program.data(), nullptr};

    TORBPluginManager().Prepare(1, argv);
    QStringList expected;
    for (const char *name : c.prepared)
        expected << QStringLiteral("load ") + QLatin1String(name) << QStringLiteral("prepare ") + QLatin1String(name) + QLatin1Char(' ');
    EXPECT_EQ(folder.Log(), expected);

    CVPtr<TORBServices> services(new TORBServices);
    TORBPluginManager manager;
    // Some lists end in a failing package; the error is ignored because only the number of loads
    // is checked.
    try {
        manager.Load(services.get());
    } catch (const CVError &) {
    }
    const QStringList log = folder.Log();
    // Anchored at "^load " so only load lines count; equality with the prepared count means the
    // start loaded nothing that preparation skipped.
    EXPECT_EQ(log.filter(QRegularExpression(QStringLiteral("^load "))).size(), int(c.prepared.size()))
        << log.join(QLatin1Char('|')).toStdString();
    CVServices = nullptr;
}

// With IsPackaged=yes, libTestPluginU.so counts as a package, so its failure stops preparation
// after B and A is never loaded; with IsPackaged=0, U and libBroken.so are passed over and A then
// C are prepared; a failing first package prepares nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, PluginPrepare,
    ::testing::Values(
        PrepareCase{"PackageThatCannotBeLoadedEndsIt",
                    "[1]\nName=libTestPluginA.so\n[2]\nName=libBroken.so\n[3]\nName=libTestPluginB.so\n",
                    {"TestPluginA"}},
        PrepareCase{"PackageWithAnUnresolvedSymbolEndsIt",
                    "[1]\nName=libTestPluginB.so\n[2]\nName=libTestPluginU.so\nIsPackaged=yes\n"
                    "[3]\nName=libTestPluginA.so\n",
                    {"TestPluginB"}},
        PrepareCase{"PlainLibraryThatCannotBeLoadedIsPassedOver",
                    "[1]\nName=libTestPluginA.so\n[2]\nName=libTestPluginU.so\nIsPackaged=0\n"
                    "[3]\nName=libBroken.so\nIsPackaged=0\n[4]\nName=libTestPluginC.so\n",
                    {"TestPluginA", "TestPluginC"}},
        PrepareCase{"FailingFirstPackagePreparesNothing",
                    "[1]\nName=libBroken.so\n[2]\nName=libTestPluginA.so\n", {}}),
    [](const ::testing::TestParamInfo<PrepareCase> &info) { return std::string(info.param.title); });

// The list loads B, C, A; B's exit is made to fail, yet A's exit still runs after it.
TEST(PluginManager, UnloadCallsTheExitsInLoadOrderEvenAfterAFailingOne)
{
    TempProgramFolder folder;
    for (char letter : {'A', 'B', 'C'})
        folder.CopyPlugin(letter);
    folder.WriteFile(QStringLiteral("CVPlugin.ini"),
                     "[a]\nName=libTestPluginB.so\n[b]\nName=libTestPluginC.so\n[c]\nName=libTestPluginA.so\n");
    // Only B's exit is made to fail; its load and init succeed.
    folder.SetFailures(QStringLiteral("TestPluginB:uninit"));
    CVPtr<TORBServices> services(new TORBServices);
    {
        TORBPluginManager manager;
        manager.Load(services.get());
        manager.Unload();
        // Unload calls the exits but keeps all three items listed.
        EXPECT_EQ(manager.Count(), 3); // modules stay listed and loaded
    }
    const QStringList log = folder.Log();
    const QStringList exits = log.filter(QStringLiteral("uninit"));
    ASSERT_EQ(exits.size(), 2) << log.join(QLatin1Char('|')).toStdString();
    // startsWith because an exit line may carry more text after the module name.
    EXPECT_TRUE(exits[0].startsWith(QStringLiteral("uninit TestPluginB")));
    EXPECT_TRUE(exits[1].startsWith(QStringLiteral("uninit TestPluginA")));
    // Each exit empties the shared reference.
    EXPECT_FALSE(CVServices);
}
