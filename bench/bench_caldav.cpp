// CalDAV passes against a real Radicale on loopback: the first pass of a large calendar, a pass
// with nothing changed, and a pass after 50 changes made on the server by another client.
#include "caldavcalendarsync.h"
#include "davconnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QThread>

#include "awaittask.h"
#include "benchmain.h"
#include "caldavtestserver.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray item(int index, const QByteArray &summary)
{
    const QByteArray day = QByteArray::number(1 + index % 28).rightJustified(2, '0');
    const QByteArray month = QByteArray::number(1 + (index / 28) % 12).rightJustified(2, '0');
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//EN\r\nBEGIN:VEVENT\r\nUID:bench-" + QByteArray::number(index)
            + "\r\nDTSTAMP:20250101T000000Z\r\nDTSTART:2025" + month + day + "T090000Z\r\nDTEND:2025" + month + day
            + "T100000Z\r\nSUMMARY:" + summary + "\r\nDESCRIPTION:An event of the benchmark calendar\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// One Radicale for the whole program, its calendar of `count` events written straight into its
// storage (uploading them one by one would only measure the server).
struct Server
{
    CaldavTestServer radicale;
    QNetworkAccessManager network;
    std::unique_ptr<DavConnection> connection;
    int count = 0;

    static Server &shared(int count)
    {
        static Server server;
        if (server.count != count)
            server.fill(count);
        return server;
    }

    void fill(int size)
    {
        if (!radicale.start(CaldavTestServer::Kind::Radicale))
            qFatal("radicale did not start");
        const QString folder = radicale.radicaleUserFolder() + QStringLiteral("/bench");
        QDir().mkpath(folder);
        QFile props(folder + QStringLiteral("/.Radicale.props"));
        if (!props.open(QIODevice::WriteOnly))
            qFatal("cannot write the collection");
        props.write(R"({"tag": "VCALENDAR", "D:displayname": "Bench"})");
        props.close();
        for (int i = 0; i < size; ++i) {
            QFile file(folder + QStringLiteral("/event-%1.ics").arg(i));
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot write an event");
            file.write(item(i, "Event"));
        }
        count = size;
        connection = std::make_unique<DavConnection>(network, radicale.url(QStringLiteral("/")), QStringLiteral("alice"),
                                                     QStringLiteral("secret"));
        connection->setTimeout(std::chrono::minutes(5));
    }

    CaldavPassReport pass(const QString &folder)
    {
        CaldavCalendarSync sync(*connection, radicale.url(QStringLiteral("/alice/bench/")), folder);
        CaldavPassReport report = awaitTask(sync.run());
        if (report.failure)
            qFatal("the pass failed: %s", qPrintable(report.failure->message));
        return report;
    }
};

void BM_CaldavFirstPass(benchmark::State &state)
{
    Server &server = Server::shared(int(state.range(0)));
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
BENCHMARK(BM_CaldavFirstPass)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CaldavPassNoChange(benchmark::State &state)
{
    Server &server = Server::shared(int(state.range(0)));
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("bench"));
    server.pass(folder);
    // Files written moments ago are compared by content once more; the passes measured are those
    // of a calendar synchronised a while before, as every 5 minutes.
    QThread::msleep(2100);
    server.pass(folder);
    for (auto _ : state)
        benchmark::DoNotOptimize(server.pass(folder).requests);
}
BENCHMARK(BM_CaldavPassNoChange)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_CaldavPassChanges(benchmark::State &state)
{
    Server &server = Server::shared(int(state.range(0)));
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("bench"));
    server.pass(folder);
    // The benchmark library runs this function several times: each run's changes must differ
    // from the last run's, or the server rightly sees nothing new.
    static int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (int i = 0; i < 50; ++i) {
            const int index = (round * 50 + i) % server.count;
            const auto answer = server.radicale.put(QStringLiteral("/alice/bench/event-%1.ics").arg(index),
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
BENCHMARK(BM_CaldavPassChanges)->Arg(5000)->Unit(benchmark::kMillisecond);

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
