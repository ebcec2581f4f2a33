#include "CVStartRead.h"

#include "CVFileValidators.h"
#include "CVParsedMapCache.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QScopeGuard>

#include <memory>
#include <mutex>
#include <thread>

namespace CVStartRead {

namespace {

struct TRead
{
    QString FileName;
    std::promise<bool> MeasureTitles; // set once the editor's faces are ready
    bool Answered = false;
    std::future<bool> Result;

    // The read waits for the answer: it is given before the read is waited
    // for, so dropping a read that no one answered never blocks.
    ~TRead()
    {
        Answer(false);
        if (Result.valid())
            Result.wait();
    }
    void Answer(bool measure)
    {
        if (Answered)
            return;
        Answered = true;
        MeasureTitles.set_value(measure);
    }
};

std::mutex &Lock()
{
    static std::mutex lock;
    return lock;
}

std::unique_ptr<TRead> &Pending()
{
    static std::unique_ptr<TRead> pending;
    return pending;
}

} // namespace

void Begin(int argc, char **argv)
{
    if (argc < 2 || !argv[1] || !*argv[1])
        return;
    // As the application object decodes its arguments.
    const QString fileName = QString::fromLocal8Bit(argv[1]);
    if (QFileInfo(fileName).isFile())
        Begin(fileName);
}

void Begin(const QString &fileName)
{
    // A read begun for another file ends first: the cache keeps one map.
    Abandon();
    // The editor's exit is not the only way out: when a module before it
    // fails in its entry, neither the editor's entry nor its exit runs. A
    // read no one took ends with the application object, before the
    // program's own end waits for it.
    static const bool endsWithTheApplication = [] {
        qAddPostRoutine(&Abandon);
        return true;
    }();
    Q_UNUSED(endsWithTheApplication);
    auto read = std::make_unique<TRead>();
    read->FileName = fileName;
    std::shared_future<bool> measure = read->MeasureTitles.get_future().share();
    read->Result = std::async(std::launch::async, [fileName, measure] {
        if (!ValidateCorvantaFile(fileName))
            return false;
        // The memory of the map's topics is made ready from now on, while
        // the editor sets up the faces its titles are measured in.
        std::thread room = TCVParsedMapCache::MakeRoomForKept();
        const auto joinRoom = qScopeGuard([&room] {
            if (room.joinable())
                room.join();
        });
        if (measure.get())
            TCVParsedMapCache::MeasureKept();
        return true;
    });
    std::lock_guard<std::mutex> lock(Lock());
    Pending() = std::move(read);
}

std::future<bool> Adopt(const QString &fileName)
{
    std::unique_ptr<TRead> read;
    {
        std::lock_guard<std::mutex> lock(Lock());
        if (!Pending() || Pending()->FileName != fileName)
            return {};
        read = std::move(Pending());
    }
    read->Answer(true);
    return std::move(read->Result);
}

void Abandon()
{
    std::unique_ptr<TRead> read;
    {
        std::lock_guard<std::mutex> lock(Lock());
        read = std::move(Pending());
    }
    if (!read)
        return;
    read->Answer(false);
    if (read->Result.valid())
        read->Result.wait();
    TCVParsedMapCache::Clear(); // the records of a map no one opens
}

} // namespace CVStartRead
