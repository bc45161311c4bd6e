// The piece readers on hostile files: a heading far out of range repeated
// over blank lines, and a vehicle file far beyond the size bound.
#include "principal.h"

#include "files/pieces.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace vorlan;

namespace {

// A heading near 1e6 on the first line, then blank lines that keep it.
void BM_cap_repete(benchmark::State& state)
{
    QByteArray octets = "1;2;999999.75;1;2;Mur;m.png\r\n";
    for (int k = 0; k < state.range(0); ++k)
        octets += "\r\n";
    for (auto _ : state) {
        decors d;
        const lecture_pieces l = lire_decors_octets(octets, d);
        benchmark::DoNotOptimize(l.lues);
    }
    state.counters["lignes"] = static_cast<double>(state.range(0) + 1);
}

// The same on vehicle lines of one field, which keep fields 2 to 7.
void BM_cap_repete_voitures(benchmark::State& state)
{
    QByteArray octets = "1;2;999999.75;1;2;Rouge;r.png;0;0;0;0\r\n";
    for (int k = 0; k < state.range(0); ++k)
        octets += "5\r\n";
    for (auto _ : state) {
        voitures v;
        const lecture_pieces l = lire_voitures_octets(octets, v);
        benchmark::DoNotOptimize(l.lues);
    }
    state.counters["lignes"] = static_cast<double>(state.range(0) + 1);
}

// A vehicle file of 200 MB in short lines (6.5 million of them): read up to
// the pieces bound, the memory held stays that of the bytes read.
void BM_voitures_200_Mo(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString nom = dir.filePath(QStringLiteral("cars.txt"));
    {
        QFile f(nom);
        f.open(QIODevice::WriteOnly);
        const QByteArray ligne = "10;16;0;1;2;Noire;noire.png;0;0;0;0\r\n";
        QByteArray bloc;
        for (int k = 0; k < 10'000; ++k)
            bloc += ligne;
        while (f.size() < 200'000'000)
            f.write(bloc);
    }
    int lues = 0;
    for (auto _ : state) {
        voitures v;
        lecture_pieces l;
        lire_fichier_voitures(nom, v, &l);
        lues = l.lues;
    }
    state.counters["lues"] = lues;
    state.counters["VmHWM_Mo"] = status_mo("VmHWM");
}

} // namespace

BENCHMARK(BM_cap_repete)->Arg(10'000)->ArgName("blanches")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cap_repete_voitures)->Arg(10'000)->ArgName("courtes")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_voitures_200_Mo)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    return principal_bench<QCoreApplication>(argc, argv);
}
