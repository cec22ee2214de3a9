// CalDAV passes against a real Radicale and a real Xandikos on loopback: the first pass of a large
// calendar, a pass with nothing changed, and a pass after 50 changes made on the server by another
// client.
#include "caldavcalendarsync.h"
#include "caldavfolderstate.h"
#include "davconnection.h"
#include "davxml.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "awaittask.h"
#include "benchmain.h"
#include "caldavtestserver.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

QByteArray item(int index, const QByteArray &summary)
{
    const QByteArray day = QByteArray::number(1 + index % 28).rightJustified(2, '0');
    const QByteArray month = QByteArray::number(1 + (index / 28) % 12).rightJustified(2, '0');
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//EN\r\nBEGIN:VEVENT\r\nUID:bench-" + QByteArray::number(index)
            + "\r\nDTSTAMP:20250101T000000Z\r\nDTSTART:2025" + month + day + "T090000Z\r\nDTEND:2025" + month + day
            + "T100000Z\r\nSUMMARY:" + summary + "\r\nDESCRIPTION:An event of the benchmark calendar\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

using Kind = CaldavTestServer::Kind;

void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        qFatal("cannot write %s", qPrintable(path));
}

void runGit(const QString &folder, const QStringList &arguments)
{
    QProcess git;
    git.setWorkingDirectory(folder);
    git.start(QStringLiteral("git"), QStringList{QStringLiteral("-c"), QStringLiteral("user.name=bench"), QStringLiteral("-c"),
                                                 QStringLiteral("user.email=bench@example.org")}
                                             + arguments);
    if (!git.waitForFinished(120000) || git.exitCode() != 0)
        qFatal("git %s failed: %s", qPrintable(arguments.join(u' ')), git.readAllStandardError().constData());
}

// One server of each kind for the whole program, its calendar of `count` events written straight
// into its storage (uploading them one by one would only measure the server).
struct Server
{
    CaldavTestServer dav;
    Kind kind = Kind::Radicale;
    QString collection; // the calendar's path on the server
    QNetworkAccessManager network;
    std::unique_ptr<DavConnection> connection;
    int count = 0;

    static Server &shared(Kind kind, int count)
    {
        static std::map<std::pair<Kind, int>, std::unique_ptr<Server>> servers;
        std::unique_ptr<Server> &server = servers[{kind, count}];
        if (!server) {
            server = std::make_unique<Server>();
            server->fill(kind, count);
        }
        return *server;
    }

    // A folder as a first pass leaves it. Xandikos 0.2.8 reads its whole Git index for each item
    // a multiget names, so a first pass of 5,000 items takes it many minutes: there the folder is
    // made of the server's files and ETags instead, through the same parser a pass uses.
    void prepare(const QString &folder)
    {
        if (kind == Kind::Radicale) {
            pass(folder);
            return;
        }
        QDir().mkpath(folder);
        CaldavFolderState state = CaldavFolderState::load(folder);
        const auto listing = dav.request("PROPFIND", collection,
                                         R"(<?xml version="1.0"?><D:propfind xmlns:D="DAV:"><D:prop><D:getetag/></D:prop></D:propfind>)",
                                         "application/xml", {{"Depth", "1"}});
        const auto parsed = DavXml::parseMultistatus(listing.body);
        if (!parsed)
            qFatal("the listing could not be read");
        const QString source = dav.xandikosCalendarsFolder() + QStringLiteral("/bench/");
        for (const DavXml::Resource &resource : parsed->resources) {
            const QString href = QUrl(resource.href).path(QUrl::FullyDecoded);
            const QString fileName = href.section(u'/', -1);
            if (!CaldavFiles::isItemFileName(fileName))
                continue;
            const QByteArray data = CaldavFiles::read(source + fileName).value_or(QByteArray());
            writeFile(QDir(folder).filePath(fileName), data);
            state.items.insert(fileName, CaldavItemState{href, resource.etag, CaldavFiles::contentHash(data)});
        }
        if (state.items.size() != count)
            qFatal("the listing named %lld of %d items", qlonglong(state.items.size()), count);
        if (const auto failed = state.save())
            qFatal("%s", qPrintable(*failed));
    }

    void fill(Kind serverKind, int size)
    {
        kind = serverKind;
        if (!dav.start(kind))
            qFatal("the server did not start");
        QString folder;
        if (kind == Kind::Radicale) {
            collection = QStringLiteral("/alice/bench/");
            folder = dav.radicaleUserFolder() + QStringLiteral("/bench");
            QDir().mkpath(folder);
            writeFile(folder + QStringLiteral("/.Radicale.props"), R"({"tag": "VCALENDAR", "D:displayname": "Bench"})");
        } else {
            collection = dav.makeCalendar(QStringLiteral("bench"), QStringLiteral("Bench"), QStringLiteral("#3A87AD"));
            if (collection.isEmpty())
                qFatal("xandikos did not make the calendar");
            folder = dav.xandikosCalendarsFolder() + QStringLiteral("/bench");
        }
        for (int i = 0; i < size; ++i)
            writeFile(folder + QStringLiteral("/event-%1.ics").arg(i), item(i, "Event"));
        if (kind == Kind::Xandikos) {
            runGit(folder, {QStringLiteral("add"), QStringLiteral("-A")});
            runGit(folder, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("bench")});
        }
        count = size;
        connection = std::make_unique<DavConnection>(network, dav.url(QStringLiteral("/")), QStringLiteral("alice"),
                                                     QStringLiteral("secret"));
        connection->setTimeout(std::chrono::minutes(5));
    }

    CaldavPassReport pass(const QString &folder)
    {
        CaldavCalendarSync sync(*connection, dav.url(collection), folder);
        CaldavPassReport report = awaitTask(sync.run());
        if (report.failure)
            qFatal("the pass failed: %s", qPrintable(report.failure->message));
        return report;
    }
};

void firstPass(benchmark::State &state, Kind kind)
{
    Server &server = Server::shared(kind, int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        state.ResumeTiming();
        const CaldavPassReport report = server.pass(dir.filePath(QStringLiteral("bench")));
        benchmark::DoNotOptimize(report.downloaded);
        state.PauseTiming();
        if (report.downloaded != server.count)
            qFatal("the first pass fetched %d of %d events", report.downloaded, server.count);
        state.ResumeTiming();
    }
}

void passNoChange(benchmark::State &state, Kind kind)
{
    Server &server = Server::shared(kind, int(state.range(0)));
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("bench"));
    server.prepare(folder);
    // Files written moments ago are compared by content once more; the passes measured are those
    // of a calendar synchronised a while before, as every 5 minutes.
    QThread::msleep(2100);
    server.pass(folder);
    for (auto _ : state)
        benchmark::DoNotOptimize(server.pass(folder).requests);
}

void passChanges(benchmark::State &state, Kind kind)
{
    Server &server = Server::shared(kind, int(state.range(0)));
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("bench"));
    server.prepare(folder);
    // The benchmark library runs this function several times: each run's changes must differ
    // from the last run's, or the server rightly sees nothing new.
    static int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (int i = 0; i < 50; ++i) {
            const int index = (round * 50 + i) % server.count;
            const auto answer = server.dav.put(server.collection + QStringLiteral("event-%1.ics").arg(index),
                                               item(index, "Changed " + QByteArray::number(round)));
            if (answer.status / 100 != 2)
                qFatal("the server refused a change: %d %s", answer.status, answer.body.constData());
        }
        state.ResumeTiming();
        const CaldavPassReport report = server.pass(folder);
        state.PauseTiming();
        if (report.downloaded != 50) {
            state.SkipWithError(qPrintable(QStringLiteral("the pass fetched %1 changes of 50 in %2 requests")
                                                   .arg(report.downloaded)
                                                   .arg(report.requests)));
            break;
        }
        state.ResumeTiming();
    }
}

// Radicale answers "did anything change" slowly at this size; Xandikos quickly, which shows the
// client's own share of a pass.
void BM_CaldavFirstPass(benchmark::State &state) { firstPass(state, Kind::Radicale); }
void BM_CaldavPassNoChange(benchmark::State &state) { passNoChange(state, Kind::Radicale); }
void BM_CaldavPassChanges(benchmark::State &state) { passChanges(state, Kind::Radicale); }
void BM_CaldavFirstPass_Xandikos(benchmark::State &state) { firstPass(state, Kind::Xandikos); }
void BM_CaldavPassNoChange_Xandikos(benchmark::State &state) { passNoChange(state, Kind::Xandikos); }
void BM_CaldavPassChanges_Xandikos(benchmark::State &state) { passChanges(state, Kind::Xandikos); }

BENCHMARK(BM_CaldavFirstPass)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CaldavPassNoChange)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaldavPassChanges)->Arg(5000)->Unit(benchmark::kMillisecond);
// 500: see Server::prepare.
BENCHMARK(BM_CaldavFirstPass_Xandikos)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CaldavPassNoChange_Xandikos)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaldavPassChanges_Xandikos)->Arg(5000)->Unit(benchmark::kMillisecond);

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
